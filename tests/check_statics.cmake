# The library's mutable objects of static storage: the symbols of kinds b,
# B, d and D that nm lists in the library's own objects (ARCHIVE, the core
# archive of a build without link-time optimisation). Fails when there are
# more than MAX_COUNT of them or they take more than MAX_BYTES together,
# naming each one.
execute_process(COMMAND ${NM} -S -C ${ARCHIVE} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${ARCHIVE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(count 0)
set(bytes 0)
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ ([0-9a-f]+) ([bBdD]) (.*)$")
    set(name "${CMAKE_MATCH_3}")
    math(EXPR size "0x${CMAKE_MATCH_1}")
    math(EXPR count "${count} + 1")
    math(EXPR bytes "${bytes} + ${size}")
    string(APPEND found "  ${size} ${name}\n")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no object of static storage found in ${ARCHIVE}: is it built with link-time optimisation?")
endif()
message(STATUS "${count} mutable objects of static storage, ${bytes} bytes")
if(count GREATER MAX_COUNT OR bytes GREATER MAX_BYTES)
  message(FATAL_ERROR "the library holds ${count} mutable objects of static storage (at most ${MAX_COUNT}) "
                      "taking ${bytes} bytes (at most ${MAX_BYTES}):\n${found}")
endif()
