#pragma once
// The ids that become subject tokens and message ids: a wrong one would address another shop's
// subjects or split a token, so each is checked before any is used.

#include <string_view>

namespace korvex3_fleet {

// A shop or register id: 1 to 64 ASCII letters, digits, '-' or '_'.
bool validId(std::string_view id);
// A job's key, under the rules of the Idempotency-Key header: 1 to 128 ASCII letters, digits
// and . _ : ~ -
bool validKey(std::string_view key);

inline constexpr const char* kIdRule = "1 to 64 ASCII letters, digits, - or _";
inline constexpr const char* kKeyRule = "1 to 128 ASCII letters, digits and . _ : ~ -";

}  // namespace korvex3_fleet
