/*
 * Writes the lines under one trace frame's heading from its JSON form. A frame without "intact"
 * set gets its "why" and its "bytes" as spaced hex, and nothing more. An intact reply first gets
 * its response and extended codes with their words. Then describeItems prints every payload item
 * and recurses into nested "items", indenting two more spaces per level.
 */
#include "frame_text.h"

#include <string>

namespace korvex3_cli {
namespace {

// "efbe01" -> "ef be 01", as people read bytes.
std::string spaced(const std::string& hex)
{
    // For "efbe01", i = 0 adds "ef", i = 2 adds " be" and i = 4 adds " 01". An odd-length string
    // ends with a one-character group.
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out += (i ? " " : "") + hex.substr(i, 2);
    return out;
}

void describeItems(std::ostream& out, const nlohmann::json& items, int depth)
{
    // Depth 0 indents by 4 spaces, depth 1 by 6, depth 2 by 8.
    const std::string indent(std::size_t(4 + 2 * depth), ' ');
    for (const nlohmann::json& item : items) {
        // An item without "name" is labelled by its "tag", e.g. "tag 7"; an item with neither
        // shows "tag 0".
        out << indent << item.value("name", "tag " + std::to_string(item.value("tag", 0))) << ": ";
        if (item.contains("number")) {
            out << item["number"].get<std::uint64_t>();
            if (item.contains("date"))
                out << " (" << item["date"].get<std::string>() << ")";
            out << '\n';
        } else if (item.contains("items")) {
            out << '\n';
            describeItems(out, item["items"], depth + 1);
        } else if (item.contains("text")) {
            out << '"' << item["text"].get<std::string>() << "\"\n";
        } else {
            out << spaced(item.value("hex", "")) << '\n';
        }
    }
}

}  // namespace

void describeFrame(std::ostream& out, const nlohmann::json& frame)
{
    if (!frame.value("intact", false)) {
        out << "    not a whole frame: " << frame.value("why", "") << "\n    " << spaced(frame.value("bytes", ""))
            << '\n';
        return;
    }
    if (frame.value("direction", "") == "reply")
        out << "    result: response " << frame.value("response", 0u) << " (" << frame.value("response_words", "")
            << "), extended " << frame.value("extended", 0u) << " (" << frame.value("extended_words", "") << ")\n";
    describeItems(out, frame["items"], 0);
}

}  // namespace korvex3_cli
