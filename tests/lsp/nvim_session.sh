#!/usr/bin/env bash
# Runs the headless Neovim session against the built language server.
# Usage: nvim_session.sh NVIM SERVER WORKDIR
set -euo pipefail
nvim="$1" server="$2" work="$3"
rm -rf "$work" && mkdir -p "$work"
here="$(cd "$(dirname "$0")" && pwd)"
VRKPP_LSP="$server" VRKPP_PROJECT="$work" HOME="$work" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" \
  timeout 60 "$nvim" --headless --clean -n -i NONE -c "luafile $here/nvim_session.lua" </dev/null 2>&1
