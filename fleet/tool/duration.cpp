/*
 * Reads a count and a one-letter unit into seconds: "10m" gives 600 s.
 */
#include "duration.h"

#include <charconv>

namespace korvex3_fleet {

std::optional<std::chrono::seconds> parseDuration(std::string_view text)
{
    if (text.size() < 2)
        return std::nullopt;
    long long unit = 0;
    switch (text.back()) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    default: return std::nullopt;
    }
    long long count = 0;
    const std::string_view digits = text.substr(0, text.size() - 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    constexpr long long longest = 400LL * 24 * 3600;
    // Comparing with longest / unit keeps count * unit within 400 days without overflow: "9601h"
    // exceeds 9600 and fails.
    if (ec != std::errc() || end != digits.data() + digits.size() || count < 1 || count > longest / unit)
        return std::nullopt;
    return std::chrono::seconds(count * unit);
}

}  // namespace korvex3_fleet
