// Writes the Wireshark dissector: the template wireshark/korvex3.lua.in with the library's own
// tables (korvex3_protocol_tables) put in at its marker line (the device tags with their keys and types, the command
// names, the response and extended codes in words), so the dissector cannot drift from them.
//
//   korvex3-dissector-generator TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "korvex3/korvex3.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kMarker = "-- @TABLES@";

// A Lua string literal (long brackets would also do; the texts hold no control characters).
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// A Lua table of texts by number: `local NAME = { [key] = "text", ... }`.
void writeWords(std::ostream& out, const char* name, const Json& rows, const char* key, const char* words)
{
    out << "local " << name << " = {\n";
    for (const Json& row : rows)
        out << "    [" << row[key].get<std::uint32_t>() << "] = " << quoted(row[words].get<std::string>()) << ",\n";
    out << "}\n";
}

// The upper half of a code page, byte by byte: Wireshark's own decoding of a range cuts the
// text at the range's byte count.
void writeCodePage(std::ostream& out, const char* name, const Json& texts)
{
    out << "local " << name << " = {\n";
    int byte = 0x80;
    for (const Json& text : texts)
        out << "    [" << byte++ << "] = " << quoted(text.get<std::string>()) << ",\n";
    out << "}\n";
}

void writeTables(std::ostream& out)
{
    const Json tables = Json::parse(korvex3_protocol_tables());
    out << "-- Generated from the library's tables by korvex3-dissector-generator.\n";
    out << "local TAGS = {\n";
    for (const Json& row : tables["tags"])
        out << "    [" << row["tag"].get<unsigned>() << "] = {name = " << quoted(row["name"].get<std::string>())
            << ", type = " << row["type"].get<unsigned>() << (row["date"].get<bool>() ? ", date = true" : "")
            << "},\n";
    out << "}\n";
    writeWords(out, "COMMANDS", tables["commands"], "code", "name");
    writeCodePage(out, "CP1251", tables["code_pages"]["CP1251"]);
    writeCodePage(out, "CP866", tables["code_pages"]["CP866"]);
    writeWords(out, "RESPONSES", tables["responses"], "response", "words");
    writeWords(out, "EXTENDED", tables["extended"], "extended", "words");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: korvex3-dissector-generator TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "korvex3-dissector-generator: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ostringstream lua;
    bool placed = false;
    for (std::string line; std::getline(in, line);) {
        if (line == kMarker) {
            writeTables(lua);
            placed = true;
        } else {
            lua << line << '\n';
        }
    }
    if (!placed) {
        std::cerr << "korvex3-dissector-generator: " << argv[1] << " has no line " << kMarker << '\n';
        return 1;
    }
    std::ofstream out(argv[2]);
    out << lua.str();
    if (!out) {
        std::cerr << "korvex3-dissector-generator: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
