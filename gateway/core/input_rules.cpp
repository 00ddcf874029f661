/*
 * Finds every text in a JSON value, member names included, that carries a control character, and
 * names each by a path built while recursing: an array element adds "[i]" and an object member
 * adds ".name", so `items` → `items[0]` → `items[0].name`. Idempotency keys are checked with the
 * fleet's own key rule.
 */
#include "input_rules.h"

#include <algorithm>

#include "ids.h"

namespace korvex3d {

namespace {

bool hasControlCharacter(const std::string& text)
{
    // Bytes are compared as unsigned char, so bytes of multi-byte UTF-8 characters (0x80 and up)
    // never count as controls.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

void collectControlPaths(const nlohmann::json& value, const std::string& path, std::vector<std::string>& paths)
{
    // A bare top-level string has an empty path and is reported as "(body)".
    if (value.is_string() && hasControlCharacter(value.get_ref<const std::string&>()))
        paths.push_back(path.empty() ? "(body)" : path);
    if (value.is_array())
        for (std::size_t i = 0; i < value.size(); ++i)
            collectControlPaths(value[i], path + "[" + std::to_string(i) + "]", paths);
    if (value.is_object())
        for (const auto& [name, member] : value.items()) {
            const std::string memberPath = path.empty() ? name : path + "." + name;
            if (hasControlCharacter(name))
                paths.push_back(memberPath);
            collectControlPaths(member, memberPath, paths);
        }
}

}  // namespace

std::vector<std::string> controlCharacterPaths(const nlohmann::json& value)
{
    std::vector<std::string> paths;
    collectControlPaths(value, "", paths);
    return paths;
}

// One rule with the fleet's job keys: a job is the same work as an HTTP post under its key.
bool validIdempotencyKey(const std::string& key) { return korvex3_fleet::validKey(key); }

}  // namespace korvex3d
