# bash completion for vrkpp; installed as share/bash-completion/completions/vrkpp.
_vrkpp() {
  local cur prev
  COMPREPLY=()
  cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD-1]}"
  local options="-I -D -U -u --no-std-header -include -o -H -M -MM -MD -MMD -MF -MT -MQ -MP -j -q -w -Werror -Wunmatched
    --diagnostics-format= --color --color= --trace --list-rules --standalone --header --line --allow-plugins
    --explain --why-not --explain-format= --explain-html=
    --help --version"
  case "$prev" in
    -I)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
    -u|-include|--header|-MF|-o|--explain)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    -D|-U|-MT|-MQ|-j|--line)
      return ;;
  esac
  case "$cur" in
    --diagnostics-format=*)
      mapfile -t COMPREPLY < <(compgen -W "gcc msvc json sarif" -- "${cur#*=}")
      return ;;
    --explain-format=*)
      mapfile -t COMPREPLY < <(compgen -W "text json" -- "${cur#*=}")
      return ;;
    --explain-html=*)
      mapfile -t COMPREPLY < <(compgen -f -- "${cur#*=}")
      return ;;
    --color=*)
      mapfile -t COMPREPLY < <(compgen -W "auto always never" -- "${cur#*=}")
      return ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
      [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
      return ;;
  esac
  mapfile -t COMPREPLY < <(compgen -f -X '!*.@(prg|PRG|ch|CH)' -- "$cur"; compgen -d -- "$cur")
}
complete -o filenames -F _vrkpp vrkpp
