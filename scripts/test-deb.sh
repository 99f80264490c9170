#!/usr/bin/env bash
# Makes the .deb with CPack from a build and tests it as a user gets it:
# its list of files; the package installed with dpkg -i (--system, as root:
# into this machine, and purged again at the end) or else unpacked into a
# scratch root (dpkg-deb -x); the installed tool run on the examples and
# compared with the built tool; a C host built with pkg-config against it
# and run; a CMake project that preprocesses with vrkpp_preprocess from
# find_package; the manual page rendered; the completion of the options.
#
#   scripts/test-deb.sh [--system]          BUILD_DIR (build) must be built
set -euo pipefail
cd "$(dirname "$0")/.."
src="$(pwd)"
build="$(cd "${BUILD_DIR:-build}" && pwd)"
system=""
[ "${1:-}" = "--system" ] && system=1
fail() {
  echo "test-deb: $*" >&2
  exit 1
}
. scripts/need.sh
need_tools test-deb cmake:cmake cpack:cmake dpkg-deb:dpkg file:file pkg-config:pkg-config cc:gcc ninja:ninja-build
scratch="$(mktemp -d "${TMPDIR:-/tmp}/vrkpp-deb.XXXXXX")"
installed=""
cleanup() {
  if [ -n "$installed" ]; then dpkg -P vrkpp >/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$scratch"/out/vrkpp_*.deb)"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/files.txt"
version="$(sed -n 's/^project(vrkpp VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
for file in /usr/bin/vrkpp /usr/share/vrkpp/STD.CH /usr/include/vrkpp/vrkpp.h /usr/include/vrkpp/vrkpp_version.h \
            /usr/lib/cmake/vrkpp/vrkppConfig.cmake /usr/lib/cmake/vrkpp/vrkppPreprocess.cmake \
            /usr/lib/pkgconfig/vrkpp.pc /usr/share/man/man1/vrkpp.1 /usr/share/bash-completion/completions/vrkpp \
            /usr/share/doc/vrkpp/copyright; do
  grep -qx "$file" "$scratch/files.txt" || fail "the package lacks $file"
done
for lib in vrkpp vrkcfe vrkerr vrkgen; do
  grep -qx "/usr/lib/lib$lib.so.$version" "$scratch/files.txt" || fail "the package lacks lib$lib.so.$version"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"

if [ -n "$system" ]; then
  [ "$(id -u)" = 0 ] || fail "--system needs root"
  if dpkg-query -W -f='${Status}' vrkpp 2>/dev/null | grep -q ' installed$'; then
    fail "a vrkpp package is installed already"
  fi
  dpkg -i "$deb" >/dev/null
  installed=1
  prefix=/usr
  unset PKG_CONFIG_PATH
  cmake_prefix=()
  run_env=()
else
  dpkg-deb -x "$deb" "$scratch/root"
  prefix="$scratch/root/usr"
  export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
  cmake_prefix=(-DCMAKE_PREFIX_PATH="$prefix")
  run_env=(env LD_LIBRARY_PATH="$prefix/lib")
fi

# The tool: the version, and each example as the built tool writes it.
[ "$("$prefix/bin/vrkpp" --version)" = "vrkpp $version" ] || fail "the tool says $("$prefix/bin/vrkpp" --version)"
for prg in examples/*.prg; do
  name="$(basename "$prg" .prg)"
  (cd examples && INCLUDE= "$prefix/bin/vrkpp" -q -o "$scratch/$name.installed.ppo" "$name.prg") || fail "$prg failed"
  (cd examples && INCLUDE= "$build/vrkpp" -q -o "$scratch/$name.built.ppo" "$name.prg")
  cmp "$scratch/$name.installed.ppo" "$scratch/$name.built.ppo" || fail "$prg: the installed tool writes other bytes"
done

# The explanation, whose library the installed tool loads itself for
# --explain (where the build has it).
if grep -qx "/usr/lib/libvrkexplain.so.$version" "$scratch/files.txt"; then
  printf '#command SAY <x> => QOut( <x> )\nSAY 1\n' >"$scratch/explain.prg"
  explained="$(cd "$scratch" && "$prefix/bin/vrkpp" --no-std-header --explain explain.prg)" ||
    fail "the installed tool's --explain failed"
  grep -qF 'QOut( 1 )' <<<"$explained" || fail "the installed tool's --explain printed: $explained"
fi

# A C host of the library through pkg-config.
mkdir -p "$scratch/c_host"
cd "$scratch/c_host"
printf '#define GREETING "hello"\n#command SAY <x> => QOut(<x>)\n' >h.ch
printf 'SAY GREETING\n' >s.prg
# shellcheck disable=SC2046  # pkg-config's words are meant to be split
cc -std=c99 -Wall -Werror -o c_host "$src/tests/package/c_host/main.c" $(pkg-config --cflags --libs vrkpp) ||
  fail "the C host does not build against the package"
"${run_env[@]}" ./c_host h.ch s.prg s.ppo >out.txt || fail "the C host failed"
[ "$(cat out.txt)" = 'QOut(1 + 2)' ] || fail "the C host's line: $(cat out.txt)"
printf 'QOut("hello")\r\n' | cmp - s.ppo || fail "the C host's file: $(od -c s.ppo | head)"

# A CMake project: the tool's target through vrkpp_preprocess.
mkdir -p "$scratch/cmake/inc"
cd "$scratch/cmake"
printf '#include "say.ch"\nSAY "hi"\n' >main.prg
printf '#command SAY <x> => QOut( <x> )\n' >inc/say.ch
cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(ppo NONE)
find_package(vrkpp 1.90 CONFIG REQUIRED)
vrkpp_preprocess(TARGET ppo SOURCES main.prg INCLUDE_DIRS inc)
CMAKE
cmake -S . -B out -G Ninja "${cmake_prefix[@]}" >cmake.log 2>&1 && cmake --build out >>cmake.log 2>&1 ||
  { cat cmake.log >&2; fail "the CMake project failed"; }
tr -d '\r' <out/ppo.ppo/main.ppo | grep -qF 'QOut( "hi" )' || fail "vrkpp_preprocess wrote: $(cat out/ppo.ppo/main.ppo)"

# The manual page renders without a warning; the completion completes.
if command -v groff >/dev/null; then
  warnings="$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/vrkpp.1" 2>&1)"
  [ -z "$warnings" ] || fail "the manual page: $warnings"
  groff -man -Tutf8 "$prefix/share/man/man1/vrkpp.1" 2>/dev/null | grep -q "vrkpp $version" ||
    fail "the manual page does not show the version"
else
  echo "test-deb: no groff here, the manual page is not rendered"
fi
completed="$(bash -c 'source "$1"; COMP_WORDS=(vrkpp --diagnostics-format=j); COMP_CWORD=1; _vrkpp; echo "${COMPREPLY[*]}"' \
  _ "$prefix/share/bash-completion/completions/vrkpp")"
[ "$completed" = "json" ] || fail "the completion of --diagnostics-format=j gave '$completed'"

if [ -n "$system" ]; then
  dpkg -P vrkpp >/dev/null
  installed=""
  [ ! -e /usr/bin/vrkpp ] || fail "dpkg -P left /usr/bin/vrkpp"
  [ ! -e /usr/share/vrkpp/STD.CH ] || fail "dpkg -P left STD.CH"
  echo "test-deb: installed with dpkg -i, tested and purged"
else
  echo "test-deb: unpacked into a scratch root and tested"
fi
