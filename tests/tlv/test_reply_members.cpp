// Reply members written as text are the tree that convertFields() and toJsonValue() build,
// dumped: same members, same key order, same values; refused where the writer would differ.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/frames.h"
#include "tlv/json_writer.h"
#include "tlv/reply_fields.h"
#include "tlv/reply_members.h"
#include "tlv/tlv_parser.h"

using namespace testing_support;
using korvex::Encoding;
using korvex::ReplyField;

namespace {

// serial (text as given), shift_cash (8 bytes), company_name (Windows-1251), flash_bank (1 byte)
constexpr ReplyField kMemberFields[] = {{6}, {15}, {91, Encoding::Cp1251}, {54}};
constexpr quint16 kSerial = 6;

struct MembersCase {
    const char* name;
    QByteArray payload;
    std::optional<std::string> serialAgain;  // set under the serial's key after the fields
    bool written;  // false: the writer refuses, and the tree is dumped instead
};

const MembersCase kMembersCases[] = {
    {"NothingListed", item(200, "x"), std::nullopt, true},
    {"NothingListedThenAText", item(200, "x"), "set", true},
    {"AllListed", item(54, u8(1)) + item(91, "\xC8\xE2\xE0\xED") + item(15, u64(99)) + item(6, "0123456789"),
     std::nullopt, true},
    {"TextReplacesAField", item(6, "0123456789") + item(15, u64(1)), "again", true},
    {"LastOfARepeatedTag", item(15, u64(1)) + item(15, u8(2)), std::nullopt, true},
    {"EscapedQuoteAndBackslash", item(6, "a\"b\\c"), std::nullopt, true},
    {"ControlCharacter", item(6, "a\x01" "b"), std::nullopt, false},
    {"NotUtf8", item(6, "\xC3"), std::nullopt, false},
};

TEST(ReplyMembers, WritesWhatTheTreeDumps)
{
    for (const MembersCase& c : kMembersCases) {
        TLVParser items(korvex::deviceDictionary());
        items.parse(c.payload);
        Json tree;
        korvex::convertFields(items, kMemberFields, tree);
        korvex::ReplyMembers members(c.payload);
        members.add(kMemberFields);
        if (c.serialAgain) {
            items.toJsonValue(tree, kSerial, *c.serialAgain);
            members.addText(kSerial, *c.serialAgain);
        }
        QByteArray text;
        korvex::JsonTextStream stream(text, 16);
        korvex::JsonTextWriter writer(stream);
        const bool written = members.write(writer);
        stream.finish();
        EXPECT_EQ(written, c.written) << c.name;
        if (written) {
            EXPECT_EQ(text.toStdString(), korvex::compact(tree)) << c.name;
        }
    }
}

}  // namespace
