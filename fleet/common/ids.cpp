#include "ids.h"

#include <algorithm>

namespace korvex3_fleet {

namespace {

bool asciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// isalnum would follow the locale; these ids must be plain ASCII whatever it is.
bool madeOf(std::string_view text, std::size_t longest, std::string_view punctuation)
{
    return !text.empty() && text.size() <= longest && std::all_of(text.begin(), text.end(), [&](char c) {
        return asciiAlnum(c) || punctuation.find(c) != std::string_view::npos;
    });
}

}  // namespace

bool validId(std::string_view id) { return madeOf(id, 64, "-_"); }

bool validKey(std::string_view key) { return madeOf(key, 128, "._:~-"); }

}  // namespace korvex3_fleet
