# The JSON library (nlohmann-json, header-only; Debian: nlohmann-json3-dev)
# as the target vrkpp_json, for every build: the tool writes its JSON and
# SARIF diagnostics with it, so a build without it stops here.
#
# A native build takes the package's own CMake configuration. A cross build
# (32-bit Windows, WebAssembly) looks for nothing in the build machine's
# system directories, which hold headers of that machine; the library's
# headers are the same for every target, so they are seen there through a
# directory of the build tree that holds only a link to them.
set(VRKPP_JSON_MINIMUM 3.10)
set(VRKPP_JSON_MISSING "the JSON library nlohmann-json ${VRKPP_JSON_MINIMUM} or later is missing \
(apt-get install nlohmann-json3-dev): the tool writes its JSON and SARIF diagnostics with it")

add_library(vrkpp_json INTERFACE)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json ${VRKPP_JSON_MINIMUM} QUIET)
  if(NOT nlohmann_json_FOUND)
    message(FATAL_ERROR "${VRKPP_JSON_MISSING}")
  endif()
  target_link_libraries(vrkpp_json INTERFACE nlohmann_json::nlohmann_json)
  return()
endif()

find_path(VRKPP_JSON_SYSTEM_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VRKPP_JSON_SYSTEM_INCLUDE)
  message(FATAL_ERROR "${VRKPP_JSON_MISSING}")
endif()
file(STRINGS ${VRKPP_JSON_SYSTEM_INCLUDE}/nlohmann/json.hpp VRKPP_JSON_VERSION_LINES
  REGEX "^#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR)")
if(NOT VRKPP_JSON_VERSION_LINES AND EXISTS ${VRKPP_JSON_SYSTEM_INCLUDE}/nlohmann/detail/abi_macros.hpp)
  file(STRINGS ${VRKPP_JSON_SYSTEM_INCLUDE}/nlohmann/detail/abi_macros.hpp VRKPP_JSON_VERSION_LINES
    REGEX "^#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR)")
endif()
string(REGEX MATCH "MAJOR ([0-9]+)" _ "${VRKPP_JSON_VERSION_LINES}")
set(VRKPP_JSON_FOUND_VERSION "${CMAKE_MATCH_1}")
string(REGEX MATCH "MINOR ([0-9]+)" _ "${VRKPP_JSON_VERSION_LINES}")
string(APPEND VRKPP_JSON_FOUND_VERSION ".${CMAKE_MATCH_1}")
if(VRKPP_JSON_FOUND_VERSION VERSION_LESS VRKPP_JSON_MINIMUM)
  message(FATAL_ERROR "nlohmann-json ${VRKPP_JSON_FOUND_VERSION} in ${VRKPP_JSON_SYSTEM_INCLUDE} is too old: ${VRKPP_JSON_MISSING}")
endif()
set(VRKPP_JSON_INCLUDE ${PROJECT_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${VRKPP_JSON_INCLUDE})
file(CREATE_LINK ${VRKPP_JSON_SYSTEM_INCLUDE}/nlohmann ${VRKPP_JSON_INCLUDE}/nlohmann SYMBOLIC)
target_include_directories(vrkpp_json SYSTEM INTERFACE ${VRKPP_JSON_INCLUDE})
