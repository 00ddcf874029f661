#pragma once
// The argument of a command: JSON text, @FILE or - (standard input), checked to be JSON
// before anything goes to the register, so that a typing slip never reaches it as "no fields".

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace korvex3_cli {

// The most a file or standard input may hold. One request frame carries at most 65535 bytes,
// and even a text written wholly in \u escapes takes six characters a byte, so no request
// (nor a receipt file of many) comes near it; what is larger is refused before it fills memory.
inline constexpr std::size_t kMaxInputBytes = 1024 * 1024;

struct Input {
    std::optional<std::string> text;  // the JSON text as given, when it is JSON
    std::string error;                // otherwise why not, in words for people
};

// `argument` is the JSON text itself, "@" followed by a file name, or "-" for `stdin`.
Input readJsonArgument(const std::string& argument, std::istream& stdinStream);

// The JSON text of a file (what `receipt FILE` reads), or why not.
Input readJsonFile(const std::string& path);

// Empty when `text` is one JSON value, else the parser's words about where it is not.
std::string jsonError(const std::string& text);

}  // namespace korvex3_cli
