// The exchange loop of Command against a scripted loopback register: results, `sent`,
// `output`, the reply assembly from pieces, and use from a thread that Qt does not know.
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "commands/device/command_get_info.h"
#include "link/call_bounds.h"
#include "link/packet.h"
#include "support/frames.h"
#include "support/log_capture.h"
#include "support/test_peer.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// The serial item every good reply carries. The envelope below is the output it must produce, with
// its members in sorted order.
const QByteArray kSerialPayload = item(6, "0123456789");
const std::string kSerialEnvelope =
    R"({"data":{"serial":"0123456789","version":"0.0.0 lan"},"extended":0,"response":0})";

// One scripted behaviour of the peer, the time-out passed to run(), and the result and output
// run() must give back.
struct ExchangeCase {
    const char* name;
    Step step;
    quint16 timeout;
    int result;
    std::string output;  // sent is true in every row: the peer always got the whole request
};

// gtest prints a parameter through PrintTo, so a failing row is named by its name instead of its
// scripted step being dumped.
void PrintTo(const ExchangeCase& row, std::ostream* os) { *os << row.name; }

class Exchange : public testing::TestWithParam<ExchangeCase> {};

// Each row gets a fresh peer that plays a single step for a single request.
TEST_P(Exchange, GivesResultAndOutput)
{
    const ExchangeCase& row = GetParam();
    TestPeer peer;
    peer.script({row.step});
    CommandGetInfo command("127.0.0.1", peer.port(), QString());

    // Success is 0. The failures are negative: -4 when no whole reply came in time or the peer
    // hung up, -6 for a bad CRC or bytes after the frame, -7 for a wrong magic.
    EXPECT_EQ(command.run(row.timeout, 0, {}), row.result);
    // Even the failing rows expect sent, because sent records that the request went out, not that
    // a reply came back.
    EXPECT_TRUE(command.sent);
    EXPECT_EQ(command.output.toStdString(), row.output);
    // The test waits until the peer has recorded the request before counting. Exactly one request
    // means no row makes run() send again.
    ASSERT_TRUE(peer.awaitRequests(1));
    EXPECT_EQ(peer.requests().size(), 1u);
}

// The complete good reply. The rows cut it into pieces, delay it, damage it or stop part way
// through it.
const QByteArray kWhole = dataReply(kSerialPayload);

// TimeoutZeroDelayedAnswer shows that a time-out of 0 does not mean waiting without limit: a reply
// 300 ms late still gives -4. WrongMagicInPieces shows that a bad magic is still found when the
// frame arrives one byte at a time.
INSTANTIATE_TEST_SUITE_P(
    Replies, Exchange,
    testing::Values(
        ExchangeCase{"WholeReply", answer(kWhole), 2000, 0, kSerialEnvelope},
        ExchangeCase{"HeaderThenRest", answerInPieces(kWhole, {4}, 150ms), 2000, 0, kSerialEnvelope},
        // One byte cannot be told from a wrong magic yet; the rest comes within the time-out.
        ExchangeCase{"OneByteThenRest", answerInPieces(kWhole, {1}, 150ms), 2000, 0, kSerialEnvelope},
        ExchangeCase{"ManySmallPieces", answerInPieces(kWhole, {1, 2, 3, 5, 9, 20}, 30ms), 2000, 0,
                     kSerialEnvelope},
        ExchangeCase{"ResponseOnly", answer(replyFrame({item(8, u16(5))})), 2000, 0,
                     R"({"extended":0,"response":5})"},
        ExchangeCase{"EmptyBody", answer(replyFrame({})), 2000, 0, R"({"extended":0,"response":0})"},
        ExchangeCase{"EmptyItem9", answer(replyFrame({item(8, u16(0)), item(30, u32(0)), item(9, "")})), 2000,
                     0, R"({"extended":0,"response":0})"},
        ExchangeCase{"ExtendedPassedOn", answer(replyFrame({item(8, u16(3)), item(30, u32(0x01020304))})), 2000,
                     0, R"({"extended":16909060,"response":3})"},
        // Nothing in the reply is compared with the request.
        ExchangeCase{"OtherCommandAndSerial",
                     answer(replyFrame({item(7, u16(99)), item(6, "other"), item(8, u16(0))})), 2000, 0,
                     R"({"extended":0,"response":0})"},
        ExchangeCase{"NeverAnswers", noAnswer(), 200, -4, ""},
        ExchangeCase{"TimeoutZeroDelayedAnswer", answerAfter(300ms, kWhole), 0, -4, ""},
        ExchangeCase{"HeaderOnlyThenSilence", answer(kWhole.left(4)), 200, -4, ""},
        ExchangeCase{"HangsUpBeforeAnyByte", hangUp(), 2000, -4, ""},
        ExchangeCase{"HangsUpInsideFrame", hangUp(kWhole.left(10)), 2000, -4, ""},
        ExchangeCase{"DamagedCrc", answer(withBadCrc(kWhole)), 2000, -6, ""},
        ExchangeCase{"BytesAfterFrame", answer(kWhole + QByteArray(1, '\0')), 2000, -6, ""},
        ExchangeCase{"WrongMagic", answer(withMagic(kWhole, 0x1234)), 2000, -7, ""},
        ExchangeCase{"WrongMagicInPieces", answerInPieces(withMagic(kWhole, 0xBE00), {1}, 100ms), 2000, -7, ""}),
    [](const testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

// Every byte comes just inside the per-wait time-out, so only the frame's own deadline
// (3 x 200 + 2000 ms) ends the wait; run() and query() alike, and the register is asked again.
TEST(ExchangeDeadline, ADrippedReplyEndsWithMinus4AtItsDeadline)
{
    // The pieces come 150 ms apart, so each one arrives inside this 200 ms wait.
    constexpr quint16 kTimeout = 200;
    // There is a cut after every byte, so each byte comes on its own, 150 ms after the one before
    // it.
    const auto dripped = [] {
        std::vector<int> cuts;
        for (int at = 1; at < kWhole.size(); ++at)
            cuts.push_back(at);
        return answerInPieces(kWhole, cuts, 150ms);  // about 6 s for the whole frame
    };
    // By the formula in the comment above, replyDeadline(200) is 3 x 200 + 2000 = 2600 ms. Each
    // call must therefore end within 3.6 s, well before the drip would finish.
    const auto bound = korvex::bounds::replyDeadline(kTimeout) + 1s;  // slack for a loaded machine
    TestPeer peer;
    // The steps are used in order: the first by run(), the second by query(), and the whole answer
    // by the fresh command further down.
    peer.script({dripped(), dripped(), answer(kWhole)});
    CommandGetInfo command("127.0.0.1", peer.port(), QString());

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(command.run(kTimeout, 0, {}), korvex3::kNoReply);
    EXPECT_LE(std::chrono::steady_clock::now() - start, bound);
    // A failed exchange leaves output empty rather than holding a partial envelope.
    EXPECT_TRUE(command.output.isEmpty());

    start = std::chrono::steady_clock::now();
    // query() sends a frame built by the test instead of one built by the command.
    EXPECT_EQ(command.query(kTimeout, Packet::make(1, QString(), {})), korvex3::kNoReply);
    EXPECT_LE(std::chrono::steady_clock::now() - start, bound);

    // A new command on the same peer gets the whole third answer, so the abandoned drips do not
    // spoil the exchange after them.
    CommandGetInfo next("127.0.0.1", peer.port(), QString());
    EXPECT_EQ(next.run(kTimeout, 0, {}), korvex3::kOk);
    EXPECT_EQ(next.output.toStdString(), kSerialEnvelope);
}

TEST(ExchangeConnect, NothingListeningGivesMinus2WithoutSending)
{
    // A loopback port with nothing listening on it, so the connection itself fails.
    const quint16 port = closedLoopbackPort();
    CommandGetInfo command("127.0.0.1", port, QString());
    // -2 is the connect failure. sent stays false because no request bytes ever went out.
    EXPECT_EQ(command.run(1000, 0, {}), -2);
    EXPECT_FALSE(command.sent);
    EXPECT_TRUE(command.output.isEmpty());

    // query() reports the same connect failure and likewise sends nothing.
    EXPECT_EQ(command.query(1000, Packet::make(1, QString(), {})), -2);
    EXPECT_FALSE(command.sent);
    EXPECT_TRUE(command.output.isEmpty());
}

TEST(ExchangeLog, OneReadLinePerPiece)
{
    LogCapture log;
    TestPeer peer;
    // The reply comes in two pieces: 4 bytes, then the rest 150 ms later.
    peer.script({answerInPieces(kWhole, {4}, 150ms)});
    CommandGetInfo command("127.0.0.1", peer.port(), QString());
    ASSERT_EQ(command.run(2000, 0, {}), 0);

    // Each read logs its own line with its byte count, first 4 and then the rest of the frame.
    const std::vector<std::string> expected{"read 4 bytes", "read " + std::to_string(kWhole.size() - 4) + " bytes"};
    EXPECT_EQ(log.linesStartingWith("read "), expected);
    // The 22-byte request goes out in a single write, logged as a single line.
    EXPECT_EQ(log.linesStartingWith("sent "), std::vector<std::string>{"sent 22 bytes"});
}

// The reply frame is taken apart once per exchange: its items appear once in the log, whether
// the frame came by run() or by query().
TEST(ExchangeLog, EachReplyItemOnce)
{
    // Two answers: one for run() and one for query() on the same command object.
    TestPeer peer;
    peer.script({answer(kWhole), answer(kWhole)});
    CommandGetInfo command("127.0.0.1", peer.port(), QString());
    // A new LogCapture on each pass, so the counts cover one exchange only.
    for (const bool byQuery : {false, true}) {
        SCOPED_TRACE(byQuery ? "query" : "run");
        LogCapture log;
        ASSERT_EQ(byQuery ? command.query(2000, Packet::make(1, QString(), {})) : command.run(2000, 0, {}), 0);
        // Each of these prefixes must appear exactly once. Decoding the reply a second time would
        // log it twice.
        for (const char* item : {"response\t", "extended\t", "body\t", "serial\t"})
            EXPECT_EQ(log.linesStartingWith(item).size(), 1u) << item;
    }
}

TEST(ExchangeQuery, SameOutputAsRunAndReplyUntouched)
{
    TestPeer peer;
    peer.script({answer(kWhole), answer(kWhole)});
    CommandGetInfo byRun("127.0.0.1", peer.port(), QString());
    ASSERT_EQ(byRun.run(2000, 0, {}), 0);

    const QByteArray frame = Packet::make(1, QString(), {});
    CommandGetInfo byQuery("127.0.0.1", peer.port(), QString());
    // A marker value, to show that query() does not write reply.
    byQuery.reply = "untouched";
    ASSERT_EQ(byQuery.query(2000, frame), 0);

    EXPECT_EQ(byQuery.output, byRun.output);
    EXPECT_TRUE(byQuery.sent);
    EXPECT_EQ(byQuery.reply, QByteArray("untouched"));
    ASSERT_EQ(peer.requests().size(), 2u);
    // The peer received exactly the frame passed to query(), unchanged.
    EXPECT_EQ(peer.requests()[1].frame, frame);
    // Each exchange uses its own connection.
    EXPECT_NE(peer.requests()[0].connection, peer.requests()[1].connection);
}

TEST(ExchangeQuery, FailuresAfterSendingKeepSent)
{
    TestPeer peer;
    // Three failures in order, one for each query() in the loop below.
    peer.script({noAnswer(), answer(withBadCrc(kWhole)), answer(withMagic(kWhole, 0))});
    CommandGetInfo command("127.0.0.1", peer.port(), QString());
    const QByteArray frame = Packet::make(1, QString(), {});
    // In order: -4 for no answer within 200 ms, -6 for a bad CRC, -7 for a magic of 0.
    for (const int expected : {-4, -6, -7}) {
        EXPECT_EQ(command.query(200, frame), expected);
        // sent stays true after each failure, because the request was written before the reply
        // went wrong.
        EXPECT_TRUE(command.sent);
        EXPECT_TRUE(command.output.isEmpty());
    }
}

TEST(ExchangeText, InvalidUtf8BecomesReplacementCharacter)
{
    TestPeer peer;
    // The last two serial bytes are not valid UTF-8.
    peer.script({answer(dataReply(item(6, QByteArray("AB\xFF\xFE", 4))))});
    CommandGetInfo command("127.0.0.1", peer.port(), QString());
    ASSERT_EQ(command.run(2000, 0, {}), 0);

    const Json envelope = Json::parse(command.output.toStdString());
    // Each invalid byte becomes U+FFFD, which is EF BF BD in UTF-8, so there are two replacements
    // after "AB".
    EXPECT_EQ(envelope["data"]["serial"], "AB\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Everything fd 2 receives while the object lives.
class StderrCapture {
public:
    // The temporary file takes over fd 2. saved_ keeps a duplicate of the real stderr so that
    // finish() can put it back. Flushing first keeps text already buffered out of the capture.
    StderrCapture() : file_(std::tmpfile()), saved_(::dup(2))
    {
        std::fflush(stderr);
        ::dup2(::fileno(file_), 2);
    }
    // Only the file is closed here. fd 2 is put back by finish(), which the test calls before the
    // object goes away.
    ~StderrCapture() { std::fclose(file_); }

    // Flushes so pending stderr text reaches the file, points fd 2 back at the saved stderr, then
    // reads the whole file from its start.
    std::string finish()
    {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += char(c);
        return text;
    }

private:
    // Temporary file that receives everything written to fd 2.
    std::FILE* file_;
    // Duplicate of the original fd 2, closed once finish() has restored it.
    int saved_;
};

// Host programs call from threads Qt never saw, often without a QCoreApplication; a name
// (not only an address) must resolve there too.
TEST(ExchangeThreads, PlainThreadWithoutQtApplicationWritesNoWarnings)
{
    TestPeer peer;
    // One answer per host. The first comes in pieces, so waiting for a second piece also happens
    // on the plain thread.
    peer.script({answerInPieces(kWhole, {4}, 50ms), answer(kWhole)});
    // Filled on the thread and read only after join(), which orders the writes before the reads.
    std::vector<int> results;
    std::vector<std::string> outputs;
    // Capture starts before the thread does, so any warning the thread writes ends up in the file.
    StderrCapture errors;
    std::thread([&] {
        // A literal address first, then a name that must be resolved on this thread.
        for (const char* host : {"127.0.0.1", "localhost"}) {
            CommandGetInfo command(host, peer.port(), QString());
            results.push_back(command.run(2000, 0, {}));
            outputs.push_back(command.output.toStdString());
        }
    }).join();
    // Called after join(), so everything the thread wrote has been captured.
    const std::string written = errors.finish();

    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    EXPECT_EQ(outputs, (std::vector<std::string>{kSerialEnvelope, kSerialEnvelope}));
    EXPECT_EQ(written, "");
}

}  // namespace
