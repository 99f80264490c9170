# Cross-compiles for 32-bit Windows with the i686 MinGW-w64 tool chain
# (Debian: g++-mingw-w64-i686-posix). The "posix" thread model gives the C++
# library its threads through winpthreads, which is linked statically like
# the rest of the run-time.
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(VRKPP_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "prefix of the cross tools")
set(CMAKE_C_COMPILER ${VRKPP_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VRKPP_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VRKPP_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VRKPP_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Executables the build runs (test discovery) go through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# The compiler's run-time goes into every binary: the DLLs import only
# system DLLs and each other.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Release builds at -O2: g++ 12 at -O3 reports overlapping copies inside its
# own std::string code that cannot overlap (its bug 105329).
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "C flags of Release builds")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "C++ flags of Release builds")
