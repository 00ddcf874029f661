#pragma once
// A request body read as JSON: nesting bounded before any recursive step (the library refuses
// input nested deeper than 64 levels too), and no member named twice in one object (which value
// would count?).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korvex3d {

constexpr std::size_t kMaxJsonDepth = 64;

// The value, or nothing with `problem` saying what is wrong, in words.
std::optional<nlohmann::json> parseStrictJson(std::string_view text, std::string& problem);

}  // namespace korvex3d
