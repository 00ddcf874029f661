# Writes OUT, a C++ source holding every file under ROOT as a byte array, so that the
# console is served from the program itself and cannot drift from the version installed.
# Run as: cmake -DROOT=dir -DOUT=file.cpp -P embed_console.cmake, and for another page
# -DNAME=function -DHEADER=its_header.h, with -DSHARED=js/a.js,js/b.js naming files of
# gateway/console that the page uses too (they keep their paths).
if(NOT NAME)
  set(NAME consoleFiles)
endif()
if(NOT HEADER)
  set(HEADER console_files.h)
endif()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
set(sources "")
foreach(name ${files})
  list(APPEND sources ${ROOT}/${name})
endforeach()
if(SHARED)
  string(REPLACE "," ";" shared "${SHARED}")
  foreach(name ${shared})
    list(APPEND files ${name})
    list(APPEND sources ${CMAKE_CURRENT_LIST_DIR}/../console/${name})
  endforeach()
endif()
set(arrays "")
set(entries "")
set(index 0)
foreach(name source IN ZIP_LISTS files sources)
  file(READ ${source} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char file${index}[] = {\n${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", std::string_view(reinterpret_cast<const char*>(file${index}), sizeof file${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.new "// Generated from ${ROOT} by gateway/http/embed_console.cmake; do not edit.
#include \"${HEADER}\"

namespace korvex3d {

namespace {
${arrays}
}  // namespace

const std::vector<ConsoleFile>& ${NAME}()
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
