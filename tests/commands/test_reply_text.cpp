// The envelope that a table-driven command writes straight from its reply's items is the one
// the base process() makes with parse(). A class derived from the command, adding nothing,
// goes the base way: its parse() could be another one.
#include <gtest/gtest.h>

#include <string>

#include "commands/device/command_get_info.h"
#include "commands/device/command_get_state.h"
#include "commands/fiscal/command_get_fd_state.h"
#include "commands/report/command_get_money.h"
#include "support/frames.h"
#include "support/log_capture.h"

using namespace testing_support;

namespace {

// Inherits the constructors and overrides nothing, so it takes the base path.
template <class C>
class Derived : public C {
public:
    using C::C;
};

template <class C>
QByteArray outputOf(const QByteArray& frame)
{
    // Each call builds a fresh command, so no state carries over from one reply to the next.
    C command("127.0.0.1", 1, QString());
    command.reply = frame;
    // Starts true, so the check that process() clears it has meaning.
    bool more = true;
    EXPECT_EQ(command.process(more), 0);
    EXPECT_FALSE(more);
    // The caller's envelope text, compared byte for byte between a class and its Derived.
    return command.output;
}

struct ReplyMaker {
    const char* command;
    QByteArray (*own)(const QByteArray& frame);
    QByteArray (*derived)(const QByteArray& frame);
};

template <class C>
constexpr ReplyMaker replyMakerOf(const char* name)
{
    // Pairs the class's own output with that of its empty Derived, for the same frame.
    return {name, &outputOf<C>, &outputOf<Derived<C>>};
}

const ReplyMaker kTableDriven[] = {
    replyMakerOf<CommandGetInfo>("get_info"),
    replyMakerOf<CommandGetState>("get_state"),
    replyMakerOf<CommandGetFdState>("get_fd_state"),
    replyMakerOf<CommandGetMoney>("get_money"),
};

// "ООО «Ромашка»" in Windows-1251, with a quotation mark and a backslash.
const QByteArray kCompany = QByteArray("\xCE\xCE\xCE \xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB \"1\" \\ 2");

struct TableReplyCase {
    const char* name;
    QByteArray frame;
};

// The replies cover no payload, a refusal, unknown and repeated tags, short and overlong numbers,
// Windows-1251 texts with quotes and a backslash, control characters, bytes that are not UTF-8, a
// cut-off last item, a bad checksum, and an all-ones extended code. For each one outputOf expects
// process() to return 0 and clear more.
const TableReplyCase kTableReplies[] = {
    {"NoPayload", acceptedReply()},
    {"RegisterRefused", replyFrame({item(8, u16(5)), item(30, u32(7))})},
    {"PayloadOfNoListedTag", dataReply(item(200, "x") + item(1000, u8(1)))},
    {"SerialAndNumbers", dataReply(item(6, "0123456789") + item(54, u8(2)) + item(4, u16(4096)) + item(15, u64(123456789012)) +
                                   item(1, u16(0x1005)) + item(2, u16(37)) + item(3, u8(0x07)) + item(24, "9999078900001234") +
                                   item(18, u32(1765540800)) + item(23, u16(3)))},
    {"RepeatedTagsLastCounts", dataReply(item(6, "first") + item(15, u64(1)) + item(6, "second") + item(15, u64(2)))},
    {"ShortAndLongNumbers", dataReply(item(15, u8(9)) + item(4, u64(0x0102030405060708)) + item(23, QByteArray()))},
    {"Cp1251TextsWithQuotes", dataReply(item(91, kCompany) + item(92, "7707083893") + item(93, kCompany))},
    {"ControlCharacterInAText", dataReply(item(6, "01234\t6789") + item(91, "A\nB"))},
    {"NotUtf8AsGiven", dataReply(item(6, QByteArray("\xFF\xFE serial")) + item(15, u64(5)))},
    {"TruncatedLastItem", dataReply(item(6, "0123456789") + QByteArray("\x0F\x00\x08\x00\x01", 5))},
    {"BadCrc", withBadCrc(dataReply(item(6, "0123456789")))},
    {"ResponseAndExtendedWithData", replyFrame({item(8, u16(3)), item(30, u32(0xFFFFFFFF)), item(9, item(15, u64(7)))})},
};

TEST(ReplyText, IsTheEnvelopeOfParse)
{
    for (const ReplyMaker& command : kTableDriven) {
        for (const TableReplyCase& reply : kTableReplies) {
            // Every command is run against every reply, and each pair is named in the failure
            // message.
            EXPECT_EQ(command.own(reply.frame), command.derived(reply.frame)) << command.command << ": " << reply.name;
        }
    }
}

TEST(ReplyText, WithTheLogOnParseWritesItsRecords)
{
    // The capture is created before the command runs, so the records it writes are caught.
    const LogCapture log;
    const QByteArray frame = dataReply(item(6, "0123456789"));
    const QByteArray output = outputOf<CommandGetInfo>(frame);
    // Exactly one record with that prefix, not one per item.
    EXPECT_EQ(log.linesStartingWith("get into begin").size(), 1u);
    // Capturing the log leaves the output the same as the derived class's.
    EXPECT_EQ(output, outputOf<Derived<CommandGetInfo>>(frame));
}

}  // namespace
