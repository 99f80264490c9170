# The tool names only the libraries every run needs: the explanation
# library, which only --explain uses, is loaded by that run itself, so that
# no other run maps it. Reads the tool's needed libraries (objdump -p: the
# NEEDED entries of an ELF file, the DLL names of a PE import table) and
# fails on one that names vrkexplain, or when the tool names no vrk library
# at all (a listing that was not read).
execute_process(COMMAND ${OBJDUMP} -p ${TOOL} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${TOOL}")
endif()
string(REGEX MATCHALL "(NEEDED +|DLL Name: )[^\n]+" needed "${listing}")
if(NOT needed MATCHES "vrkpp")
  message(FATAL_ERROR "no library of the tool's was read from ${TOOL}: ${needed}")
endif()
if(needed MATCHES "vrkexplain")
  message(FATAL_ERROR "the tool loads the explanation library at its start: ${needed}")
endif()
