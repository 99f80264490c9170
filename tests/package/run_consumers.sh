#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the installed tree, and
# builds and runs projects that use it from outside the source tree: a C host
# of the stand-alone family through pkg-config, a C++ host of the compiler
# family through find_package, and the same C++ host with the source tree
# added by add_subdirectory. Also checks the install components, that no
# installed file names the build machine's directories, that the moved tool
# writes the same bytes as the built one, and that every place that shows
# the version agrees.
#
# Environment: VRKPP_SOURCE_DIR, VRKPP_BUILD_DIR, VRKPP_BUILT_TOOL, WORK
# (emptied), CC, CXX, GENERATOR, MAKE_PROGRAM, EXTRA_FLAGS (compiler and
# linker flags for the consumers, such as the sanitizers), SANITIZED (not
# empty for a sanitizer build), DEBUG_NAMES_UNMAPPED (below).
set -euo pipefail

fail() {
  echo "run_consumers: $*" >&2
  exit 1
}
here="$(cd "$(dirname "$0")" && pwd)"
src="${VRKPP_SOURCE_DIR:?}"
build="${VRKPP_BUILD_DIR:?}"
work="${WORK:?}"
flags="${EXTRA_FLAGS:-}"
cmake_consumer() {  # source dir, build dir, more arguments
  local from="$1" to="$2"
  shift 2
  cmake -S "$from" -B "$to" -G "${GENERATOR:-Ninja}" ${MAKE_PROGRAM:+-DCMAKE_MAKE_PROGRAM="$MAKE_PROGRAM"} \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="${CXX:-c++}" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" "$@" >"$to.log" 2>&1 ||
    { cat "$to.log" >&2; fail "configuring $from failed"; }
  cmake --build "$to" >>"$to.log" 2>&1 || { cat "$to.log" >&2; fail "building $from failed"; }
}

command -v pkg-config >/dev/null || fail "pkg-config is needed (apt-get install pkg-config)"
rm -rf "$work"
mkdir -p "$work"

# ---- the components: runtime alone, then everything
cmake --install "$build" --prefix "$work/runtime" --component runtime >/dev/null
(cd "$work/runtime" && find . -type f -o -type l | sort) >"$work/runtime.txt"
grep -qx './bin/vrkpp' "$work/runtime.txt" || fail "runtime lacks the tool"
grep -qx './share/vrkpp/STD.CH' "$work/runtime.txt" || fail "runtime lacks the standard header"
for lib in vrkpp vrkcfe vrkerr vrkgen; do
  grep -q "/lib$lib\.so\.[0-9]*$" "$work/runtime.txt" || fail "runtime lacks lib$lib"
  if grep -q "/lib$lib\.so$" "$work/runtime.txt"; then fail "runtime holds the development link lib$lib.so"; fi
done
if grep -E '\.h$|\.cmake$|\.pc$' "$work/runtime.txt"; then fail "runtime holds the development files above"; fi

cmake --install "$build" --prefix "$work/development" --component development >/dev/null
(cd "$work/development" && find . -type f -o -type l | sort) >"$work/development.txt"
for file in ./include/vrkpp/vrkpp.h ./lib/cmake/vrkpp/vrkppConfig.cmake ./lib/pkgconfig/vrkpp.pc; do
  grep -qx "$file" "$work/development.txt" || fail "development lacks $file"
done
if grep -E '/bin/|STD\.CH$|\.so\.' "$work/development.txt"; then fail "development holds the runtime files above"; fi

cmake --install "$build" --prefix "$work/staged" >/dev/null
for file in include/vrkpp/vrkpp.h include/vrkpp/vrkcfe.h include/vrkpp/vrkerr.h include/vrkpp/vrkgen.h \
            include/vrkpp/vrk_export.h include/vrkpp/vrkpp_options.h include/vrkpp/vrkpp_version.h; do
  [ -f "$work/staged/$file" ] || fail "the installation lacks $file"
done
[ -z "$(ls "$work/staged/include" | grep -v '^vrkpp$')" ] || fail "headers outside include/vrkpp: $(ls "$work/staged/include")"
# (The prefix itself lies in the build directory, so this also finds a file
# that names the place it was installed to.) A sanitizer build is not one to
# install: its reports name the source files as the compiler was given them.
# Clang before 15 writes the absolute source name into the debug name of a
# conversion to a lambda's type, past -ffile-prefix-map; with
# DEBUG_NAMES_UNMAPPED set, such a file passes when it is clean without its
# debug information.
names_place() {  # file, directory
  grep -qaF "$2" "$1" || return 1
  [ -n "${DEBUG_NAMES_UNMAPPED:-}" ] || return 0
  objcopy --strip-debug "$1" "$work/stripped" 2>/dev/null || return 0
  grep -qaF "$2" "$work/stripped"
}
if [ -z "${SANITIZED:-}" ]; then
  for dir in "$src" "$build"; do
    while IFS= read -r -d '' file; do
      if names_place "$file" "$dir"; then fail "the installed file $file names $dir"; fi
    done < <(find "$work/staged" -type f -print0)
  done
fi

# ---- moved: nothing may depend on where it was installed
mv "$work/staged" "$work/moved"
prefix="$work/moved"
libdir="$(dirname "$(find "$prefix" -name 'libvrkpp.so' | head -n 1)")"

# The moved tool writes what the built tool writes.
mkdir -p "$work/example"
cp "$src/examples/hello.prg" "$src/examples/hello.ch" "$work/example/"
(cd "$work/example" && INCLUDE= "$VRKPP_BUILT_TOOL" -q -o built.ppo hello.prg) || fail "the built tool failed"
(cd "$work/example" && INCLUDE= "$prefix/bin/vrkpp" -q -o moved.ppo hello.prg) || fail "the moved tool failed"
cmp "$work/example/built.ppo" "$work/example/moved.ppo" || fail "the moved tool writes other bytes than the built one"
head -c 40 "$work/example/moved.ppo" | grep -q '^#line 1 "STD.CH"@"STD.CH" ' || fail "the standard header's marker names a place"

# One version everywhere: the tool, the library file, pkg-config, the package.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
tool_version="$("$prefix/bin/vrkpp" --version | sed -n 's/^vrkpp //p')"  # as written, no digit added
file_version="$(basename "$(readlink -f "$libdir/libvrkpp.so")" | sed 's/^libvrkpp\.so\.//')"
pc_version="$(pkg-config --modversion vrkpp)"
package_version="$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$libdir/cmake/vrkpp/vrkppConfigVersion.cmake")"
[ "$tool_version" = "$file_version" ] && [ "$file_version" = "$pc_version" ] && [ "$pc_version" = "$package_version" ] ||
  fail "versions differ: tool $tool_version, library file $file_version, pkg-config $pc_version, package $package_version"

[ "$(cd "$(pkg-config --variable=stdheaderdir vrkpp)" && pwd -P)" = "$(cd "$prefix/share/vrkpp" && pwd -P)" ] ||
  fail "pkg-config's stdheaderdir is $(pkg-config --variable=stdheaderdir vrkpp)"

# ---- the C host through pkg-config
mkdir -p "$work/c_host"
cd "$work/c_host"
printf '#define GREETING "hello"\n#command SAY <x> => QOut(<x>)\n' >h.ch
printf 'SAY GREETING\n' >s.prg
# shellcheck disable=SC2046  # pkg-config's words are meant to be split
"${CC:-cc}" $flags -std=c99 -Wall -Wextra -Werror -o c_host "$here/c_host/main.c" $(pkg-config --cflags --libs vrkpp) ||
  fail "the C host does not build"
LD_LIBRARY_PATH="$libdir" ./c_host h.ch s.prg s.ppo >out.txt || fail "the C host failed"
[ "$(cat out.txt)" = 'QOut(1 + 2)' ] || fail "the C host's line: $(cat out.txt)"
printf 'QOut("hello")\r\n' | cmp - s.ppo || fail "the C host's file: $(od -c s.ppo | head)"

# ---- the C++ host through find_package, and through add_subdirectory
printf '? GREETING\n' >"$work/p.prg"
# A copy of the project, whose header the test edits.
cp -R "$here/cxx_host" "$work/cxx_source"
cmake_consumer "$work/cxx_source" "$work/cxx_installed" -DCMAKE_PREFIX_PATH="$prefix"
(cd "$work" && "$work/cxx_installed/cxx_host" p.prg >cxx_installed.txt) || fail "the installed C++ host failed"
printf '#line 1 "STD.CH"@"STD.CH" \n#line 1 "p.prg" QOut( "hi" )\n' |
  cmp - "$work/cxx_installed.txt" || fail "the installed C++ host printed: $(cat "$work/cxx_installed.txt")"

cmake_consumer "$work/cxx_source" "$work/cxx_subdir" -DVRKPP_SOURCE_DIR="$src"
if cmake --build "$work/cxx_subdir" --target help | grep -q 'vrkpp_tests'; then
  fail "a project that adds vrkpp builds its tests"
fi
(cd "$work" && "$work/cxx_subdir/cxx_host" p.prg >cxx_subdir.txt) || fail "the add_subdirectory C++ host failed"
printf '#line 1 "STD.CH"@"STD.CH" \n#line 1 "p.prg" QOut( "hi" )\n' |
  cmp - "$work/cxx_subdir.txt" || fail "the add_subdirectory C++ host printed: $(cat "$work/cxx_subdir.txt")"

# ---- vrkpp_preprocess with the moved package's tool (not on PATH): the
# output made, nothing remade by a second build, the output remade when the
# header it includes changes.
ppo_output() { tr -d '\r' <"$1/ppo.ppo/ppo/main.ppo"; }
for consumer in cxx_installed cxx_subdir; do
  grep -qF 'QOut( "hello" )' <(ppo_output "$work/$consumer") ||
    fail "$consumer: vrkpp_preprocess wrote: $(ppo_output "$work/$consumer")"
  grep -qF '"greeting.ch" ' <(ppo_output "$work/$consumer") || fail "$consumer: no marker of the header"
done
cmake --build "$work/cxx_installed" --target ppo >"$work/ppo_again.log" 2>&1 || fail "the second build failed"
if grep -q 'Preprocessing' "$work/ppo_again.log"; then fail "a second build preprocessed again: $(cat "$work/ppo_again.log")"; fi
printf '#define GREETING "bye"\n#command SAY <x> => QOut( <x> )\n' >"$work/cxx_source/ppo/inc/greeting.ch"
# Newer than the output also on a file system whose clock counts seconds.
touch -d "@$(($(date +%s) + 5))" "$work/cxx_source/ppo/inc/greeting.ch"
cmake --build "$work/cxx_installed" --target ppo >"$work/ppo_header.log" 2>&1 || fail "the build after the header failed"
grep -qF 'QOut( "bye" )' <(ppo_output "$work/cxx_installed") ||
  fail "the output was not remade after its header changed: $(ppo_output "$work/cxx_installed")"
echo "run_consumers: all consumers built and ran"
