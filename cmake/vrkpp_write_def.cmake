# Writes the .def file of a DLL from its export table, each name exactly as
# exported (an MSVC host makes its import library from it with
# lib /def:NAME.def /machine:x86).
#   cmake -DDLL=bin/vrkpp.dll -DOBJDUMP=objdump -DOUT=def/vrkpp.def -P vrkpp_write_def.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()
# Brackets would cut CMake's lists: "[   0] NAME" is read as "<   0> NAME".
string(REPLACE "[" "<" table "${table}")
string(REPLACE "]" ">" table "${table}")
string(REGEX MATCH "<Ordinal/Name Pointer> Table\n([^\n]+\n)+" names "${table}")
string(REGEX MATCHALL "\t< *[0-9]+> [^\n]+" names "${names}")
get_filename_component(dll_name ${DLL} NAME)
set(def "LIBRARY ${dll_name}\nEXPORTS\n")
foreach(name IN LISTS names)
  string(REGEX REPLACE "^\t< *[0-9]+> " "" name "${name}")
  string(APPEND def "  ${name}\n")
endforeach()
if(NOT names)
  message(FATAL_ERROR "${DLL} exports nothing")
endif()
file(WRITE ${OUT} "${def}")
