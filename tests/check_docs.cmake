# Every option the tool's --help names is in the manual page and in the
# shell completion, so neither falls behind the options.
#   cmake -DTOOL=vrkpp -DMANPAGE=docs/vrkpp.1 -DCOMPLETION=completion/vrkpp.bash -P check_docs.cmake
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed")
endif()
file(READ ${MANPAGE} man)
string(REPLACE "\\-" "-" man "${man}")           # the page's escaped dashes
string(REGEX REPLACE "\\\\f[BIRP]" "" man "${man}")  # and its font changes
file(READ ${COMPLETION} completion)
# The options are the words of the option column: each line that starts
# with two blanks and a dash, up to the next two blanks.
string(REGEX REPLACE "[][;]" "," help_text "${help}")  # no list separators or brackets
string(REGEX MATCHALL "\n  -[^\n]*" lines "${help_text}")
set(options "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n  (-[^ ,]*( [^ -][^ ]*)?(, -[^ ,]*)*).*" "\\1" column "${line}")
  string(REGEX MATCHALL "--?[A-Za-z][A-Za-z-]*" words "${column}")
  list(APPEND options ${words})
endforeach()
list(LENGTH options count)
if(count LESS 28)
  message(FATAL_ERROR "only ${count} options found in --help:\n${help}")
endif()
set(missing "")
foreach(option IN LISTS options)
  string(REGEX MATCH "[ \n]${option}[ \n=,]" in_man "${man}")
  string(REGEX MATCH "[ \n\"]${option}[ \n=\"]" in_completion "${completion}")
  if(NOT in_man)
    list(APPEND missing "${option} (manual page)")
  endif()
  if(NOT in_completion)
    list(APPEND missing "${option} (completion)")
  endif()
endforeach()
if(missing)
  list(REMOVE_DUPLICATES missing)
  message(FATAL_ERROR "options of --help missing: ${missing}")
endif()
message(STATUS "${count} options of --help in the manual page and the completion")
