#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLLs, the command-line host and the whole
# test suite with the i686 MinGW-w64 tool chain (GoogleTest from the
# distribution's sources) and runs the suite under 32-bit Wine. Wine gets a
# prefix of its own in a temporary directory, removed at the end; nothing is
# written to the home directory. Last, each example is preprocessed by the
# Windows host and by the Linux one (LINUX_VRKPP, when it exists) and the two
# .ppo files compared byte for byte, and so are the JSON and SARIF
# diagnostics of the golden cases that have some; and the zip of the
# installation is made and checked (tests/package/check_win32_zip.sh).
# Needs: g++-mingw-w64-i686-posix, wine and wine32:i386 (.ci/run installs
# them), googletest's sources in GTEST_SOURCE_DIR (/usr/src/googletest),
# nlohmann-json3-dev.
# BUILD_DIR and CMAKE_EXTRA may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-win32}"
gtest="${GTEST_SOURCE_DIR:-/usr/src/googletest}"
linux_vrkpp="${LINUX_VRKPP:-build/vrkpp}"

for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-gcc-posix i686-w64-mingw32-objdump wine wineserver; do
  command -v "$tool" >/dev/null || { echo "test-win32: $tool is missing" >&2; exit 1; }
done
# The tool's JSON library: the build machine's headers, which every target shares.
[ -f /usr/include/nlohmann/json.hpp ] || { echo "test-win32: nlohmann-json3-dev is missing" >&2; exit 1; }
[ -f "$gtest/CMakeLists.txt" ] || { echo "test-win32: no GoogleTest sources in $gtest" >&2; exit 1; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vrkpp-win32.XXXXXX")"
export WINEPREFIX="$scratch/prefix" WINEARCH=win32 WINEDEBUG=-all
# Wine keeps nothing of its own outside the scratch directory, and offers
# no downloads of its .NET and HTML engines.
export HOME="$scratch/home" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_HOME="$scratch/data" WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
wineboot --init >/dev/null 2>&1
wineserver -w

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVRKPP_TESTS=ON -DVRKPP_UNIT_GLOB="*.cpp" \
  -DVRKPP_GTEST_SOURCE_DIR="$gtest" ${CMAKE_EXTRA:-} >/dev/null
cmake --build "$build"
# At most six test processes at a time: with fifteen, a Wine process now
# and then died of a segmentation fault that Wine did not report as a
# Windows exception, also after its test had passed (a few in a thousand
# runs of short tests). With six it is rarer, but it has been seen once
# (after "[ OK ]"), so the tests that failed run once more, one at a time:
# only a test that fails again fails the job.
jobs="$(nproc)"
[ "$jobs" -le 6 ] || jobs=6
if ! ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"; then
  echo "test-win32: running the failed tests again, one at a time"
  ctest --test-dir "$build" --output-on-failure --rerun-failed
fi

# The examples through the Windows host, compared with the Linux host.
if [ -x "$linux_vrkpp" ]; then
  out="$scratch/examples"
  mkdir -p "$out"
  for prg in examples/*.prg; do
    name="$(basename "$prg" .prg)"
    (cd examples && wine "../$build/bin/vrkpp.exe" -q -o "$out/$name.win32.ppo" "$name.prg")
    (cd examples && "../$linux_vrkpp" -q -o "$out/$name.linux.ppo" "$name.prg")
    cmp "$out/$name.win32.ppo" "$out/$name.linux.ppo" ||
      { echo "test-win32: $prg gives another .ppo on Windows" >&2; exit 1; }
  done
  echo "test-win32: every example gives the same .ppo on Windows and Linux"

  # The diagnostics of every golden case that has some, in each machine-read
  # format, byte for byte as on Linux (the line ends of Windows text aside).
  win_exe="$(cd "$build/bin" && pwd)/vrkpp.exe"
  linux_exe="$(cd "$(dirname "$linux_vrkpp")" && pwd)/$(basename "$linux_vrkpp")"
  for dir in tests/golden/*/; do
    [ -f "$dir/expected.diag" ] || continue
    args="--no-std-header"
    [ ! -s "$dir/args" ] || args="$(cat "$dir/args")"
    for format in json sarif; do
      # shellcheck disable=SC2086  # the case's arguments are words
      (cd "$dir" && wine "$win_exe" -q $args --diagnostics-format=$format -o - main.prg \
        >/dev/null 2>"$out/win32.diag") && win_status=0 || win_status=$?
      (cd "$dir" && "$linux_exe" -q $args --diagnostics-format=$format -o - main.prg \
        >/dev/null 2>"$out/linux.diag") && linux_status=0 || linux_status=$?
      [ -s "$out/linux.diag" ] && tr -d '\r' <"$out/win32.diag" | cmp - "$out/linux.diag" &&
        [ "$win_status" = "$linux_status" ] ||
        { echo "test-win32: ${dir}main.prg gives other $format diagnostics on Windows" >&2; exit 1; }
    done
  done
  echo "test-win32: the JSON and SARIF diagnostics are the same on Windows and Linux"
fi

# The zip users get: its files, and its vrkpp.exe run from the unpacked zip.
tests/package/check_win32_zip.sh "$build" "$linux_vrkpp"
