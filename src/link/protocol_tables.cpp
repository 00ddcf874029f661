/*
 * Collects the tag table, the command codes, the response codes, two extended codes and two
 * code-page halves into one JSON object. Each section is read straight from the library's own
 * tables, so the output follows them.
 */
#include "link/protocol_tables.h"

#include <set>

#include <QTextCodec>
#include <string>

#include "base/register_codes.h"
#include "korvex3/korvex3.h"
#include "link/command_names.h"
#include "link/command_table.h"
#include "tlv/codecs.h"
#include "tlv/tag_tables.h"

namespace korvex {
namespace {

// The upper half of a code page as UTF-8 texts, byte 0x80 first.
Json upperHalf(const QTextCodec* codec)
{
    Json texts = Json::array();
    // The counter is an int, so the loop can stop after 0xFF. Each byte is decoded alone, one text
    // per byte.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char raw = char(byte);
        texts.push_back(codec->toUnicode(&raw, 1).toStdString());
    }
    return texts;
}

}  // namespace

Json protocolTables()
{
    Json tags = Json::array();
    // The table ends at its first row with tag 0. A missing name becomes an empty string.
    for (const TLVJsonMapping* row = NetServerMap; row->tag != 0; ++row) {
        const std::string name = row->name ? row->name : "";
        tags.push_back({{"tag", row->tag}, {"name", name}, {"type", row->type},
                        {"date", row->type == 4 && name.find("date") != std::string::npos}});
    }
    Json commands = Json::array();
    // A code that appears again in the command table is listed once, at its first row.
    std::set<quint16> codes;
    for (const CommandRow& row : kCommandTable)
        if (codes.insert(row.code).second)
            commands.push_back({{"code", row.code}, {"name", commandName(row.code)}});
    Json responses = Json::array();
    for (const ResponseWords& row : responseCodes())
        responses.push_back({{"response", row.response}, {"words", row.words}});
    Json extended = Json::array();
    // Only these two extended codes are listed, 0 and the running code.
    for (const std::uint32_t code : {0u, std::uint32_t(KORVEX3_EXTENDED_RUNNING)})
        extended.push_back({{"extended", code}, {"words", describeExtended(code)}});
    return {{"tags", tags},
            {"commands", commands},
            {"responses", responses},
            {"extended", extended},
            {"code_pages", {{"CP1251", upperHalf(cp1251())}, {"CP866", upperHalf(cp866())}}}};
}

}  // namespace korvex
