#!/usr/bin/env bash
# scripts/hello.sh shows why a build failed: with a cmake that fails after
# printing its messages (standing first on PATH), the messages are shown,
# the script says the build failed and exits 1, and no tool path is given.
#   check_hello.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<'STUB'
#!/bin/sh
echo "main.cpp:1:1: error: the compiler's own message"
exit 1
STUB
chmod +x "$work/bin/cmake"
status=0
PATH="$work/bin:$PATH" BUILD_DIR="$work/build" "$src/scripts/hello.sh" >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" = 1 ] || { echo "hello.sh exited with $status"; exit 1; }
grep -qF "main.cpp:1:1: error: the compiler's own message" "$work/err.txt" || { cat "$work/err.txt"; echo "the build's message is not shown"; exit 1; }
grep -qF "hello: the build failed" "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
if grep -q "the tool is" "$work/out.txt"; then echo "a tool path after a failed build"; exit 1; fi
echo "check_hello: a failed build is shown"
