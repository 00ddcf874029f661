// Every way a register can fail a reply, from the simulator's fault options and from the
// scripted peer: the call gives its documented code within a bound that only catches a hang,
// and the next call on the same handle, to the now healthy register, succeeds.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "endurance/calls.h"
#include "endurance/fault_table.h"
#include "endurance/faulty_server.h"
#include "korvex3/korvex3.h"
#include "sim/faults/fault_text.h"
#include "support/frames.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace endurance {
namespace {

constexpr quint16 kReadTimeout = 400;  // short, so that silence costs little
constexpr quint16 kOpenTimeout = 3000;
// The bound for single-reply cases only catches a hang: a reply that arrives 1500 ms late, against
// the 400 ms read time-out, ends well inside it.
constexpr milliseconds kReplyBound = 5s;
// For calls that go through many pieces or status polls before giving up. Endless transfers must
// end in kReplyOverLimit, and endless statuses in kNoReply, within this bound.
constexpr milliseconds kTransferBound = 120s;
// With 350 ms between bytes, no single read waits the full 400 ms, so the per-read time-out never
// fires.
constexpr milliseconds kDripPause = 350ms;  // under kReadTimeout

// One parameter row. name names the test instance, fault and cause fill the table, server builds a
// fresh register for each run, and expected and bound judge the faulty call.
struct FaultCase {
    const char* name;
    const char* fault;
    std::string cause;
    std::function<std::unique_ptr<FaultyServer>()> server;
    const Call* call;
    int expected;
    milliseconds bound;
};

// gtest prints parameters with this in test listings and failure messages. It prints only the
// name, since the std::function has no printable form.
void PrintTo(const FaultCase& row, std::ostream* os) { *os << row.name; }

// parseFault reads option as the simulator's fault text, for example "delay:1500". A bad option
// throws while the suite's values are built, before any test runs. The parsed Fault is copied into
// the factory.
FaultCase onSimulator(const char* name, const char* fault, const char* option, const Call& call, int expected,
                      milliseconds bound = kReplyBound)
{
    std::string error;
    const std::optional<korvex::sim::Fault> parsed = korvex::sim::parseFault(option, error);
    if (!parsed)
        throw std::invalid_argument(error);
    return {name, fault, std::string("simulator --fault ") + option,
            [f = *parsed] { return simulatorWith(f); }, &call, expected, bound};
}

// The factory holds its own copy of peerFault. Copies share any state the function keeps behind a
// pointer, as the counter of idleRunsBrokenByAByte does.
FaultCase onPeer(const char* name, const char* fault, const char* cause, PeerFault peerFault, const Call& call,
                 int expected, milliseconds bound = kReplyBound)
{
    return {name, fault, std::string("peer: ") + cause, [peerFault] { return peerWith(peerFault); }, &call,
            expected, bound};
}

// Every reply while armed is made from the healthy one.
PeerFault eachReply(Step (*damage)(const QByteArray& healthy))
{
    return [damage](const QByteArray& request) -> std::optional<Step> { return damage(healthyReply(request)); };
}

// Requests for these commands get `reply` while armed; the others stay healthy.
PeerFault onCommands(std::vector<std::uint16_t> commands, QByteArray reply)
{
    // The first listed command that matches gets reply. A request for any other command falls
    // through to nullopt, and so to the healthy answer.
    return [commands, reply](const QByteArray& request) -> std::optional<Step> {
        for (const std::uint16_t command : commands)
            if (commandOf(request) == command)
                return answer(reply);
        return std::nullopt;
    };
}

Step byteByByte(const QByteArray& frame)
{
    // A cut after every byte: a 10-byte frame gets cuts 1 to 9 and goes out as 10 one-byte pieces,
    // 2 ms apart.
    std::vector<int> cuts;
    for (int at = 1; at < frame.size(); ++at)
        cuts.push_back(at);
    return answerInPieces(frame, cuts, 2ms);
}

QByteArray status(std::uint16_t response, std::uint32_t extended)
{
    return replyFrame({item(8, u16(response)), item(30, u32(extended))});
}

// Every byte just inside the read time-out: only the frame's own deadline ends the wait.
Step dripped(const QByteArray& frame)
{
    // For an n-byte frame, the last byte comes about (n − 1) × 350 ms after the first. For 20
    // bytes that is 6650 ms, past kReplyBound.
    Step step = byteByByte(frame);
    step.pause = kDripPause;
    return step;
}

// "More follows" with no byte, just short of the idle limit, then one byte, again and again.
PeerFault idleRunsBrokenByAByte()
{
    // Shared, so that every copy of the returned function counts the same replies. Replies 1 to
    // 100 are status(0, 0), reply 101 carries the one byte "x", and so on at every multiple of
    // 101.
    auto replies = std::make_shared<std::atomic<int>>(0);
    return [replies](const QByteArray& request) -> std::optional<Step> {
        if (commandOf(request) != 404 && commandOf(request) != 405)
            return std::nullopt;
        const bool withByte = ++*replies % 101 == 0;
        return answer(withByte ? replyFrame({item(8, u16(0)), item(30, u32(0)), item(9, "x")}) : status(0, 0));
    };
}

class FaultEndurance : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultEndurance, GivesItsCodeWithinItsBoundThenTheHandleWorks)
{
    const FaultCase& row = GetParam();
    // A new register for each run, so faults and counters from one case never reach another.
    const std::unique_ptr<FaultyServer> server = row.server();
    const char* out = nullptr;
    const int handle = korvex3_open(server->address().c_str(), kOpenTimeout, out);
    ASSERT_GT(handle, 0);
    // prepare runs before arm, against a healthy register.
    if (row.call->prepare)
        row.call->prepare(handle);

    server->arm();
    const auto start = std::chrono::steady_clock::now();
    // The timing covers only the faulty call. disarm follows at once, and for the simulator it
    // also clears a fault the call left unused.
    const Outcome faulty = row.call->run(handle, kReadTimeout);
    const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    server->disarm();
    // Recorded before the checks, so the table shows failing rows too.
    record({row.fault, row.cause, row.call->name, row.expected, faulty.code, took.count()});
    EXPECT_EQ(faulty.code, row.expected);
    EXPECT_LE(took.count(), row.bound.count());

    // The same handle, now talking to a healthy register, must give a whole answer, showing the
    // fault left no broken state behind.
    const Outcome next = row.call->run(handle, kReadTimeout);
    EXPECT_EQ(next.code, korvex3::kOk);
    EXPECT_TRUE(next.whole);
    EXPECT_EQ(korvex3_close(handle), korvex3::kOk);
}

using korvex3::kBadCrc;
using korvex3::kBadMagic;
using korvex3::kNoReply;
using korvex3::kOk;
using korvex3::kReplyOverLimit;

// The option strings are the simulator's fault texts, and the names become the test names. A reply
// split into pieces is still whole, hence kOk for ByteByByte.
INSTANTIATE_TEST_SUITE_P(
    Simulator, FaultEndurance,
    testing::Values(
        onSimulator("Late", "late", "delay:1500", kGetInfo, kNoReply),
        onSimulator("ByteByByte", "split byte by byte", "split:0:2", kGetInfo, kOk),
        onSimulator("BadCrc", "bad CRC", "bad-crc", kGetInfo, kBadCrc),
        onSimulator("WrongMagic", "wrong magic", "bad-magic", kGetInfo, kBadMagic),
        onSimulator("Silent", "silent", "silent", kGetInfo, kNoReply),
        onSimulator("ClosedMidFrame", "closed mid-frame", "close-mid", kGetInfo, kNoReply),
        onSimulator("ClosedBeforeAnyByte", "closed before any byte", "close", kGetInfo, kNoReply),
        onSimulator("LongerThanItsLength", "longer than its length field", "overlong", kGetInfo, kBadCrc),
        onSimulator("EndlessImport", "endless more", "endless-more", kImportDoc, kReplyOverLimit, kTransferBound),
        onSimulator("EndlessConfig", "endless more", "endless-more", kReadConfig, kReplyOverLimit, kTransferBound),
        onSimulator("StatusNeverFinishes", "status never finishes", "endless-status", kRegistrationStep, kNoReply,
                    kTransferBound),
        onSimulator("Dripped", "dripped past the reply deadline", "split:0:350", kGetInfo, kNoReply),
        onSimulator("RegistrationNeverFinishes", "status never finishes", "endless-status", kRegistrationSequence,
                    kNoReply, kTransferBound)),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The same faults made by hand on the scripted peer, under the same fault labels so both sources
// line up in the table, plus two drip cases only the peer makes. LongerThanItsLength sends a frame
// twice in one write. ClosedMidFrame sends the first half of the frame, for example 15 of 30
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Peer, FaultEndurance,
    testing::Values(
        onPeer("Late", "late", "answer after 1500 ms",
               eachReply([](const QByteArray& f) { return answerAfter(1500ms, f); }), kGetInfo, kNoReply),
        onPeer("ByteByByte", "split byte by byte", "a byte every 2 ms", eachReply(byteByByte), kGetInfo, kOk),
        onPeer("BadCrc", "bad CRC", "last CRC byte flipped",
               eachReply([](const QByteArray& f) { return answer(withBadCrc(f)); }), kGetInfo, kBadCrc),
        onPeer("WrongMagic", "wrong magic", "magic 34 12, CRC matching",
               eachReply([](const QByteArray& f) { return answer(withMagic(f, 0x1234)); }), kGetInfo, kBadMagic),
        onPeer("Silent", "silent", "no answer, connection open", eachReply([](const QByteArray&) { return noAnswer(); }),
               kGetInfo, kNoReply),
        onPeer("ClosedMidFrame", "closed mid-frame", "half the frame, then hang-up",
               eachReply([](const QByteArray& f) { return hangUp(f.left(f.size() / 2)); }), kGetInfo, kNoReply),
        onPeer("ClosedBeforeAnyByte", "closed before any byte", "hang-up",
               eachReply([](const QByteArray&) { return hangUp(); }), kGetInfo, kNoReply),
        onPeer("LongerThanItsLength", "longer than its length field", "a second frame in the same write",
               eachReply([](const QByteArray& f) { return answer(f + f); }), kGetInfo, kBadCrc),
        onPeer("EndlessImport", "endless more", "404/405 answered 0 without bytes", onCommands({404, 405}, status(0, 0)),
               kImportDoc, kReplyOverLimit, kTransferBound),
        onPeer("EndlessConfig", "endless more", "pages naming page 2, without bytes",
               onCommands({7}, dataReply(item(11, u16(2)))), kReadConfig, kReplyOverLimit, kTransferBound),
        onPeer("StatusNeverFinishes", "status never finishes", "212 answered 3/103",
               onCommands({212}, status(3, 103)), kRegistrationStep, kNoReply, kTransferBound),
        onPeer("Dripped", "dripped past the reply deadline", "a byte every 350 ms", eachReply(dripped), kGetInfo,
               kNoReply),
        onPeer("EndlessDrip", "endless drip of small pieces", "404/405 answered 0 with one byte each",
               onCommands({404, 405}, replyFrame({item(8, u16(0)), item(30, u32(0)), item(9, "x")})), kImportDoc,
               kReplyOverLimit, kTransferBound),
        onPeer("IdleRunsBrokenByAByte", "endless drip of small pieces", "100 empty pieces, then one byte, again",
               idleRunsBrokenByAByte(), kImportDoc, kReplyOverLimit, kTransferBound),
        onPeer("RegistrationNeverFinishes", "status never finishes", "212 answered 3/103",
               onCommands({212}, status(3, 103)), kRegistrationSequence, kNoReply, kTransferBound)),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace endurance
