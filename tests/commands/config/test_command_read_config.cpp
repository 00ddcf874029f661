/*
 * Drives CommandReadConfig against a scripted TestPeer and checks how it walks the register's
 * configuration pages. Each request names one page. Each reply may carry a chunk of bytes in item
 * 12 and the next page in item 11. The chunks are joined and handed out as Base64 under "config".
 * The fixture's read() runs a command against the fixture's peer, and pagesAskedFor() then decodes
 * what that peer recorded. Tests with several cases make a fresh peer and command per case so
 * their recorded requests never mix.
 */
#include <gtest/gtest.h>

#include "commands/config/command_read_config.h"
#include "support/frames.h"
#include "support/hex.h"
#include "support/test_peer.h"

using namespace testing_support;

namespace {

// The duration test below ends through the command's own transfer duration, well before this
// bound.
constexpr quint16 kTimeout = 10000;  // generous: only a hang bound

class ReadConfig : public ::testing::Test {
protected:
    // Replaces any earlier command, so command->output always belongs to this run, and returns
    // run()'s code, which is 0 when the walk ends normally.
    int read(quint16 firstPage = 1)
    {
        command = std::make_unique<CommandReadConfig>("127.0.0.1", peer.port(), QString(), firstPage);
        return command->run(kTimeout, 9, "ignored");
    }
    // The page each request asked for.
    std::vector<std::uint64_t> pagesAskedFor() const
    {
        std::vector<std::uint64_t> pages;
        for (const Request& r : peer.requests()) {
            // Each request must use command 7 and carry a 6-byte payload: a 4-byte item header
            // plus the 2-byte page start, with no task item.
            EXPECT_EQ(commandOf(r.frame), 7);
            const QByteArray payload = payloadOf(r.frame);
            EXPECT_EQ(payload.size(), 6) << "page_start alone, no task item";
            // value_or keeps a request without item 11 from throwing, so it shows up as a wrong
            // page number instead.
            pages.push_back(numberOf(itemOf(payload, 11).value_or(QByteArray())));
        }
        return pages;
    }

    TestPeer peer;
    std::unique_ptr<CommandReadConfig> command;
};

TEST_F(ReadConfig, FollowsTheNamedPagesUntilTheLast)
{
    // Page 1 names page 2, page 2 names page 3, and page 3 names none, so exactly three requests
    // go out. Item order inside a reply does not matter.
    peer.script({answer(dataReply(item(11, u16(2)) + item(12, "AB"))),
                 answer(dataReply(item(12, "CD") + item(11, u16(3)))),
                 answer(dataReply(item(12, "E")))});
    ASSERT_EQ(read(1), 0);
    EXPECT_EQ(pagesAskedFor(), (std::vector<std::uint64_t>{1, 2, 3}));
    // The chunks AB, CD and E are joined in request order before encoding.
    EXPECT_EQ(command->output.toStdString(), R"({"config":")" + QByteArray("ABCDE").toBase64().toStdString() + "\"}");
}

TEST_F(ReadConfig, EndsOnAReplyWithoutBodyOrNextPage)
{
    struct Case {
        const char* what;
        std::vector<Step> script;
        const char* output;
        std::size_t requests;
    };
    // A reply with only a result item ends the walk with an empty config. A next page of 0 ends it
    // after chunk A, whose Base64 is QQ==. A reply naming page 4 without any bytes still leads to
    // a second request.
    const Case cases[] = {
        {"first reply without body", {answer(replyFrame({item(8, u16(0))}))}, R"({"config":""})", 1},
        {"next page 0", {answer(dataReply(item(12, "A") + item(11, u16(0))))}, R"({"config":"QQ=="})", 1},
        {"page without binary, then none", {answer(dataReply(item(11, u16(4)))), answer(replyFrame({item(8, u16(0))}))},
         R"({"config":""})", 2},
    };
    for (const Case& c : cases) {
        TestPeer own;
        own.script(c.script);
        // Starts from page 0; these cases count requests and do not check which pages were asked
        // for.
        CommandReadConfig config("127.0.0.1", own.port(), QString(), 0);
        EXPECT_EQ(config.run(kTimeout, 0, {}), 0) << c.what;
        EXPECT_EQ(config.output.toStdString(), c.output) << c.what;
        EXPECT_EQ(own.requests().size(), c.requests) << c.what;
    }
}

TEST_F(ReadConfig, FourByteNextPageContinuesWithItsLow16Bits)
{
    // The four bytes read little-endian as 0x00010002, and only the low 16 bits, 2, become the
    // next page.
    peer.script({answer(dataReply(item(11, hex("02 00 01 00")) + item(12, "A"))), answer(dataReply(item(12, "B")))});
    ASSERT_EQ(read(7), 0);
    EXPECT_EQ(pagesAskedFor(), (std::vector<std::uint64_t>{7, 2}));
}

TEST_F(ReadConfig, ARefusalIsHandedOutAsTheRegistersVerdict)
{
    // The second reply carries result 4, extended code 17 and an embedded chunk B. The output is
    // that result pair alone, chunk A is dropped, and run() still returns 0.
    peer.script({answer(dataReply(item(11, u16(2)) + item(12, "A"))),
                 answer(replyFrame({item(8, u16(4)), item(30, u32(17)), item(9, item(12, "B"))}))});
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(command->output.toStdString(), R"({"extended":17,"response":4})");
}

TEST_F(ReadConfig, ARegisterThatNeverNamesTheLastPageBreaksTheLimits)
{
    struct Case {
        const char* what;
        QByteArray body;
        std::size_t requests;
    };
    // Pages that add no bytes end the walk one request past kMaxIdleCycles. Pages that add a byte
    // each keep going until kMaxPages requests. Both cases return kReplyOverLimit with empty
    // output.
    const std::size_t idle = std::size_t(CommandReadConfig::kMaxIdleCycles) + 1;
    const Case cases[] = {
        {"pages without binary", item(11, u16(2)), idle},
        {"pages with empty binary", item(11, u16(2)) + item(12, QByteArray()), idle},
        {"a byte per page, more pages than a configuration has", item(11, u16(2)) + item(12, "A"),
         std::size_t(CommandReadConfig::kMaxPages)},
    };
    for (const Case& c : cases) {
        TestPeer own;
        const QByteArray reply = dataReply(c.body);
        // Every request gets the same reply naming page 2, so the walk never reaches a last page
        // on its own.
        own.answerEach([reply](const QByteArray&) { return answer(reply); });
        CommandReadConfig config("127.0.0.1", own.port(), QString(), 1);
        EXPECT_EQ(config.run(kTimeout, 0, {}), korvex3::kReplyOverLimit) << c.what;
        EXPECT_TRUE(config.output.isEmpty()) << c.what;
        EXPECT_EQ(own.requests().size(), c.requests) << c.what;
    }
}

// Pages that each come well within the time-out, for longer than the transfer may run.
TEST(ReadConfigBounds, ATransferPastItsDurationEndsWithMinus4)
{
    TestPeer peer;
    peer.answerEach([](const QByteArray&) {
        return answerAfter(std::chrono::milliseconds(20), dataReply(item(11, u16(2)) + item(12, "A")));
    });
    CommandReadConfig config("127.0.0.1", peer.port(), QString(), 1);
    // At 20 ms a page, 300 ms runs out after about 15 pages, far below kMaxPages.
    config.transfer.duration = std::chrono::milliseconds(300);
    EXPECT_EQ(config.run(kTimeout, 0, {}), korvex3::kNoReply);
    EXPECT_TRUE(config.output.isEmpty());
    // Staying under kMaxPages shows that the duration limit ended the transfer, not the page
    // limit.
    EXPECT_LT(peer.requests().size(), std::size_t(CommandReadConfig::kMaxPages));
}

}  // namespace
