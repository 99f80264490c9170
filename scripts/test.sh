#!/usr/bin/env bash
# Builds everything and runs all tests. BUILD_DIR and CMAKE_EXTRA may be set.
# A missing tool is named with its package; CMake names a missing GoogleTest
# (libgtest-dev), and the build and every failing test show their messages.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
. scripts/need.sh
need_tools test cmake:cmake ninja:ninja-build "${CXX:-g++}:g++" make:make pkg-config:pkg-config \
  /usr/include/nlohmann/json.hpp:nlohmann-json3-dev
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRKPP_TESTS=ON -DVRKPP_UNIT_GLOB="*.cpp" -DVRKPP_SANITIZE=OFF ${CMAKE_EXTRA:-} >/dev/null
cmake --build "$build"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"
