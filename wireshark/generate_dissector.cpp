// Writes the Wireshark dissector: the template wireshark/korvex3.lua.in with the library's own
// tables put in at its marker line (the device tags with their keys and types, the command
// names, the response and extended codes in words), so the dissector cannot drift from them.
//
//   korvex3-dissector-generator TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "base/register_codes.h"
#include "korvex3/korvex3.h"
#include "link/command_names.h"
#include "link/command_table.h"
#include "tlv/codecs.h"
#include "tlv/tag_tables.h"

#include <QTextCodec>

namespace {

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

// Type codes 4 that hold a moment: seconds since 1970 (UTC), shown as a date too.
bool isDate(const TLVJsonMapping& row)
{
    return row.type == 4 && std::string(row.name).find("date") != std::string::npos;
}

void writeWords(std::ostream& out, const char* name, const std::vector<std::pair<std::uint32_t, const char*>>& rows)
{
    out << "local " << name << " = {\n";
    for (const auto& [code, words] : rows)
        out << "    [" << code << "] = " << quoted(words) << ",\n";
    out << "}\n";
}

// The upper half of a code page as UTF-8 texts, byte by byte.
void writeCodePage(std::ostream& out, const char* name, const QTextCodec* codec)
{
    out << "local " << name << " = {\n";
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char raw = char(byte);
        out << "    [" << byte << "] = " << quoted(codec->toUnicode(&raw, 1).toStdString()) << ",\n";
    }
    out << "}\n";
}

void writeTables(std::ostream& out)
{
    out << "-- Generated from the library's tables by korvex3-dissector-generator.\n";
    out << "local TAGS = {\n";
    for (const TLVJsonMapping* row = NetServerMap; row->tag != 0; ++row)
        out << "    [" << row->tag << "] = {name = " << quoted(row->name ? row->name : "") << ", type = " << row->type
            << (isDate(*row) ? ", date = true" : "") << "},\n";
    out << "}\n";
    out << "local COMMANDS = {\n";
    std::set<quint16> codes;
    for (const korvex::CommandRow& row : korvex::kCommandTable)
        if (codes.insert(row.code).second)
            out << "    [" << row.code << "] = " << quoted(korvex::commandName(row.code)) << ",\n";
    out << "}\n";
    // Wireshark's own decoding of a range cuts the text at the range's byte count.
    writeCodePage(out, "CP1251", korvex::cp1251());
    writeCodePage(out, "CP866", korvex::cp866());
    std::vector<std::pair<std::uint32_t, const char*>> responses;
    for (const korvex::ResponseWords& row : korvex::responseCodes())
        responses.emplace_back(row.response, row.words);
    writeWords(out, "RESPONSES", responses);
    writeWords(out, "EXTENDED", {{0, korvex::describeExtended(0)},
                                 {KORVEX3_EXTENDED_RUNNING, korvex::describeExtended(KORVEX3_EXTENDED_RUNNING)}});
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
