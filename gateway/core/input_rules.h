#pragma once
// What any input must be before it is queued for a register, whoever sent it: texts free of
// control characters, which the register would print or store as they are.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvex3d {

// The paths of the texts (members' values and keys) holding a control character (U+0000 to
// U+001F or U+007F), such as `items[0].name`.
std::vector<std::string> controlCharacterPaths(const nlohmann::json& value);

// Keys clients choose: 1 to 128 letters, digits and . _ : ~ - (a UUID, say).
bool validIdempotencyKey(const std::string& key);

}  // namespace korvex3d
