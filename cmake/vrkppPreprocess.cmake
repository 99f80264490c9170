# vrkpp_preprocess: the custom commands that preprocess ".prg" sources
# with the command-line host vrkpp::vrkpp_tool, each with its dependency
# file, so that editing a source or any header it includes remakes exactly
# its output (Ninja and Makefile generators alike).
#
#   vrkpp_preprocess(TARGET name SOURCES file...
#                    [INCLUDE_DIRS dir...] [DEFINES NAME[=VALUE]...]
#                    [OPTIONS option...] [OUTPUT_DIR dir] [OUTPUTS variable])
#
# Each source's output is OUTPUT_DIR/<its path below the current source
# directory, or its name>.ppo (OUTPUT_DIR defaults to the current binary
# directory's TARGET.ppo/). TARGET is a custom target, built by default,
# that depends on every output; OUTPUTS names a variable given the outputs.
# Relative names are taken from the current source directory.

# The depfile names headers by absolute path; Ninja takes them so.
if(POLICY CMP0116)
  cmake_policy(SET CMP0116 NEW)
endif()

function(vrkpp_preprocess)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;OUTPUT_DIR;OUTPUTS" "SOURCES;INCLUDE_DIRS;DEFINES;OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vrkpp_preprocess: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR NOT arg_SOURCES)
    message(FATAL_ERROR "vrkpp_preprocess: TARGET and SOURCES are required")
  endif()
  if(NOT TARGET vrkpp::vrkpp_tool)
    message(FATAL_ERROR "vrkpp_preprocess: the target vrkpp::vrkpp_tool is missing (find_package(vrkpp) first)")
  endif()
  if(NOT arg_OUTPUT_DIR)
    set(arg_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.ppo)
  endif()
  get_filename_component(out_dir "${arg_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  set(flags "")
  foreach(dir IN LISTS arg_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND flags -I "${dir}")
  endforeach()
  foreach(definition IN LISTS arg_DEFINES)
    list(APPEND flags -D "${definition}")
  endforeach()
  set(outputs "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source_path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH relative "${CMAKE_CURRENT_SOURCE_DIR}" "${source_path}")
    if(relative MATCHES "^\\.\\./" OR IS_ABSOLUTE "${relative}")
      get_filename_component(relative "${source_path}" NAME)
    endif()
    string(REGEX REPLACE "\\.[^./]*$" "" stem "${relative}")
    set(output "${out_dir}/${stem}.ppo")
    get_filename_component(output_dir "${output}" DIRECTORY)
    file(MAKE_DIRECTORY "${output_dir}")
    add_custom_command(OUTPUT "${output}"
      COMMAND vrkpp::vrkpp_tool -q -MD -MF "${output}.d" -MT "${output}" ${flags} ${arg_OPTIONS}
              -o "${output}" "${source_path}"
      DEPENDS "${source_path}" vrkpp::vrkpp_tool
      DEPFILE "${output}.d"
      COMMENT "Preprocessing ${relative}"
      VERBATIM)
    list(APPEND outputs "${output}")
  endforeach()
  add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
  if(arg_OUTPUTS)
    set(${arg_OUTPUTS} ${outputs} PARENT_SCOPE)
  endif()
endfunction()
