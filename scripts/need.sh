# Sourced by the scripts: need_tools NAME COMMAND:PACKAGE... ends the script
# with the Debian packages to install when a command is missing; a COMMAND
# that starts with "/" is a file that must exist (a header, say).
need_tools() {
  local script="$1" missing=() need what
  shift
  for need in "$@"; do
    what="${need%%:*}"
    if [[ $what == /* ]]; then
      [ -e "$what" ] || missing+=("${need#*:}")
    else
      command -v "$what" >/dev/null || missing+=("${need#*:}")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "$script: missing ${missing[*]} (apt-get install ${missing[*]}; the README lists every package)" >&2
    exit 1
  fi
}
