#pragma once
// A request body read as JSON the way the register's texts need it: nesting bounded before any
// recursive step (the library refuses input nested deeper than 64 levels too), no member named
// twice in one object (which value would count?), and texts free of control characters, which
// the register would print or store as they are.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvex3d {

constexpr std::size_t kMaxJsonDepth = 64;

// The value, or nothing with `problem` saying what is wrong, in words.
std::optional<nlohmann::json> parseStrictJson(std::string_view text, std::string& problem);

// The paths of the texts (members' values and keys) holding a control character (U+0000 to
// U+001F or U+007F), such as `items[0].name`.
std::vector<std::string> controlCharacterPaths(const nlohmann::json& value);

}  // namespace korvex3d
