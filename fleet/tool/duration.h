#pragma once
// Durations as people write them on the command line: 90s, 10m, 2h.

#include <chrono>
#include <optional>
#include <string_view>

namespace korvex3_fleet {

// A whole number followed by s, m or h, at least one second and at most 400 days.
std::optional<std::chrono::seconds> parseDuration(std::string_view text);

}  // namespace korvex3_fleet
