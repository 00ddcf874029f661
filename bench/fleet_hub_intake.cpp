// What a hub takes in, of one node and of three with every stream at three replicas: health
// puts and fiscalised receipts published straight in the contract's form, as 1,000 shops of 3
// registers would send them, many in flight at once; and how much KORVEX3_RECEIPTS's store
// grows per 1000 receipts.
#include <atomic>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "contract.h"
#include "fleet_hub.h"

namespace {

using namespace korvex3_fleet;
using Json = nlohmann::json;

constexpr int kShops = 1000;
constexpr int kRegistersPerShop = 3;
constexpr int kBatch = 1000;
constexpr int kInFlight = 1000;
constexpr std::int64_t kMs = 1'765'000'000'000;  // a time of day in the right range

constexpr int kRegisterCount = kShops * kRegistersPerShop;

// The n-th message comes from register n % kRegisterCount, each register's in turn.
std::string shopOf(int n) { return "shop-" + std::to_string(n % kShops); }
std::string registerOf(int n) { return "r" + std::to_string(n % kRegisterCount / kShops + 1); }
std::string serialOf(int n) { return std::to_string(10000000000LL + n % kRegisterCount); }
std::string fdSerialOf(int n) { return std::to_string(9999078900000000LL + n % kRegisterCount); }

// A receipt as a shop's outbox sends it: the receipt record plus who made it and its total.
Json receiptBody(int n, std::uint64_t fdNumber)
{
    return {{"key", "order-" + std::to_string(n)},
            {"register", registerOf(n)},
            {"state", "fiscalised"},
            {"step", "done"},
            {"fd_number", fdNumber},
            {"fd_date", "2026-12-13T10:15:00"},
            {"fd_sign", 3'735'928'559},
            {"error", nullptr},
            {"created_ms", kMs},
            {"updated_ms", kMs + 850},
            {"shop", shopOf(n)},
            {"serial", serialOf(n)},
            {"fd_serial", fdSerialOf(n)},
            {"total", 1'250'000}};
}

// A register's health entry with every member reported.
Json healthBody(int n)
{
    return {{"shop", shopOf(n)},
            {"register", registerOf(n)},
            {"serial", serialOf(n)},
            {"fd_serial", fdSerialOf(n)},
            {"answers", true},
            {"last_contact_ms", kMs},
            {"shift_open", true},
            {"shift_number", 214},
            {"shift_opened_ms", kMs - 3'600'000},
            {"unsent_count", 2},
            {"unsent_oldest_ms", kMs - 60'000},
            {"fd_phase", "fiscal"},
            {"fd_valid_until_ms", kMs + 400LL * 86'400'000},
            {"firmware", "3.1.7"},
            {"queue", 0},
            {"version", "1.0.0"},
            {"updated_ms", kMs}};
}

void countFailure(jsCtx*, jsPubAckErr*, void* closure) { ++*static_cast<std::atomic<int>*>(closure); }

// The hub, and a JetStream context of head office's connection that keeps many publishes in
// flight, counting those the server did not take.
struct Intake {
    explicit Intake(int nodes) : fleet(nodes)
    {
        if (!fleet.error.empty())
            return;
        jsOptions options;
        jsOptions_Init(&options);
        options.PublishAsync.MaxPending = kInFlight;
        options.PublishAsync.ErrHandler = countFailure;
        options.PublishAsync.ErrHandlerClosure = &failures;
        jsCtx* raw = nullptr;
        if (natsConnection_JetStream(&raw, fleet.office.connection(), &options) != NATS_OK)
            fleet.error = "no JetStream context";
        jetStream.reset(raw);
    }

    bench::FleetHub fleet;
    JetStreamPtr jetStream;
    std::atomic<int> failures{0};
    int next = 0;
};

// Each hub is started on first use only, so that a filtered run starts no cluster it does not need.
Intake& intake(int nodes)
{
    if (nodes == 1) {
        static Intake one(1);
        return one;
    }
    static Intake three(3);
    return three;
}

// Publishes a batch with `messageOf(n)` giving subject, Nats-Msg-Id (may be empty) and body;
// false when the server did not take every one of them.
template <typename MessageOf>
bool publishBatch(Intake& in, MessageOf messageOf)
{
    for (int i = 0; i < kBatch; ++i, ++in.next) {
        const auto [subject, id, body] = messageOf(in.next);
        jsPubOptions options;
        jsPubOptions_Init(&options);
        options.MsgId = id.empty() ? nullptr : id.c_str();
        const std::string text = body.dump();
        if (js_PublishAsync(in.jetStream.get(), subject.c_str(), text.data(), int(text.size()), &options) != NATS_OK)
            return false;
    }
    jsPubOptions complete;
    jsPubOptions_Init(&complete);
    complete.MaxWait = 60000;
    return js_PublishAsyncComplete(in.jetStream.get(), &complete) == NATS_OK && in.failures == 0;
}

template <typename MessageOf>
void HubIntake(benchmark::State& state, Intake& in, MessageOf messageOf)
{
    if (!in.fleet.error.empty()) {
        state.SkipWithError(in.fleet.error.c_str());
        return;
    }
    for (auto _ : state)
        if (!publishBatch(in, messageOf)) {
            state.SkipWithError("the hub did not take every message");
            break;
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

struct Message {
    std::string subject;
    std::string id;
    Json body;
};

void HealthPuts(benchmark::State& state, int nodes)
{
    HubIntake(state, intake(nodes), [](int n) {
        return Message{std::string("$KV.") + kRegistersBucket + "." + healthKey(shopOf(n), registerOf(n)), "",
                       healthBody(n)};
    });
}

void Receipts(benchmark::State& state, int nodes)
{
    Intake& in = intake(nodes);
    const bench::StoreSize before = bench::storeSize(in.fleet.office.jetStream(), kReceiptsStream);
    HubIntake(state, in, [](int n) {
        const std::uint64_t fdNumber = std::uint64_t(n / kRegisterCount) + 1;
        std::string id = receiptMsgId(fdSerialOf(n), fdNumber);
        return Message{receiptsSubject(shopOf(n), registerOf(n)), std::move(id), receiptBody(n, fdNumber)};
    });
    const bench::StoreSize after = bench::storeSize(in.fleet.office.jetStream(), kReceiptsStream);
    if (after.messages > before.messages)
        state.counters["kb_per_1000"] = double(after.bytes - before.bytes) / double(after.messages - before.messages);
}

}  // namespace

// Items per second is messages the node stored per second, each acked by the server.
BENCHMARK_CAPTURE(HealthPuts, one_node, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(Receipts, one_node, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(HealthPuts, three_replicas, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(Receipts, three_replicas, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
