// The named tags stand in for the device table's numbers everywhere in the code; a constant
// whose number, key or width drifted from its table row would send the wrong item silently.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tlv/tag_tables.h"
#include "tlv/tags.h"

namespace {

struct NamedTag {
    const char* key;
    quint16 number;
    quint16 type;
    quint16 constant;
};

#define KORVEX_NAMED_TAG(key, number, type) {#key, number, type, korvex::tag::key},
const NamedTag kNamedTags[] = {KORVEX_DEVICE_TAGS(KORVEX_NAMED_TAG)};
#undef KORVEX_NAMED_TAG

const TLVJsonMapping* rowOf(quint16 tag)
{
    for (const TLVJsonMapping* row = NetServerMap; row->tag != 0; ++row)
        if (row->tag == tag)
            return row;
    return nullptr;
}

TEST(NamedTags, EveryConstantMatchesItsRowOfTheDeviceTable)
{
    for (const NamedTag& named : kNamedTags) {
        SCOPED_TRACE(named.key);
        EXPECT_EQ(named.constant, named.number);
        const TLVJsonMapping* row = rowOf(named.number);
        ASSERT_NE(row, nullptr) << "no row for tag " << named.number;
        EXPECT_STREQ(row->name, named.key);
        EXPECT_EQ(row->type, named.type);
    }
}

TEST(NamedTags, EveryRowOfTheDeviceTableHasOneConstant)
{
    std::set<quint16> named;
    for (const NamedTag& tag : kNamedTags)
        EXPECT_TRUE(named.insert(tag.number).second) << "tag " << tag.number << " named twice";
    for (const TLVJsonMapping* row = NetServerMap; row->tag != 0; ++row)
        EXPECT_EQ(named.count(row->tag), 1u) << row->name;
}

}  // namespace
