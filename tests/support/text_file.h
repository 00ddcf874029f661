#pragma once
// A whole file as text, for tests that read the project's own sources and pages; empty when
// the file cannot be read.

#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
