// Host threads calling at the same time, each on a handle of its own: to one shared simulator
// (information, state, status queries), each to a simulator of its own (receipt cycles), and
// to scripted peers that answer in pieces. Built with ThreadSanitizer by `make tsan`.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "sim/simulator.h"
#include "support/frames.h"
#include "support/quick_register.h"
#include "support/test_peer.h"
#include "tlv/json.h"

using namespace testing_support;

namespace {

// A host prepares the library before its threads start; the shared logger is then created once.
class PreparedLibrary : public testing::Environment {
public:
    void SetUp() override { korvex3_initialize(); }
};

[[maybe_unused]] const testing::Environment* const prepared = testing::AddGlobalTestEnvironment(new PreparedLibrary);

constexpr korvex3_u16 kTimeout = 5000;
constexpr int kRounds = 20;
constexpr int kReceipts = 5;

// What one host thread saw go wrong; empty when every call gave what it should.
using Problems = std::vector<std::string>;

Json parsed(const char* text) { return text ? Json::parse(text, nullptr, false) : Json(); }

// The register's verdict in a result text; -1 when there is none.
int responseOf(const Json& envelope) { return envelope.is_object() ? envelope.value("response", -1) : -1; }

// `call` gives result 0 and, in its text, the register's verdict `response`.
template <typename Call>
void check(Problems& problems, const std::string& what, Call&& call, int response = 0)
{
    const char* out = nullptr;
    const int result = call(out);
    if (result != korvex3::kOk)
        problems.push_back(what + ": result " + std::to_string(result));
    else if (responseOf(parsed(out)) != response)
        problems.push_back(what + ": " + (out ? out : "(no text)"));
}

int openHandle(Problems& problems, const std::string& address)
{
    const char* out = nullptr;
    const int handle = korvex3_open(address.c_str(), kTimeout, out);
    if (handle <= 0)
        problems.push_back("open " + address + ": " + std::to_string(handle));
    return handle;
}

Problems pollSharedRegister(const std::string& address)
{
    Problems problems;
    const int handle = openHandle(problems, address);
    for (int round = 0; handle > 0 && round < kRounds; ++round) {
        check(problems, "get_info", [&](const char*& out) { return korvex3_get_info(handle, kTimeout, out); });
        check(problems, "get_state", [&](const char*& out) { return korvex3_get_state(handle, kTimeout, out); });
        check(problems, "query of an unknown task",
              [&](const char*& out) { return korvex3_fremu_query(handle, kTimeout, 999, out); }, 20);
    }
    korvex3_close(handle);
    return problems;
}

// Polls until the task is no longer 3/103; its last status envelope.
const char* finished(int handle, korvex3_u32 task)
{
    const char* out = nullptr;
    for (int polls = 0; polls < 1000; ++polls) {
        if (korvex3_fremu_query(handle, kTimeout, task, out) != korvex3::kOk)
            return nullptr;
        const Json status = parsed(out);
        if (!(responseOf(status) == 3 && status.value("extended", 0) == 103))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
}

Problems sellReceipts(const std::string& address)
{
    Problems problems;
    const int handle = openHandle(problems, address);
    if (handle <= 0)
        return problems;
    korvex3_u32 task = 0;
    // A counter function called with `json`.
    const auto counted = [&](auto function, const char* json) {
        return [&, function, json](const char*& out) { return function(handle, kTimeout, task, json, out); };
    };
    check(problems, "enter", [&](const char*& out) { return korvex3_fremu_enter(handle, kTimeout, out); });
    check(problems, "open_shift", counted(korvex3_fremu_open_shift, R"({"user_id":1})"));
    for (int receipt = 0; receipt < kReceipts; ++receipt) {
        check(problems, "open_doc", counted(korvex3_fremu_open_doc, R"({"doc_kind":1,"user_id":1})"));
        check(problems, "add_item",
              counted(korvex3_fremu_add_item, R"({"tax_id":1,"price":1000000,"quant":10000,"intcode":"A","name":"X"})"));
        check(problems, "close_doc", counted(korvex3_fremu_close_doc, R"({"cash":1000000})"));
        check(problems, "receipt task", [&](const char*& out) {
            out = finished(handle, task);
            return out ? korvex3::kOk : korvex3::kNoReply;
        });
    }
    check(problems, "close_shift", counted(korvex3_fremu_close_shift, R"({"user_id":1})"));
    korvex3_close(handle);
    return problems;
}

Problems askPeer(const std::string& address)
{
    Problems problems;
    const int handle = openHandle(problems, address);
    for (int round = 0; handle > 0 && round < kRounds; ++round) {
        const char* out = nullptr;
        const int result = korvex3_get_info(handle, kTimeout, out);
        const Json info = parsed(out);
        const bool fromPeer = info.is_object() && info.contains("data") && info["data"].is_object() &&
                              info["data"].value("serial", "") == "PEER000001";
        if (result != korvex3::kOk || !fromPeer)
            problems.push_back("get_info from the peer: " + std::to_string(result));
    }
    korvex3_close(handle);
    return problems;
}

TEST(HostThreads, CallsOnSeveralHandlesAtOnceAllSucceed)
{
    constexpr int kPollers = 3, kSellers = 3, kPeers = 2;
    korvex::sim::Simulator shared(quickRegister());
    std::vector<std::unique_ptr<korvex::sim::Simulator>> own;
    std::vector<std::unique_ptr<TestPeer>> peers;
    std::vector<std::function<Problems()>> hosts;
    ASSERT_TRUE(shared.start());
    for (int i = 0; i < kPollers; ++i)
        hosts.push_back([address = shared.address()] { return pollSharedRegister(address); });
    for (int i = 0; i < kSellers; ++i) {
        own.push_back(std::make_unique<korvex::sim::Simulator>(quickRegister()));
        ASSERT_TRUE(own.back()->start());
        hosts.push_back([address = own.back()->address()] { return sellReceipts(address); });
    }
    const QByteArray info = dataReply(item(6, "PEER000001"));
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<TestPeer>());
        peers.back()->answerEach([info](const QByteArray&) { return answerInPieces(info, {4}, std::chrono::milliseconds(2)); });
        hosts.push_back([address = peers.back()->address()] { return askPeer(address); });
    }

    std::vector<Problems> seen(hosts.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < hosts.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = hosts[i](); });
    for (std::thread& thread : threads)
        thread.join();

    for (std::size_t i = 0; i < seen.size(); ++i)
        for (const std::string& problem : seen[i])
            ADD_FAILURE() << "host thread " << i << ": " << problem;
    // Shift opening, the receipts and the shift closing: every document of every seller is on its own drive.
    for (const auto& simulator : own)
        EXPECT_EQ(simulator->withState([](korvex::sim::RegisterState& s) { return s.drive.lastNumber(); }),
                  std::uint32_t(kReceipts + 2));
}

}  // namespace
