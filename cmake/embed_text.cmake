# Embeds text files in the program: for each NAME=FILE pair of the list given,
# the std::string_view NAME (declared in a header of the sources) holds the
# bytes of FILE, written into OUTPUT as a C++ source at configure time. The
# files are watched, so that a build after an edit configures again; OUTPUT
# is written only when its text changes, so nothing else is rebuilt.
function(mbrgrid_embed_text OUTPUT HEADER)
  set(text "// Made by cmake/embed_text.cmake from the files named below; edit them.\n")
  string(APPEND text "#include \"${HEADER}\"\n\nnamespace mbrgrid {\n")
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" name_and_file "${pair}")
    list(GET name_and_file 0 name)
    list(GET name_and_file 1 file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} hex HEX)
    # Every byte as a hexadecimal escape, 32 bytes a line.
    string(REPEAT "[0-9a-f]" 64 line_of_hex)
    string(REGEX REPLACE "(${line_of_hex})" "\\1\"\n    \"" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
    string(APPEND text "\n// ${shown}\nconstexpr char ${name}Bytes[] =\n    \"${escaped}\";\n")
    string(APPEND text "const std::string_view ${name}(${name}Bytes, sizeof ${name}Bytes - 1);\n")
  endforeach()
  string(APPEND text "\n}  // namespace mbrgrid\n")
  file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
endfunction()
