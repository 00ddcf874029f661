# Writes OUT, a C++ source holding every file under ROOT as a byte array, so that the
# console is served from the program itself and cannot drift from the version installed.
# Run as: cmake -DROOT=dir -DOUT=file.cpp -P embed_console.cmake
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
set(arrays "")
set(entries "")
set(index 0)
foreach(name ${files})
  file(READ ${ROOT}/${name} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char file${index}[] = {\n${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", std::string_view(reinterpret_cast<const char*>(file${index}), sizeof file${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.new "// Generated from gateway/console by gateway/embed_console.cmake; do not edit.
#include \"console_files.h\"

namespace korvex3d {

namespace {
${arrays}
}  // namespace

const std::vector<ConsoleFile>& consoleFiles()
{
    static const std::vector<ConsoleFile> files = {
${entries}    };
    return files;
}

}  // namespace korvex3d
")
# Only a changed text touches the file, so an unchanged console rebuilds nothing.
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
