/*
 * Drives CommandImport against a scripted TestPeer that answers for the register. Each reply frame
 * carries a response code, an extended code and an optional piece of the stored document. The
 * command keeps asking for pieces until a reply with code 5 comes, then composes the gathered
 * bytes into JSON. The tests check the command codes sent, the gathered buffer and the output, and
 * that a refusal hands back only its codes. They also check that bad input is refused before
 * anything is sent, and that limits end a transfer the register never finishes. Last, the exported
 * import functions run through a handle opened on a peer of the same kind.
 */
#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

#include "import/command_import.h"
#include "korvex3/korvex3.h"
#include "link/call_bounds.h"
#include "support/frames.h"
#include "support/hex.h"
#include "support/test_peer.h"

using namespace testing_support;

namespace {

constexpr quint16 kTimeout = 10000;  // generous: only a hang bound

// Builds one reply frame: tag 8 holds the response code, tag 30 the extended code and tag 9 the
// piece. Tag 9 is left out when the body is empty, so a reply can carry no piece at all.
QByteArray piece(std::uint16_t response, const QByteArray& body, std::uint32_t extended = 0)
{
    if (body.isEmpty())
        return replyFrame({item(8, u16(response)), item(30, u32(extended))});
    return replyFrame({item(8, u16(response)), item(30, u32(extended)), item(9, body)});
}

class ImportRun : public ::testing::Test {
protected:
    // Makes a new CommandImport against the fixture's peer on each call, so the peer's request log
    // covers every run in one test. The escaped flag selects the escaped text form of the output.
    int run(const QByteArray& input, bool escaped = false)
    {
        command = std::make_unique<CommandImport>("127.0.0.1", peer.port(), QString(), escaped);
        return command->run(kTimeout, 0, input);
    }
    // Gives the command code of each request the peer received, in the order they came.
    std::vector<int> codes() const
    {
        std::vector<int> result;
        for (const Request& r : peer.requests())
            result.push_back(commandOf(r.frame));
        return result;
    }

    TestPeer peer;
    std::unique_ptr<CommandImport> command;
};

TEST_F(ImportRun, PiecesAreGatheredUntilTheLastOneAndComposed)
{
    const QByteArray doc = storedDocument(3, item(1038, u32(12)) + item(1020, hex("E8 03")));
    const int cut = 7;  // inside the first item: pieces need not follow item boundaries
    // The first reply ends inside an item, the second carries nothing and the third, with code 5,
    // carries the rest. The command must keep asking through the empty piece.
    peer.script({answer(piece(0, doc.left(cut))), answer(piece(0, {})), answer(piece(5, doc.mid(cut)))});

    ASSERT_EQ(run(""), 0);
    // Each reply gets one request: 404 first, then 405 for every further piece.
    EXPECT_EQ(codes(), (std::vector<int>{404, 405, 405}));
    const auto requests = peer.requests();
    // With empty input the first request still names document 0 in tag 20, and later requests
    // carry no payload.
    EXPECT_EQ(toHex(payloadOf(requests[0].frame)), toHex(item(20, u32(0))));
    EXPECT_TRUE(payloadOf(requests[1].frame).isEmpty());
    // Every request goes over the same connection, numbered 0.
    for (const Request& r : requests)
        EXPECT_EQ(r.connection, 0);
    EXPECT_EQ(command->documentBuffer, doc);
    // The bytes E8 03 (1000) become check_total 100000, and list is null because the document has
    // no positions.
    EXPECT_EQ(command->output.toStdString(),
              R"({"data":{"check_total":100000,"fd_doc_type":3,"list":null,"shift_id":12},"extended":0,"response":0})");
}

TEST_F(ImportRun, ASingleLastPieceIsComposedAtOnce)
{
    peer.script({answer(piece(5, storedDocument(2, item(1054, hex("01")))))});
    // fd_doc_id from the input becomes tag 20 of the single request.
    ASSERT_EQ(run(R"({"fd_doc_id":42})"), 0);
    EXPECT_EQ(codes(), std::vector<int>{404});
    EXPECT_EQ(toHex(payloadOf(peer.requests()[0].frame)), toHex(item(20, u32(42))));
    EXPECT_EQ(command->output.toStdString(),
              R"({"data":{"doc_kind":1,"fd_doc_type":2,"list":null},"extended":0,"response":0})");
}

TEST_F(ImportRun, TheRegistersVerdictIsHandedOutWithoutData)
{
    struct Case {
        const char* what;
        std::vector<Step> script;
        const char* output;
    };
    // In every case the output holds only response and extended from the final reply, with no data
    // member. This holds even when a piece came earlier or the refusing reply carried a body.
    const Case cases[] = {
        {"last piece before any data", {answer(piece(5, {}, 7))}, R"({"extended":7,"response":5})"},
        {"refusal at once", {answer(piece(2, item(1038, u32(1)), 9))}, R"({"extended":9,"response":2})"},
        {"refusal after a piece", {answer(piece(0, hex("03 00"))), answer(piece(4, {}, 1))},
         R"({"extended":1,"response":4})"},
    };
    for (const Case& c : cases) {
        // A peer of its own for each case keeps each script and request log apart.
        TestPeer own;
        own.script(c.script);
        CommandImport import("127.0.0.1", own.port(), QString(), false);
        EXPECT_EQ(import.run(kTimeout, 0, "{}"), 0) << c.what;
        EXPECT_EQ(import.output.toStdString(), c.output) << c.what;
    }
}

TEST_F(ImportRun, InputThatIsNullOrNotJsonIsRefusedWithoutSending)
{
    // Literal null, cut JSON, a bare word and a lone space all fail before any connection: the
    // result is kInvalidFields, output stays empty and sent stays false.
    for (const char* input : {"null", "{\"fd_doc_id\":", "abc", " "}) {
        EXPECT_EQ(run(input), korvex3::kInvalidFields) << input;
        EXPECT_TRUE(command->output.isEmpty()) << input;
        EXPECT_FALSE(command->sent) << input;
    }
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(ImportRun, ARegisterThatNeverEndsTheTransferBreaksTheLimits)
{
    struct Case {
        const char* what;
        QByteArray body;
        std::size_t maxRequests;
    };
    // Every reply is a continuing piece, and the expected request count shows which limit stops
    // the run. The counts are kMaxIdleCycles empty pieces plus one, enough 1000-byte pieces to
    // pass kMaxDocumentSize, or kMaxTransferCycles one-byte pieces.
    const Case cases[] = {
        {"pieces without bytes", {}, std::size_t(CommandImport::kMaxIdleCycles) + 1},
        {"pieces past the largest document", QByteArray(1000, 'x'),
         std::size_t(CommandImport::kMaxDocumentSize) / 1000 + 1},
        {"a byte a piece, more pieces than a transfer may take", "x",
         std::size_t(korvex::bounds::kMaxTransferCycles)},
    };
    for (const Case& c : cases) {
        TestPeer own;
        const QByteArray reply = piece(0, c.body);
        own.answerEach([reply](const QByteArray&) { return answer(reply); });
        CommandImport import("127.0.0.1", own.port(), QString(), false);
        // Whichever limit trips, the result is kReplyOverLimit and nothing is composed.
        EXPECT_EQ(import.run(kTimeout, 0, {}), korvex3::kReplyOverLimit) << c.what;
        EXPECT_TRUE(import.output.isEmpty()) << c.what;
        EXPECT_EQ(own.requests().size(), c.maxRequests) << c.what;
    }
}

// Empty pieces just short of the idle limit, then one byte, again and again: only the count of
// all cycles ends it.
TEST_F(ImportRun, IdleRunsBrokenBySingleBytesEndAtTheCycleBound)
{
    std::atomic<int> replies{0};
    peer.answerEach([&replies](const QByteArray&) {
        // Every (kMaxIdleCycles + 1)th reply carries a byte, which breaks the idle run just before
        // it reaches its limit. Only the total cycle bound can then end the transfer.
        const bool withByte = ++replies % (CommandImport::kMaxIdleCycles + 1) == 0;
        return answer(piece(0, withByte ? QByteArray("x") : QByteArray()));
    });
    EXPECT_EQ(run(""), korvex3::kReplyOverLimit);
    EXPECT_EQ(peer.requests().size(), std::size_t(korvex::bounds::kMaxTransferCycles));
    EXPECT_TRUE(command->output.isEmpty());
}

// Pieces that each come well within the time-out, for longer than the transfer may run.
TEST_F(ImportRun, ATransferPastItsDurationEndsWithMinus4)
{
    // Each reply arrives 20 ms after its request, far inside kTimeout. The 300 ms duration set on
    // the transfer still ends the run with kNoReply before the cycle bound is reached.
    peer.answerEach([](const QByteArray&) { return answerAfter(std::chrono::milliseconds(20), piece(0, "x")); });
    CommandImport import("127.0.0.1", peer.port(), QString(), false);
    import.transfer.duration = std::chrono::milliseconds(300);
    EXPECT_EQ(import.run(kTimeout, 0, {}), korvex3::kNoReply);
    EXPECT_TRUE(import.output.isEmpty());
    EXPECT_LT(peer.requests().size(), std::size_t(korvex::bounds::kMaxTransferCycles));
}

// The exported functions: one document with three positions, in both text forms.
class ImportFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The open is answered with one data reply, and the tests go on only if it yields a
        // positive handle.
        peer.script({answer(dataReply(item(6, "0000000000000001")))});
        const char* out = nullptr;
        handle = korvex3_open(peer.address().c_str(), kTimeout, out);
        ASSERT_GT(handle, 0);
        // Three positions under tag 1059: two carry a name, quantity and tax id, and the third a
        // price and tax id. The expected lists show them in reverse order.
        const QByteArray positions =
            item(1059, item(1030, hex("90 AE A3 A0")) + item(1023, hex("03 DC 05")) + item(1199, hex("01"))) +
            item(1059, item(1030, hex("41")) + item(1023, hex("06 87 D6 12")) + item(1199, hex("06"))) +
            item(1059, item(1079, hex("E8 03")) + item(1199, hex("03")));
        // The import's reply, a single last piece, is scripted only after the open has been
        // answered.
        peer.script({answer(piece(5, storedDocument(3, positions)))});
    }
    void TearDown() override { korvex3_close(handle); }

    // Runs one exported import function on the open handle with empty-object input. It returns
    // data.list from the JSON written to out, or null JSON when out stays null.
    Json import(int (*function)(int, korvex3_u16, const char*, const char*&))
    {
        const char* out = nullptr;
        EXPECT_EQ(function(handle, kTimeout, "{}", out), 0);
        return out ? Json::parse(out)["data"]["list"] : Json();
    }

    TestPeer peer;
    int handle = 0;
};

TEST_F(ImportFunctions, PositionsInUtf8)
{
    const Json list = import(korvex3_import_doc);
    EXPECT_EQ(list, Json::parse(R"([{"price":100000,"tax_id":5},
                                    {"name":"A","quant":12345,"tax_id":1},
                                    {"name":"Рога","quant":15000,"tax_id":3}])"));
}

TEST_F(ImportFunctions, PositionsWithEscapedTexts)
{
    const Json list = import(korvex3_import_doc2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]["name"], "\\u0041");
    EXPECT_EQ(list[2]["name"], "\\u0420\\u043e\\u0433\\u0430");
}

TEST(ImportFunctionsHandle, UnknownHandleLeavesOutUntouched)
{
    // A handle of 0 or a negative handle gives kNoHandle from both functions, and out is never
    // written.
    const char* out = "untouched";
    EXPECT_EQ(korvex3_import_doc(0, kTimeout, "{}", out), korvex3::kNoHandle);
    EXPECT_EQ(korvex3_import_doc2(-5, kTimeout, "{}", out), korvex3::kNoHandle);
    EXPECT_STREQ(out, "untouched");
}

}  // namespace
