# Writes OUTPUT, a C++ source that holds the files of the example board
# below EXAMPLE as a table, so that dayscan-example carries the board with it
# wherever it is installed. Run as: cmake -DEXAMPLE=dir -DOUTPUT=file -P this
file(GLOB_RECURSE names RELATIVE ${EXAMPLE} ${EXAMPLE}/*)
list(FILTER names EXCLUDE REGEX "(^|/)\\.keep$")
list(SORT names)
set(table "")
foreach(name ${names})
  file(READ ${EXAMPLE}/${name} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(APPEND table "    {\"${name}\", std::string_view(\"${escaped}\", ${size})},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from the example board by cmake/embed_example.cmake.

#include \"example/example_board.h\"

namespace dayscan {

const std::vector<ExampleFile>& ExampleFiles() {
  static const std::vector<ExampleFile> files = {
${table}  };
  return files;
}

}  // namespace dayscan
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
