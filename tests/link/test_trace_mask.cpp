// A masked trace: the buyer's contact, name and taxpayer number become asterisks wherever they
// nest, every other byte stays, and an intact frame stays intact.
#include <gtest/gtest.h>

#include "import/document_layout.h"
#include "link/packet.h"
#include "link/trace_mask.h"
#include "support/frames.h"
#include "tlv/tags.h"

namespace {

using namespace testing_support;
namespace tag = korvex::tag;

struct MaskCase {
    const char* name;
    QByteArray frame;     // as sent
    QByteArray expected;  // as the trace must hold it
};

QByteArray request(const QByteArray& payload)
{
    return frameOf(item(tag::serial, "0123456789") + item(tag::cmd, u16(205)) + item(tag::body, payload));
}

const QByteArray kOperator = item(tag::user_name, "Ivanova");

std::vector<MaskCase> cases()
{
    return {
        {"EachPersonalMember",
         request(kOperator + item(tag::client_contact, "+79001234567") + item(tag::client_name, "Petrov") +
                 item(tag::client_inn, "7707083893")),
         request(kOperator + item(tag::client_contact, "************") + item(tag::client_name, "******") +
                 item(tag::client_inn, "**********"))},
        {"InsideNestedBlocks",
         request(item(tag::list, item(tag::item, item(tag::client_name, "Petrov") + kOperator))),
         request(item(tag::list, item(tag::item, item(tag::client_name, "******") + kOperator)))},
        {"InADriveDocument",
         request(item(tag::fd_doc_data, item(3, item(1228, "7707083893") + item(1021, "Ivanova")))),
         request(item(tag::fd_doc_data, item(3, item(1228, "**********") + item(1021, "Ivanova"))))},
        {"NothingPersonal", request(kOperator), request(kOperator)},
        {"EmptyValue", request(item(tag::client_name, "")), request(item(tag::client_name, ""))},
    };
}

class TraceMask : public testing::TestWithParam<MaskCase> {};

TEST_P(TraceMask, HidesPersonalMembersOnlyAndKeepsTheFrameIntact)
{
    const QByteArray masked = korvex::trace::maskedFrame(GetParam().frame);
    EXPECT_EQ(masked, GetParam().expected);
    EXPECT_EQ(Packet::validate(masked), 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, TraceMask, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(TraceMaskBroken, ABadCrcStaysBadAndACutFrameIsReadNoFurtherThanItsBytes)
{
    const QByteArray bad = withBadCrc(request(item(tag::client_name, "Petrov")));
    const QByteArray masked = korvex::trace::maskedFrame(bad);
    EXPECT_EQ(Packet::validate(masked), 3);
    EXPECT_FALSE(masked.contains("Petrov"));

    // An item whose length runs past the frame is masked up to the frame's end, no further.
    QByteArray cut = request(item(tag::client_name, "Petrov"));
    cut.chop(2);
    const QByteArray maskedCut = korvex::trace::maskedFrame(cut);
    EXPECT_EQ(maskedCut.size(), cut.size());
    EXPECT_TRUE(maskedCut.contains("**"));
    EXPECT_EQ(korvex::trace::maskedFrame(QByteArray("\xEF\xBE", 2)), QByteArray("\xEF\xBE", 2));
}

// The drive's tags the import reads the buyer from are the ones the mask hides.
TEST(TraceMaskTags, TheDrivesBuyerTagsAreThoseTheImportReads)
{
    for (const korvex::document::Rule& rule : korvex::document::kDocumentRules)
        EXPECT_EQ(korvex::trace::isPersonal(rule.documentTag), korvex::trace::isPersonal(rule.deviceTag))
            << rule.documentTag;
}

}  // namespace
