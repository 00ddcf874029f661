// Opening and closing connections and the shared shape of the exported device calls, against
// the scripted loopback register. Handles are process-wide: the first test here must be the
// first to open a connection in this program.
#include <array>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "api/address.h"
#include "base/connection_info.h"
#include "api/connections.h"
#include "api/device_call.h"
#include "commands/device/command_get_state.h"
#include "korvex3/korvex3.h"
#include "support/frames.h"
#include "support/test_peer.h"

using namespace testing_support;

namespace {

// Compared by address: a call that leaves its out parameter alone keeps this exact pointer.
const char* const kUntouched = "untouched";

// A reply to an open that names the serial as item 6.
QByteArray infoReply(const char* serial) { return dataReply(item(6, serial)); }

// Opens with a 2000 ms timeout and returns the handle or a negative result, setting out to the
// reply text.
int open(const TestPeer& peer, const char*& out) { return korvex3_open(peer.address().c_str(), 2000, out); }

TEST(Handles, CountFromOneAndAreNeverReused)
{
    TestPeer peer;
    peer.answerEach([](const QByteArray&) { return answer(infoReply("0123456789")); });
    const char* out = nullptr;
    // Handle 1 holds only if no earlier test in this program has opened a connection.
    ASSERT_EQ(open(peer, out), 1);
    EXPECT_EQ(korvex3_close(1), 0);

    const std::string nowhere = "127.0.0.1:" + std::to_string(closedLoopbackPort());
    EXPECT_EQ(korvex3_open(nowhere.c_str(), 2000, out), -2);  // consumes no handle
    // The failed open took no number and the closed 1 is not given out again, so the next handles
    // are 2 and 3.
    EXPECT_EQ(open(peer, out), 2);
    EXPECT_EQ(open(peer, out), 3);
    EXPECT_EQ(korvex3_close(2), 0);
    EXPECT_EQ(korvex3_close(3), 0);
}

struct AddressCase {
    const char* address;
    bool valid;
    const char* host;
    quint16 port;
};

// Lets test output show each address, writing (null) for a null one.
void PrintTo(const AddressCase& row, std::ostream* os) { *os << '"' << (row.address ? row.address : "(null)") << '"'; }

class Address : public testing::TestWithParam<AddressCase> {};

TEST_P(Address, ParsesHostAndPort)
{
    const AddressCase& row = GetParam();
    // Both start at values no case expects, so a valid case proves that parseAddress set them.
    QString host = "before";
    quint16 port = 1;
    ASSERT_EQ(korvex::api::parseAddress(row.address, host, port), row.valid);
    if (row.valid) {
        EXPECT_EQ(host.toStdString(), row.host);
        EXPECT_EQ(port, row.port);
    }
}

// A bare host gets port 8080, and a bracketed IPv6 host loses its brackets. Text after the port,
// from / on, is ignored. Port 0, ports above 65535, spaces, and empty or null addresses are
// refused.
INSTANTIATE_TEST_SUITE_P(Forms, Address,
                         testing::Values(AddressCase{"127.0.0.1", true, "127.0.0.1", 8080},
                                         AddressCase{"127.0.0.1:9100", true, "127.0.0.1", 9100},
                                         AddressCase{"localhost:65535", true, "localhost", 65535},
                                         AddressCase{"[::1]:9100", true, "::1", 9100},
                                         AddressCase{"127.0.0.1:9100/ignored?x=1", true, "127.0.0.1", 9100},
                                         AddressCase{"127.0.0.1:99999", false, "", 0},
                                         AddressCase{"127.0.0.1:65536", false, "", 0},
                                         AddressCase{"127.0.0.1:0", false, "", 0},
                                         AddressCase{"[::1]:0", false, "", 0},
                                         AddressCase{"127.0.0.1 :9100", false, "", 0},
                                         AddressCase{"local host", false, "", 0},
                                         AddressCase{"", false, "", 0},
                                         AddressCase{nullptr, false, "", 0}));

TEST(Open, InvalidAddressGivesMinus10WithoutTraffic)
{
    TestPeer peer;
    // Uses the peer's own port, so a refusal here comes from the space and not from nothing
    // listening.
    const std::string spaced = "127.0.0.1 :" + std::to_string(peer.port());
    for (const char* address :
         {"127.0.0.1:99999", "127.0.0.1:0", spaced.c_str(), static_cast<const char*>(nullptr)}) {
        const char* out = kUntouched;
        // -10 comes before any connection attempt: out keeps kUntouched and the peer counts no
        // connections.
        EXPECT_EQ(korvex3_open(address, 2000, out), -10) << (address ? address : "(null)");
        EXPECT_EQ(out, kUntouched);
    }
    EXPECT_EQ(peer.connections(), 0);
}

TEST(Open, NothingListeningGivesMinus2AndNoHandle)
{
    const std::string nowhere = "127.0.0.1:" + std::to_string(closedLoopbackPort());
    const char* out = kUntouched;
    // An address that parses but has no listener gives -2 and leaves out alone.
    EXPECT_EQ(korvex3_open(nowhere.c_str(), 2000, out), -2);
    EXPECT_EQ(out, kUntouched);
}

TEST(Open, RegisterThatGivesUpKeepsNoHandle)
{
    TestPeer peer;
    // The peer accepts the connection but never answers, so the 100 ms timeout runs out.
    peer.script({noAnswer()});
    const char* out = kUntouched;
    EXPECT_EQ(korvex3_open(peer.address().c_str(), 100, out), -4);
    EXPECT_EQ(out, kUntouched);
}

// The serial learnt on opening goes first in every later request; without one, none is sent.
TEST(Open, SerialTravelsAsItem6OfLaterRequests)
{
    TestPeer peer;
    // Replies in order: an info reply naming the serial to the first open, a data reply to its
    // get_state, a refusal with response 7 and no serial to the second open, and a data reply to
    // that handle's get_state.
    peer.script({answer(infoReply("0123456789")), answer(dataReply({})),
                 answer(replyFrame({item(8, u16(7))})), answer(dataReply({}))});
    const char* out = nullptr;
    const int known = open(peer, out);
    ASSERT_GT(known, 0);
    EXPECT_STREQ(out, R"({"data":{"serial":"0123456789","version":"0.0.0 lan"},"extended":0,"response":0})");
    ASSERT_EQ(korvex3_get_state(known, 2000, out), 0);

    // A register that refuses and names no serial still gives a handle.
    const int unknown = open(peer, out);
    ASSERT_GT(unknown, 0);
    EXPECT_STREQ(out, R"({"extended":0,"response":7})");
    ASSERT_EQ(korvex3_get_state(unknown, 2000, out), 0);

    const std::vector<Request> sent = peer.requests();
    ASSERT_EQ(sent.size(), 4u);
    // The opening request carries no serial of its own.
    EXPECT_FALSE(itemOf(bodyOf(sent[0].frame), 6));
    EXPECT_EQ(commandOf(sent[1].frame), 6);
    const std::vector<Item> items = itemsOf(bodyOf(sent[1].frame));
    ASSERT_FALSE(items.empty());
    // The serial learnt by the first open is the first item of that connection's get_state
    // request.
    EXPECT_EQ(items.front().tag, 6);
    EXPECT_EQ(items.front().value, QByteArray("0123456789"));
    // The second connection learnt no serial, so its request has no item 6.
    EXPECT_FALSE(itemOf(bodyOf(sent[3].frame), 6));
    korvex3_close(known);
    korvex3_close(unknown);
}

// A function of the command table whose task id comes from the counter and whose text is
// handed out whenever there is one.
constexpr const char* kCounted = "korvex3_fremu_close_shift";

TEST(Handle, NotOpenGivesMinus1AndLeavesOutParametersAlone)
{
    TestPeer peer;
    peer.script({answer(infoReply("0123456789"))});
    const char* out = nullptr;
    const int closed = open(peer, out);
    ASSERT_GT(closed, 0);
    ASSERT_EQ(korvex3_close(closed), 0);

    // 0, a negative number and a closed handle all count as not open.
    for (const int handle : {0, -5, closed}) {
        out = kUntouched;
        quint32 taskId = 77;
        EXPECT_EQ(korvex3_get_info(handle, 100, out), -1);
        EXPECT_EQ(korvex3_get_state(handle, 100, out), -1);
        EXPECT_EQ(korvex::api::counted<CommandGetState>(kCounted, handle, 100, taskId, "{}", out), -1);
        EXPECT_EQ(out, kUntouched);
        EXPECT_EQ(taskId, 77u);
        EXPECT_EQ(korvex3_close(handle), -1);
    }
    // Only the first open reached the peer; calls that return -1 send nothing.
    EXPECT_EQ(peer.requests().size(), 1u);
}

// Task ids come from the connection's counter and are reported only when the request went out.
TEST(Handle, CounterTaskIdsAndNullJson)
{
    // Held by pointer so the register can be removed partway through the test.
    auto peer = std::make_unique<TestPeer>();
    peer->answerEach([](const QByteArray&) { return answer(dataReply({})); });
    const char* out = nullptr;
    const int handle = open(*peer, out);
    ASSERT_GT(handle, 0);
    quint32 taskId = 0;
    using korvex::api::counted;
    // A null JSON text is accepted as no input.
    EXPECT_EQ(counted<CommandGetState>(kCounted, handle, 2000, taskId, nullptr, out), 0);
    EXPECT_EQ(taskId, 1u);
    EXPECT_EQ(counted<CommandGetState>(kCounted, handle, 2000, taskId, nullptr, out), 0);
    EXPECT_EQ(taskId, 2u);

    peer.reset();  // the register goes away: -2, task id 0, and number 3 is used up
    out = kUntouched;
    EXPECT_EQ(counted<CommandGetState>(kCounted, handle, 2000, taskId, nullptr, out), -2);
    EXPECT_EQ(taskId, 0u);
    // Unlike the -1 case, a failed send sets out to null.
    EXPECT_EQ(out, nullptr);

    // The counter stands at 4: the failed call took 3 even though it reported 0.
    EXPECT_EQ(korvex::connections::find(handle)->nextTaskId.load(), 4);
    korvex3_close(handle);
}

// 0 means "no task" to the register: a counter continued near the top of its range skips it.
TEST(Handle, TaskCounterWrapsPastZero)
{
    ConnectionInfo record;
    // Stored as int. 0xFFFFFFFF is handed out as is, then the counter wraps and 0 is passed over
    // for 1.
    record.nextTaskId.store(int(0xFFFFFFFFu));
    EXPECT_EQ(record.takeTaskId(), 0xFFFFFFFFu);
    EXPECT_EQ(record.takeTaskId(), 1u);
    EXPECT_EQ(record.takeTaskId(), 2u);
}

TEST(Texts, StayReadableUntilClose)
{
    TestPeer peer;
    peer.script({answer(infoReply("0123456789")), answer(replyFrame({item(8, u16(1))})),
                 answer(replyFrame({item(8, u16(2))})), answer(replyFrame({item(8, u16(3))}))});
    const char* opened = nullptr;
    const int handle = open(peer, opened);
    ASSERT_GT(handle, 0);
    // Three texts from three calls on one handle, kept while the text from the open stays readable
    // too.
    std::array<const char*, 3> texts{};
    for (const char*& text : texts)
        ASSERT_EQ(korvex3_get_info(handle, 2000, text), 0);

    // Checked only after the later calls, so each text outlives the calls made after it.
    EXPECT_STREQ(opened, R"({"data":{"serial":"0123456789","version":"0.0.0 lan"},"extended":0,"response":0})");
    EXPECT_STREQ(texts[0], R"({"extended":0,"response":1})");
    EXPECT_STREQ(texts[1], R"({"extended":0,"response":2})");
    EXPECT_STREQ(texts[2], R"({"extended":0,"response":3})");
    EXPECT_EQ(korvex3_close(handle), 0);
}

TEST(Texts, CopiedUpToTheFirstNul)
{
    ConnectionInfo record;
    // Copying stops at the zero byte, dropping "cd"; an empty array still gives a non-null empty
    // string.
    EXPECT_STREQ(record.addString(QByteArray("ab\0cd", 5)), "ab");
    EXPECT_STREQ(record.addString(QByteArray()), "");
}

// Several host threads, each with its own register and handle, at the same time.
TEST(Threads, CallsOnDifferentHandlesRunAtOnce)
{
    constexpr int kThreads = 6;
    std::array<std::unique_ptr<TestPeer>, kThreads> peers;
    std::array<int, kThreads> handles{};
    std::array<std::string, kThreads> infos;
    std::array<int, kThreads> results{};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        peers[i] = std::make_unique<TestPeer>();
        const std::string serial = "SERIAL000" + std::to_string(i);
        peers[i]->answerEach([serial](const QByteArray&) {
            // Each reply arrives in pieces with a 20 ms pause, so the six calls are in flight
            // together.
            return answerInPieces(infoReply(serial.c_str()), {4}, std::chrono::milliseconds(20));
        });
    }
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            const char* out = nullptr;
            handles[i] = korvex3_open(peers[i]->address().c_str(), 5000, out);
            results[i] = korvex3_get_info(handles[i], 5000, out);
            // infos stays empty on failure, and the parse below, told not to throw, then finds no
            // serial.
            infos[i] = results[i] == 0 ? out : "";
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<int> distinct(handles.begin(), handles.end());
    // Every open got its own handle even when the opens ran at the same time.
    EXPECT_EQ(distinct.size(), std::size_t(kThreads));
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_GT(handles[i], 0);
        EXPECT_EQ(results[i], 0);
        EXPECT_EQ(Json::parse(infos[i], nullptr, false)["data"]["serial"], "SERIAL000" + std::to_string(i));
        const std::vector<Request> sent = peers[i]->requests();
        ASSERT_EQ(sent.size(), 2u);
        // The get_info request on each handle carries that handle's own serial, so concurrent
        // calls do not mix connection state.
        EXPECT_EQ(itemOf(bodyOf(sent[1].frame), 6).value_or(QByteArray()).toStdString(),
                  "SERIAL000" + std::to_string(i));
        korvex3_close(handles[i]);
    }
}

}  // namespace
