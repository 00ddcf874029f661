// A traced frame decoded for people and tools: the command, a reply's verdict in words, each
// payload item by the device's tag table (numbers, dates, texts from their code page, nested
// blocks, bytes of unknown tags), and a frame that is not intact said to be so.
#include <gtest/gtest.h>

#include <QTextCodec>

#include "link/frame_json.h"
#include "support/frames.h"

namespace {

using namespace testing_support;

// A request frame: the command as item 7 and the payload wrapped in item 9, with frameOf adding
// the framing around them.
QByteArray request(std::uint16_t command, const QByteArray& payload)
{
    return frameOf(item(7, u16(command)) + item(9, payload));
}

// Turns UTF-8 source text into the bytes of the named code page, as the register would carry it.
QByteArray encoded(const char* codec, const char* text)
{
    return QTextCodec::codecForName(codec)->fromUnicode(QString::fromUtf8(text));
}

// A block nested deeper than any document holds: shown as bytes below some depth.
QByteArray nestedBlocks(int depth)
{
    // The innermost item is a 13, and each pass wraps the block in item 21, so depth 40 gives 40
    // levels of item 21.
    QByteArray block = item(13, u16(7));
    for (int i = 0; i < depth; ++i)
        block = item(21, block);
    return block;
}

// reply tells frameJson to read the frame as a reply, which adds the response and extended codes
// and their words.
struct Row {
    const char* name;
    QByteArray frame;
    bool reply;
    const char* expected;  // the whole JSON
};

class FrameJson : public testing::TestWithParam<Row> {};

TEST_P(FrameJson, DecodesTheFrameAsWritten)
{
    // Compares parsed JSON values, so member order and white space in the expected text do not
    // matter.
    const Json decoded = korvex::frameJson(GetParam().frame, GetParam().reply);
    EXPECT_EQ(decoded, Json::parse(GetParam().expected)) << decoded.dump();
}

// Reused by the three damaged rows below.
const QByteArray kOpenShift = request(205, item(53, u32(1)) + item(50, encoded("Windows-1251", "Иванова")));

// A frame that is not intact gives intact false, command 0, the reason in why, and no items.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameJson,
    testing::Values(
        Row{"RequestWithNumberAndCp1251Text", kOpenShift, false,
            R"({"intact":true,"command":205,"items":[{"tag":53,"name":"task_id","number":1},
                {"tag":50,"name":"user_name","text":"Иванова"}]})"},
        Row{"Utf8TextStaysAsItIs", request(205, item(50, "Иванова")), false,
            R"({"intact":true,"command":205,"items":[{"tag":50,"name":"user_name","text":"Иванова"}]})"},
        Row{"ReplyWithVerdictInWords", replyFrame({item(8, u16(10)), item(30, u32(0))}), true,
            R"({"intact":true,"command":0,"response":10,"extended":0,
                "response_words":"a receipt command outside the emulation mode: enter the emulation mode and open a shift",
                "extended_words":"none","items":[]})"},
        Row{"DateAlsoAsDate", dataReply(item(18, u32(1797171600))), true,
            R"({"intact":true,"command":0,"response":0,"extended":0,
                "response_words":"accepted, or the task has finished","extended_words":"none",
                "items":[{"tag":18,"name":"fd_last_date","number":1797171600,"date":"2026-12-13 14:20:00 UTC"}]})"},
        Row{"DriveTagsTextsAreCp866AndUnknownBytesHex",
            request(7, item(21, item(1048, encoded("CP866", "Ромашка")) + item(999, QByteArray("\x01\x02", 2)))),
            false,
            R"({"intact":true,"command":7,"items":[{"tag":21,"name":"fd_doc_data","items":[
                {"tag":1048,"text":"Ромашка"},{"tag":999,"hex":"0102"}]}]})"},
        Row{"BadCrc", withBadCrc(kOpenShift), false,
            R"({"intact":false,"command":0,"why":"its CRC does not match","items":[]})"},
        Row{"BadMagic", withMagic(kOpenShift, 0x1234), false,
            R"({"intact":false,"command":0,"why":"it does not start with EF BE","items":[]})"},
        Row{"CutShort", kOpenShift.left(12), false,
            R"({"intact":false,"command":0,"why":"it is cut short","items":[]})"}),
    [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

TEST(FrameJsonDepth, BlocksNestedPastTheLimitAreShownAsBytes)
{
    // Forty levels of nesting around the innermost item.
    const Json decoded = korvex::frameJson(request(7, nestedBlocks(40)), false);
    Json level = decoded["items"][0];
    int depth = 0;
    // Walks down through the first item of each level, counting the levels that still hold items.
    while (level.contains("items")) {
        level = level["items"][0];
        ++depth;
    }
    // Decoding stopped above the 40th level, and the deepest level shown holds the raw bytes as
    // hex.
    EXPECT_LT(depth, 40);
    EXPECT_TRUE(level.contains("hex")) << level.dump();
}

}  // namespace
