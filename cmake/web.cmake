# The rule playground (included for an Emscripten build): the library and
# the page's adapter linked into one WebAssembly module with its JavaScript
# loader, and the page's files beside them in site/, a folder of static
# files that works from any static file server or from the file system.
set(VRKPP_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(VRKPP_WEB_DIR ${PROJECT_SOURCE_DIR}/src/web)
set(VRKPP_WEB_EXPORTS
  _PlaygroundReset _PlaygroundAddIncludeDir _PlaygroundDefine _PlaygroundUseStandardHeader
  _PlaygroundAddHeader _PlaygroundSetTrace _PlaygroundAllowPlugins _PlaygroundRun _PlaygroundOutput
  _PlaygroundDiagnosticCount _PlaygroundDiagnosticSeverity _PlaygroundDiagnosticNumber
  _PlaygroundDiagnosticFile _PlaygroundDiagnosticLine _PlaygroundDiagnosticMessage _PlaygroundExplain)
list(JOIN VRKPP_WEB_EXPORTS "," VRKPP_WEB_EXPORT_LIST)

# The explanation of a line comes from the explanation library's sources,
# compiled into the module with the JSON library (cmake/vrkpp_json.cmake).
add_executable(vrkpp_web ${VRKPP_WEB_DIR}/playground.cpp ${PROJECT_SOURCE_DIR}/src/explain/explain.cpp
  ${PROJECT_SOURCE_DIR}/src/explain/explain_json.cpp)
# One module: nothing is imported from another library.
target_compile_definitions(vrkpp_web PRIVATE VRK_BUILDING_EXPLAIN)
target_link_libraries(vrkpp_web PRIVATE vrkpp_core vrkpp_json)
set_target_properties(vrkpp_web PROPERTIES OUTPUT_NAME vrkpp RUNTIME_OUTPUT_DIRECTORY ${VRKPP_SITE_DIR})
# A factory function (createVrkpp) instead of a global module, for the page
# and for Node.js; the standard header is part of the module's files, in
# /std, so that nothing but the module itself is loaded.
target_link_options(vrkpp_web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createVrkpp -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=${VRKPP_WEB_EXPORT_LIST}
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/std/STD.CH@/std/STD.CH")
set_property(TARGET vrkpp_web APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/std/STD.CH)

# The page: its own files copied, and the module's bytes as a script for a
# page opened from the file system, where a browser fetches no file.
set(VRKPP_PAGE_FILES index.html playground.css playground-core.js playground.js)
set(VRKPP_PAGE_OUTPUTS)
foreach(page_file IN LISTS VRKPP_PAGE_FILES)
  add_custom_command(OUTPUT ${VRKPP_SITE_DIR}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VRKPP_WEB_DIR}/${page_file} ${VRKPP_SITE_DIR}/${page_file}
    DEPENDS ${VRKPP_WEB_DIR}/${page_file})
  list(APPEND VRKPP_PAGE_OUTPUTS ${VRKPP_SITE_DIR}/${page_file})
endforeach()
find_program(VRKPP_NODE NAMES node nodejs REQUIRED)
add_custom_command(OUTPUT ${VRKPP_SITE_DIR}/vrkpp-wasm.js
  COMMAND ${VRKPP_NODE} ${VRKPP_WEB_DIR}/wasm-script.js ${VRKPP_SITE_DIR}/vrkpp.wasm ${VRKPP_SITE_DIR}/vrkpp-wasm.js
  DEPENDS vrkpp_web ${VRKPP_WEB_DIR}/wasm-script.js)
add_custom_target(vrkpp_site ALL DEPENDS ${VRKPP_PAGE_OUTPUTS} ${VRKPP_SITE_DIR}/vrkpp-wasm.js)

# The platform half's own test, run under Node.js by tests/web/platform.test.js.
add_executable(vrkpp_web_platform_test ${PROJECT_SOURCE_DIR}/tests/web/platform_wasm_test.cpp)
target_link_libraries(vrkpp_web_platform_test PRIVATE vrkpp_platform)
# One file, the module inside it: this Node.js would fetch a separate one by URL.
target_link_options(vrkpp_web_platform_test PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)
