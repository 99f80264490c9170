#!/usr/bin/env bash
# The Windows zip, made by CPack from the cross build: exactly the files a
# user needs (vrkpp.exe, the DLLs (the explanation library's too) and their
# import libraries, a .def for
# each DLL naming its exports as the DLL exports them, STD.CH, the headers,
# the CMake and pkg-config files, the licence), and vrkpp.exe run under
# Wine from the unpacked zip, where it finds STD.CH in ../share/vrkpp and
# writes the same .ppo and the same explanations as the Linux tool.
#
#   check_win32_zip.sh BUILD_DIR [LINUX_VRKPP]     (Wine set up by the caller)
set -euo pipefail
fail() {
  echo "check_win32_zip: $*" >&2
  exit 1
}
build="$(cd "${1:?BUILD_DIR}" && pwd)"
linux_vrkpp="${2:-}"
if [ -n "$linux_vrkpp" ] && [ -x "$linux_vrkpp" ]; then
  linux_vrkpp="$(cd "$(dirname "$linux_vrkpp")" && pwd)/$(basename "$linux_vrkpp")"
fi
src="$(cd "$(dirname "$0")/../.." && pwd)"
objdump="${OBJDUMP:-i686-w64-mingw32-objdump}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/vrkpp-zip.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G ZIP -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
version="$(sed -n 's/^project(vrkpp VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
zip="$scratch/out/vrkpp-$version-win32.zip"
[ -f "$zip" ] || fail "no $zip"
mkdir -p "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
top="$scratch/unpacked/vrkpp-$version-win32"
[ -d "$top" ] || fail "the zip has no directory vrkpp-$version-win32"

expected="LICENSE
bin/vrkpp.exe
include/vrkpp/vrk_export.h
include/vrkpp/vrkcfe.h
include/vrkpp/vrkerr.h
include/vrkpp/vrkexplain.h
include/vrkpp/vrkgen.h
include/vrkpp/vrkpp.h
include/vrkpp/vrkpp_options.h
include/vrkpp/vrkpp_version.h
lib/cmake/vrkpp/vrkppConfig.cmake
lib/cmake/vrkpp/vrkppConfigVersion.cmake
lib/cmake/vrkpp/vrkppPreprocess.cmake
lib/cmake/vrkpp/vrkppTargets-release.cmake
lib/cmake/vrkpp/vrkppTargets.cmake
lib/pkgconfig/vrkpp.pc
share/vrkpp/STD.CH"
for lib in vrkcfe vrkerr vrkgen vrkpp vrkexplain; do
  expected+="
bin/$lib.dll
lib/lib$lib.dll.a
lib/$lib.def"
done
(cd "$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/files.txt"
diff <(LC_ALL=C sort <<<"$expected") "$scratch/files.txt" || fail "the zip's files differ from the list above (< missing, > extra)"

# Each .def names exactly the exports of its DLL.
for lib in vrkcfe vrkerr vrkgen vrkpp vrkexplain; do
  "$objdump" -p "$top/bin/$lib.dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^\t\[ *[0-9]*\] //p' | LC_ALL=C sort >"$scratch/$lib.exports"
  [ -s "$scratch/$lib.exports" ] || fail "$lib.dll exports nothing"
  sed -n 's/^  //p' "$top/lib/$lib.def" | LC_ALL=C sort | diff "$scratch/$lib.exports" - ||
    fail "$lib.def does not name the exports of $lib.dll"
  grep -qx "LIBRARY $lib.dll" "$top/lib/$lib.def" || fail "$lib.def names no LIBRARY $lib.dll"
done

# The tool from the unpacked zip, in a directory of its own.
[ "$(wine "$top/bin/vrkpp.exe" --version | tr -d '\r')" = "vrkpp $version" ] || fail "vrkpp.exe --version"
for prg in "$src"/examples/*.prg; do
  name="$(basename "$prg" .prg)"
  (cd "$src/examples" && wine "$top/bin/vrkpp.exe" -q -o "$scratch/$name.zip.ppo" "$name.prg") ||
    fail "vrkpp.exe from the zip failed on $name.prg"
  head -c 40 "$scratch/$name.zip.ppo" | grep -q '^#line 1 "STD.CH"@"STD.CH" ' || fail "$name.ppo: no standard header"
  if [ -n "$linux_vrkpp" ] && [ -x "$linux_vrkpp" ]; then
    (cd "$src/examples" && "$linux_vrkpp" -q -o "$scratch/$name.linux.ppo" "$name.prg")
    cmp "$scratch/$name.zip.ppo" "$scratch/$name.linux.ppo" || fail "$name.prg: the zip's tool writes another .ppo"
  fi
done
# The explanation through vrkexplain.dll: each golden pair of the
# explanation (tests/explain), exactly as expected (the line ends of
# Windows text aside).
for dir in "$src"/tests/explain/*/; do
  expected="$dir/expected.txt"
  [ -f "$expected" ] || expected="$dir/expected.json"
  # shellcheck disable=SC2046  # the case's arguments are words
  (cd "$dir" && wine "$top/bin/vrkpp.exe" $(cat args)) >"$scratch/explained" 2>"$scratch/explain.err" ||
    { cat "$scratch/explain.err" >&2; fail "vrkpp.exe from the zip failed to explain ${dir}main.prg"; }
  tr -d '\r' <"$scratch/explained" | cmp - "$expected" || fail "${dir}main.prg: the zip's tool explains it otherwise"
done
echo "check_win32_zip: the zip holds what it should, and its vrkpp.exe runs and explains"
