# Writes a C++ source that holds the bytes of a text file, for the build:
#   cmake -DINPUT=file.dbd -DOUTPUT=file.cc -DFUNCTION=name -DHEADER=x.h -P embed_text.cmake
# The text becomes a char array (a string literal of this size is beyond what
# ISO C++ compilers must accept), and FUNCTION() gives it as a string_view.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
       "\\1\n" bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from ${input_name} by embed_text.cmake.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace gvl2db {\nnamespace {\n\nconst unsigned char kText[] = {\n${bytes}0};\n\n}  // namespace\n\n"
  "std::string_view ${FUNCTION}() {\n  return std::string_view(reinterpret_cast<const char*>(kText), sizeof kText - 1);\n}\n\n"
  "}  // namespace gvl2db\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
