// Jobs through one shop: head office publishes call and receipt jobs with their Nats-Msg-Id to a
// one-node hub, korvex3d (its own process, two simulated registers, --fleet) runs them, and their
// results are awaited on the subject KORVEX3_RESULTS stores. One job in flight gives the round
// trip; twenty give the jobs per second a shop takes.
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "contract.h"
#include "fleet_hub.h"
#include "hub_publish.h"
#include "percentile.h"
#include "support/child_process.h"

namespace {

using namespace korvex3_fleet;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr const char* kShop = "A";
const char* const kShopRegisters[] = {"sim1", "sim2"};
constexpr int kResultWaitMs = 60000;

const Json kCall = {{"call", "state"}};
const Json kReceipt = {
    {"receipt",
     {{"operator", {{"user_id", 1}, {"user_name", "Ivanova"}}},
      {"items", {{{"dept_id", 1}, {"price", 10000}, {"quant", 10000}, {"intcode", "A1"}, {"name", "Tea"}}}},
      {"payments", {{"cash", 10000}}}}}};

// A shop's korvex3d joined to the hub, and head office's reader of its results, made on first use.
struct Shop {
    Shop()
    {
        if (!fleet.error.empty())
            return;
        service = std::make_unique<gateway_tests::ChildProcess>(
            KORVEX3D_PROGRAM,
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--data", data.path(), "--sim", "2", "--fleet",
                                     fleet.hub.clientUrls().front(), "--shop", kShop});
        if (service->listeningOn().empty()) {
            fleet.error = "korvex3d did not start";
            return;
        }
        // The results' own subject, which KORVEX3_RESULTS stores: each arrives here as the
        // stream takes it, without a consumer's round trips.
        natsSubscription* raw = nullptr;
        const std::string subject = "korvex3.results." + std::string(kShop) + ".>";
        const natsStatus status = natsConnection_SubscribeSync(&raw, fleet.office.connection(), subject.c_str());
        results.reset(raw);
        if (status != NATS_OK)
            fleet.error = "no reader of the results: " + natsProblem(status);
    }

    bench::FleetHub fleet;
    korvex3_tests::TemporaryFolder data;
    std::unique_ptr<gateway_tests::ChildProcess> service;
    SubscriptionPtr results;
    int nextKey = 0;
};

Shop& shop()
{
    static Shop instance;
    return instance;
}

bool publishJob(Shop& s, const std::string& register_, const std::string& key, const Json& work, std::string& error)
{
    Json body = work;
    body[member::kKey] = key;
    return publishOnce(s.fleet.office.jetStream(), kJobsStream, jobsSubject(kShop, register_),
                       jobMsgId(kShop, register_, key), body, error);
}

// A result the job's caller counts as done: a call answered 0, a receipt fiscalised.
bool succeeded(const Json& result)
{
    return result.value(member::kResult, -1) == 0 || result.value("state", "") == "fiscalised";
}

// Waits for the result of every job in `sent` (key -> published at), adding each round trip in
// milliseconds to `roundTrips`; what went wrong, or empty.
std::string awaitResults(Shop& s, std::map<std::string, Clock::time_point> sent, std::vector<double>& roundTrips)
{
    while (!sent.empty()) {
        natsMsg* raw = nullptr;
        if (natsSubscription_NextMsg(&raw, s.results.get(), kResultWaitMs) != NATS_OK)
            return "no result within a minute";
        MessagePtr message(raw);
        const Json result = Json::parse(natsMsg_GetData(raw), natsMsg_GetData(raw) + natsMsg_GetDataLength(raw),
                                        nullptr, false);
        const auto found = sent.find(result.value(member::kKey, ""));
        if (found == sent.end())
            continue;  // a result of an earlier run's job
        if (!succeeded(result))
            return "a job failed: " + result.dump();
        roundTrips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - found->second).count());
        sent.erase(found);
    }
    return "";
}

// Each iteration publishes `inFlight` jobs of `work`, spread over the registers, and waits for
// their results.
void ShopJobs(benchmark::State& state, const Json& work, int inFlight)
{
    Shop& s = shop();
    if (!s.fleet.error.empty()) {
        state.SkipWithError(s.fleet.error.c_str());
        return;
    }
    std::vector<double> roundTrips;
    std::string error;
    for (auto _ : state) {
        std::map<std::string, Clock::time_point> sent;
        for (int i = 0; i < inFlight && error.empty(); ++i) {
            const std::string key = "bench-" + std::to_string(getpid()) + "-" + std::to_string(s.nextKey++);
            sent[key] = Clock::now();
            publishJob(s, kShopRegisters[i % 2], key, work, error);
        }
        if (error.empty())
            error = awaitResults(s, std::move(sent), roundTrips);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
    state.counters["p50_ms"] = bench::percentile(roundTrips, 0.5);
    state.counters["p99_ms"] = bench::percentile(roundTrips, 0.99);
}

}  // namespace

// Items per second is jobs per second; p50_ms and p99_ms are a job's round trip, published to
// result received.
BENCHMARK_CAPTURE(ShopJobs, call_alone, kCall, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(ShopJobs, call_20, kCall, 20)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(ShopJobs, receipt_alone, kReceipt, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(ShopJobs, receipt_20, kReceipt, 20)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
