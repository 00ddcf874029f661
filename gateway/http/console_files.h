#pragma once
// The web console's files, built into the program from gateway/console/.

#include <string_view>
#include <vector>

namespace korvex3d {

struct ConsoleFile {
    std::string_view path;   // relative to the console's root, e.g. "js/main.js"
    std::string_view bytes;
};

const std::vector<ConsoleFile>& consoleFiles();

}  // namespace korvex3d
