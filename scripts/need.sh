# Sourced by the scripts: need_tools NAME COMMAND:PACKAGE... ends the script
# with the Debian packages to install when a command is missing.
need_tools() {
  local script="$1" missing=() need
  shift
  for need in "$@"; do
    command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "$script: missing ${missing[*]} (apt-get install ${missing[*]}; the README lists every package)" >&2
    exit 1
  fi
}
