# Reads the #include lines of every file under SRC_DIR and fails when a file
# includes one from a higher layer, or when a folder stands on no layer.
# Layers, lower to higher; a file may include its own folder's files and
# those of lower layers. Files directly under src/ (the limits header, the
# library's own translation unit) and the public headers (vrkpp/...) are the
# ground every layer stands on.
set(layers
  "platform host"   # the operating system and the host libraries
  "source"          # readers, include stack, output, diagnostics
  "scan"            # the lexicon, text functions, line scanner, token ends, tokenizer
  "expr"            # expression recognizer
  "rules"           # rule data model, compilers, matcher, substitution
  "tables"          # identifier tables, keyed by rule patterns
  "directives"      # directive dispatch and the directives
  "statements"      # line processor, TEXT blocks, SET arguments
  "interface"       # exports, installation, the driver
  "cli lsp web explain")  # the command-line host, the language server, the page's adapter, the explanation library

set(level 0)
foreach(row IN LISTS layers)
  string(REPLACE " " ";" folders "${row}")
  foreach(folder IN LISTS folders)
    set(level_of_${folder} ${level})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

function(layer_of path out)
  string(REGEX MATCH "^([^/]+)/" m "${path}")
  if(NOT m)
    set(${out} -1 PARENT_SCOPE)  # a file directly under src/, or a public header
  elseif(DEFINED level_of_${CMAKE_MATCH_1})
    set(${out} ${level_of_${CMAKE_MATCH_1}} PARENT_SCOPE)
  elseif(CMAKE_MATCH_1 STREQUAL "vrkpp")
    set(${out} -1 PARENT_SCOPE)
  else()
    set(${out} "unknown:${CMAKE_MATCH_1}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC_DIR}" "${SRC_DIR}/*.h" "${SRC_DIR}/*.cpp")
set(bad "")
foreach(file IN LISTS files)
  layer_of("${file}" own)
  if(own MATCHES "^unknown:")
    string(APPEND bad "\n  ${file}: its folder stands on no layer (add it to tests/check_layers.cmake)")
    continue()
  endif()
  file(STRINGS "${SRC_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" target "${line}")
    layer_of("${target}" other)
    if(other MATCHES "^unknown:")
      string(APPEND bad "\n  ${file} includes ${target}, which stands on no layer")
    elseif(other GREATER own)
      string(APPEND bad "\n  ${file} includes ${target} from a higher layer")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "The layers of src/ are broken:${bad}")
endif()
list(LENGTH files count)
message(STATUS "${count} files read; every include stays within its layer or below")
