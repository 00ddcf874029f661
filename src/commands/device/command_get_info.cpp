/*
 * Asks the register what it is and turns the reply's items into JSON, with a readable version text
 * built from three numeric items. process() goes through processReply with the field table and a
 * version text it builds itself. parse() goes through the parser. Both use kInfoFields and
 * versionText.
 */
#include "commands/device/command_get_info.h"

#include <charconv>

#include "base/log.h"
#include "commands/reply_text.h"
#include "commands/request_builder.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {

constexpr quint16 kGetInfoCode = korvex::codeOf("CommandGetInfo");

constexpr korvex::ReplyField kInfoFields[] = {{tag::serial},      {tag::flash_bank},   {tag::flash_size},
                                              {tag::goods_count}, {tag::active_goods}, {tag::boot_version},
                                              {tag::line_length}, {tag::ffd_version}};

// "major.minor.build", then "d", " wifi" or " lan", " kz" from the flag bits.
std::string versionText(unsigned v, unsigned b, unsigned flags)
{
    // Only the low byte of the flags counts; bits above it are ignored.
    const unsigned f = flags & 0xFF;
    std::string version;
    const auto number = [&version](unsigned n) {
        // Ten chars hold any 32-bit unsigned value in decimal; to_chars returns the end of what it
        // wrote, so only those digits are appended.
        char digits[10];
        version.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    };
    number(v >> 12);
    version += '.';
    number(v & 0xFFF);
    version += '.';
    number(b);
    if (f & 1)
        version += 'd';
    version += (f & 2) ? " wifi" : " lan";
    if (f & 4)
        version += " kz";
    return version;
}

}  // namespace

int CommandGetInfo::prepare() { return korvex::prepareEmpty(*this, kGetInfoCode); }

int CommandGetInfo::process(bool& more)
{
    return korvex::processReply(*this, typeid(CommandGetInfo), [](korvex::ReplyMembers& members) {
        members.add(kInfoFields);
        // Each of the three items is read as a number as wide as `unsigned`.
        constexpr int kWidth = sizeof(unsigned);
        members.addText(tag::version, versionText(unsigned(members.number(tag::version, kWidth)),
                                                  unsigned(members.number(tag::build, kWidth)),
                                                  unsigned(members.number(tag::flags, kWidth))));
    }, more);
}

Json CommandGetInfo::parse(const QByteArray& body)
{
    KORVEX_LOG("get into begin");
    TLVParser items(korvex::deviceDictionary());
    items.parse(body);
    Json result;
    korvex::convertFields(items, kInfoFields, result);
    // An absent item reads as 0, so `version` is set even on an empty reply, as "0.0.0 lan".
    items.toJsonValue(result, tag::version,
                      versionText(items.get<unsigned int>(tag::version, 0), items.get<unsigned int>(tag::build, 0),
                                  items.get<unsigned int>(tag::flags, 0)));
    return result;
}
