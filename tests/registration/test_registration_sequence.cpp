/*
 * Runs the client's registration sequence against a test peer whose every reply comes from a
 * scripted `Register`. A run opens with 215, then sends 216 for each long attribute and ends with
 * 217, with a 212 status query after each step. The fixture's `sent()` and `codes()` decode what
 * the peer received, so tests can check command order, the task id carried in item 53 and exact
 * payloads. The tests also check what `registration` leaves in `taskId` and `out` on success, on a
 * refusal, on bad input and on exchange failures. `Register` keeps its answer queues under one
 * mutex because the test body sets them while the peer's answer callback reads them.
 */
#include <deque>
#include <mutex>

#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "registration/registration.h"
#include "support/frames.h"
#include "support/hex.h"
#include "support/test_peer.h"

using namespace testing_support;

namespace {

constexpr quint16 kTimeout = 10000;  // generous: only a hang bound
// Status query command; `Register::next` picks its queue by comparing a request's command against
// this value.
constexpr int kQuery = 212;

// One scripted verdict, used both as a step's reply and as a status query's reply.
struct Status {
    int response;
    int extended;
};

// Encodes response as item 8 (16-bit) and extended as item 30 (32-bit); a finished run reports the
// same pair back in `out` as {"extended":..,"response":..}.
QByteArray statusFrame(Status s) { return replyFrame({item(8, u16(std::uint16_t(s.response))), item(30, u32(std::uint32_t(s.extended)))}); }

// A register that answers the step commands (215, 216, 217) and the status queries each from
// a queue of its own, with 0/0 once a queue is used up (or 3/103 for queries when `busy`).
class Register {
public:
    // Installs the answer callback on the peer, so every request that reaches the peer is answered
    // through `next`.
    explicit Register(TestPeer& peer)
    {
        peer.answerEach([this](const QByteArray& request) { return answer(statusFrame(next(request))); });
    }
    // Replaces the whole step queue rather than appending to it; the step and query queues are
    // independent.
    void steps(std::deque<Status> s) { std::lock_guard<std::mutex> g(lock); stepAnswers = std::move(s); }
    void statuses(std::deque<Status> s) { std::lock_guard<std::mutex> g(lock); queryAnswers = std::move(s); }
    // Affects only status queries that find their queue empty; steps still fall back to 0/0.
    void busyForever() { std::lock_guard<std::mutex> g(lock); busy = true; }

private:
    Status next(const QByteArray& request)
    {
        std::lock_guard<std::mutex> g(lock);
        // Command 212 draws from `queryAnswers`; every other command, including 215, 216 and 217,
        // draws from `stepAnswers`.
        std::deque<Status>& queue = commandOf(request) == kQuery ? queryAnswers : stepAnswers;
        // An empty queue answers 0/0, so unscripted steps and queries succeed; with `busy`, a
        // query gets 3/103 instead, which registration treats as unfinished and asks about again.
        if (queue.empty())
            return commandOf(request) == kQuery && busy ? Status{3, 103} : Status{0, 0};
        // Answers are consumed first in, first out, one per request.
        const Status s = queue.front();
        queue.pop_front();
        return s;
    }

    // Guards both queues and `busy`: the setters change them from the test body while `next` reads
    // them from the peer's callback.
    std::mutex lock;
    std::deque<Status> stepAnswers, queryAnswers;
    bool busy = false;
};

// One request as the peer received it: its command, the task id read from item 53 (numbered from
// an empty value when item 53 is absent) and the raw payload.
struct Sent {
    int code;
    quint32 task;
    QByteArray payload;
};

class RegistrationSequence : public ::testing::Test {
protected:
    // `peer` is declared before `scripted`, and members are built in declaration order, so the
    // peer exists before `Register` installs its callback on it.
    RegistrationSequence() : scripted(peer) { connection.host = "127.0.0.1"; }

    // `taskId` and `out` are passed so that `registration` can overwrite them; the tests read both
    // back afterwards.
    int registerWith(const char* json) { return registration(&connection, peer.port(), kTimeout, taskId, json, out); }
    std::vector<Sent> sent() const
    {
        std::vector<Sent> result;
        for (const Request& r : peer.requests()) {
            const QByteArray payload = payloadOf(r.frame);
            result.push_back({commandOf(r.frame), quint32(numberOf(itemOf(payload, 53).value_or(QByteArray()))), payload});
        }
        return result;
    }
    std::vector<int> codes() const
    {
        std::vector<int> result;
        for (const Sent& s : sent())
            result.push_back(s.code);
        return result;
    }

    TestPeer peer;
    Register scripted;
    ConnectionInfo connection;
    // 777 and "untouched" act as markers that show whether a call wrote `taskId` and `out` at all.
    quint32 taskId = 777;
    const char* out = "untouched";
};

TEST_F(RegistrationSequence, WithoutLongAttributesOpensWaitsAndCompletes)
{
    // Without long attributes, the run is 215, one query and 217, and the query repeats the
    // opening's task id 1.
    ASSERT_EQ(registerWith(R"({"regnum":"R1","fd_mode":1})"), 0);
    EXPECT_EQ(codes(), (std::vector<int>{215, kQuery, 217}));
    const std::vector<Sent> s = sent();
    EXPECT_EQ(s[0].task, 1u);
    EXPECT_EQ(s[1].task, 1u);
    // The completion payload begins with its task item (id 2), followed by regnum as item 28 and
    // fd_mode as a one-byte item 26.
    EXPECT_EQ(toHex(s[2].payload), toHex(item(53, u32(2)) + item(28, "R1") + item(26, u8(1))));
    EXPECT_STREQ(out, R"({"extended":0,"response":0})");
    // `taskId` ends as the id of the last step sent.
    EXPECT_EQ(taskId, 2u);
}

TEST_F(RegistrationSequence, EachLongAttributeIsAnItemStepOfItsOwn)
{
    // The JSON gives fns_site first, yet company_name (item 91) goes out first, so item order
    // comes from registration rather than from the input. Ids run 1 for 215, 2 and 3 for the two
    // 216 steps, and 4 for 217.
    ASSERT_EQ(registerWith(R"({"fns_site":"nalog.ru","company_name":"Рога","regnum":"R"})"), 0);
    EXPECT_EQ(codes(), (std::vector<int>{215, kQuery, 216, kQuery, 216, kQuery, 217}));
    const std::vector<Sent> s = sent();
    // The name is sent as four bytes for four letters, not as the JSON's UTF-8 text.
    EXPECT_EQ(toHex(s[2].payload), toHex(item(53, u32(2)) + item(91, hex("D0 EE E3 E0"))));
    // Each query carries the id of the step it waits on.
    EXPECT_EQ(s[3].task, 2u);
    EXPECT_EQ(toHex(s[4].payload), toHex(item(53, u32(3)) + item(97, "nalog.ru")));
    EXPECT_EQ(s[5].task, 3u);
    EXPECT_EQ(toHex(s[6].payload), toHex(item(53, u32(4)) + item(28, "R")));
    EXPECT_EQ(taskId, 4u);
}

TEST_F(RegistrationSequence, AnUnfinishedTaskIsAskedAboutAgainWithTheSameId)
{
    // Three 3/103 answers, after which the empty queue yields 0/0, give four queries in all, every
    // one still asking about task 1.
    scripted.statuses({{3, 103}, {3, 103}, {3, 103}});
    ASSERT_EQ(registerWith("{}"), 0);
    EXPECT_EQ(codes(), (std::vector<int>{215, kQuery, kQuery, kQuery, kQuery, 217}));
    std::vector<quint32> tasks;
    for (const Sent& s : sent())
        tasks.push_back(s.task);
    EXPECT_EQ(tasks, (std::vector<quint32>{1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(peer.connections(), 6);  // every exchange on a connection of its own
}

TEST_F(RegistrationSequence, ARefusedOrFailedStepStopsWithItsVerdict)
{
    struct Case {
        const char* what;
        std::deque<Status> steps;
        std::deque<Status> statuses;
        const char* out;
        std::vector<int> codes;
    };
    // Every case sends the same two long attributes, so a full run would be 215, q, 216, q, 216,
    // q, 217; each case shows where the run stops. In "second item refused", the steps answer 0/0,
    // 0/0 and 9/2, so the run stops after the second 216. `registration` still returns 0; the
    // verdict reaches the caller only through `out`, and `taskId` keeps 777.
    const Case cases[] = {
        {"opening refused", {{6, 0}}, {}, R"({"extended":0,"response":6})", {215}},
        {"second item refused", {{0, 0}, {0, 0}, {9, 2}}, {}, R"({"extended":2,"response":9})",
         {215, kQuery, 216, kQuery, 216}},
        {"opening task failed", {}, {{3, 104}}, R"({"extended":104,"response":3})", {215, kQuery}},
        {"item task failed while waiting", {}, {{0, 0}, {3, 103}, {1, 0}}, R"({"extended":0,"response":1})",
         {215, kQuery, 216, kQuery, kQuery}},
    };
    for (const Case& c : cases) {
        // A fresh peer and `Register` for each case keep queues and request logs from leaking
        // between cases.
        TestPeer own;
        Register r(own);
        r.steps(c.steps);
        r.statuses(c.statuses);
        ConnectionInfo info;
        info.host = "127.0.0.1";
        taskId = 777;
        // Null here lets `EXPECT_STREQ` show that a verdict text was written.
        out = nullptr;
        EXPECT_EQ(registration(&info, own.port(), kTimeout, taskId, R"({"company_name":"A","sale_address":"B"})", out),
                  0) << c.what;
        EXPECT_STREQ(out, c.out) << c.what;
        EXPECT_EQ(taskId, 777u) << c.what;
        std::vector<int> codes;
        for (const Request& request : own.requests())
            codes.push_back(commandOf(request.frame));
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

TEST_F(RegistrationSequence, InputThatIsNullOrNotJsonIsRefusedWithoutExchange)
{
    for (const char* json : {"null", "{\"regnum\":", "", " x", static_cast<const char*>(nullptr)}) {
        // Malformed or null JSON is refused before any exchange, and both outputs keep their
        // marker values.
        EXPECT_EQ(registerWith(json), korvex3::kInvalidFields) << (json ? json : "(null)");
        EXPECT_STREQ(out, "untouched");
        EXPECT_EQ(taskId, 777u);
    }
    EXPECT_EQ(peer.connections(), 0);
}

TEST_F(RegistrationSequence, InputALaterStepWouldRefuseOpensNoRegistration)
{
    // A name of 70000 characters is valid JSON but is refused by the input check.
    const std::string longName = R"({"company_name":")" + std::string(70000, 'A') + "\"}";
    for (const std::string& json : {std::string(R"({"company_inn":"7707083894"})"), longName}) {
        // A non-null start value shows that the call resets `out` to null and `taskId` to 0,
        // unlike the malformed-input case.
        out = "an earlier call's text";
        taskId = 777;
        EXPECT_EQ(registerWith(json.c_str()), korvex3::kInvalidFields) << json.substr(0, 40);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(taskId, 0u);
    }
    EXPECT_EQ(peer.connections(), 0);
}

TEST_F(RegistrationSequence, AnExchangeFailureEndsWithItsCode)
{
    ConnectionInfo nowhere;
    nowhere.host = "127.0.0.1";
    // A refused connection returns its exchange code, clears `out` and leaves `taskId` as it was.
    EXPECT_EQ(registration(&nowhere, closedLoopbackPort(), kTimeout, taskId, "{}", out), korvex3::kNoConnection);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(taskId, 777u);

    CmdReg withoutConnection;
    // A `CmdReg` or `registration` call with no connection gives `kNoHandle` without sending
    // anything.
    EXPECT_EQ(beginRegistration(withoutConnection), korvex3::kNoHandle);
    EXPECT_EQ(addRegistrationItem(withoutConnection), korvex3::kNoHandle);
    EXPECT_EQ(registration(nullptr, peer.port(), kTimeout, taskId, "{}", out), korvex3::kNoHandle);
}

TEST_F(RegistrationSequence, ATaskThatNeverFinishesEndsTheStepOnceTheWaitLimitHasPassed)
{
    scripted.busyForever();
    CmdReg reg;
    reg.connection = &connection;
    reg.port = peer.port();
    // Queries keep getting 3/103; once 300 ms have passed, the opening step gives up with
    // `kNoReply` and reports no result.
    reg.waitLimit = std::chrono::milliseconds(300);
    EXPECT_EQ(beginRegistration(reg), korvex3::kNoReply);
    EXPECT_FALSE(reg.completed);
    EXPECT_EQ(reg.resultText, nullptr);
    // At least the 215 and one query went out before the limit ended the step.
    EXPECT_GE(codes().size(), 2u);
}

// Each step alone may wait ten minutes for its task; the whole sequence stops at its one bound,
// and the next registration on the same register goes through.
TEST_F(RegistrationSequence, TheWholeSequenceEndsWithMinus4AtItsOverallBound)
{
    scripted.busyForever();
    constexpr std::chrono::milliseconds kLimit{600};
    const char* json = R"({"company_name":"A","fns_site":"B"})";
    const auto start = std::chrono::steady_clock::now();
    // `kLimit` bounds the whole sequence, not a single step.
    EXPECT_EQ(registration(&connection, peer.port(), kTimeout, taskId, json, out, kLimit), korvex3::kNoReply);
    // The last status query may start just before the bound; it is answered at once here.
    EXPECT_LE(std::chrono::steady_clock::now() - start, kLimit + std::chrono::seconds(2));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(taskId, 777u);
    EXPECT_EQ(codes().front(), 215);

    // A second `Register` with empty queues and `busy` unset answers through the same peer, so the
    // next run succeeds.
    Register healthy(peer);
    ASSERT_EQ(registration(&connection, peer.port(), kTimeout, taskId, json, out, kLimit), korvex3::kOk);
    EXPECT_STREQ(out, R"({"extended":0,"response":0})");
    EXPECT_NE(taskId, 777u);
}

TEST_F(RegistrationSequence, TheItemStepSendsItsItemText)
{
    CmdReg reg;
    reg.connection = &connection;
    reg.port = peer.port();
    reg.itemJson = R"({"fd_tag":94,"value":"AQID"})";
    // The item step on its own sends item 94 (from fd_tag) with its value converted to bytes,
    // preceded by a task item with id 1.
    ASSERT_EQ(addRegistrationItem(reg), 0);
    EXPECT_TRUE(reg.completed);
    EXPECT_EQ(toHex(sent()[0].payload), toHex(item(53, u32(1)) + item(94, hex("01 02 03"))));
}

TEST(RegistrationFunction, LooksTheHandleUp)
{
    quint32 taskId = 777;
    const char* out = "untouched";
    // Handle 0 is refused before any output is written.
    EXPECT_EQ(korvex3_fremu_registration(0, kTimeout, taskId, "{}", out), korvex3::kNoHandle);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(taskId, 777u);

    TestPeer peer;
    // The information reply at open carries item 6; its value reappears in the body of the final
    // registration request.
    peer.script({answer(dataReply(item(6, "0000000000000042")))});
    const int handle = korvex3_open(peer.address().c_str(), kTimeout, out);
    ASSERT_GT(handle, 0);
    Register scripted(peer);
    ASSERT_EQ(korvex3_fremu_registration(handle, kTimeout, taskId, "{}", out), 0);
    EXPECT_STREQ(out, R"({"extended":0,"response":0})");
    EXPECT_EQ(taskId, 2u);
    const std::vector<Request> requests = peer.requests();
    // The first request is the one `korvex3_open` makes; registration adds the other three.
    ASSERT_EQ(requests.size(), 4u);  // information, 215, query, 217
    EXPECT_EQ(itemOf(bodyOf(requests[3].frame), 6).value_or(QByteArray()), "0000000000000042");
    korvex3_close(handle);
}

}  // namespace
