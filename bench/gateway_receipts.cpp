// Receipts through korvex3d against a simulated register, and by the library directly against
// one alike, in one run: receipts per second through the service, and the latency it adds (the
// journal's synchronous writes, HTTP, the queue) over the library's receipt engine run directly.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "http_gateway.h"
#include "korvex3/korvex3.h"
#include "percentile.h"
#include "sim/simulator.h"

namespace {

using bench::percentile;

constexpr const char* kItem = R"({"dept_id": 1, "price": 10000, "quant": 10000, "intcode": "A1", "name": "Tea"})";

// A simulated register (tasks finish at once) in the emulation mode with a shift open; its handle.
int readyRegister(std::unique_ptr<korvex::sim::Simulator>& simulator)
{
    korvex::sim::Options options;
    options.settings.taskDelay = std::chrono::milliseconds(0);
    simulator = std::make_unique<korvex::sim::Simulator>(options);
    simulator->start();
    const char* out = nullptr;
    const int handle = korvex3_open(simulator->address().c_str(), 2000, out);
    korvex3_u32 task = 0;
    korvex3_fremu_enter(handle, 2000, out);
    korvex3_fremu_open_shift(handle, 2000, task, R"({"user_id": 1})", out);
    return handle;
}

// Two registers alike, made on first use: one driven directly, one by the service (which must
// be its register's only driver: receipts it did not make would stop its sales).
struct Bench {
    Bench()
    {
        handle = readyRegister(direct);
        korvex3_close(readyRegister(simulator));
        // The journal on the same disk as the benchmark's temporary files.
        korvex3d::Settings settings;
        settings.listenPort = 0;
        dataDir = std::filesystem::temp_directory_path() / ("korvex3d-bench-" + std::to_string(getpid()));
        settings.dataDir = dataDir;
        settings.registers = {{"b1", simulator->address()}};
        gateway = std::make_unique<korvex3d::HttpGateway>(settings);
        std::string error;
        port = gateway->start(error);
        server = std::thread([this] { gateway->serve(); });
        while (!gateway->serving())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Bench()
    {
        gateway->stop();
        server.join();
        gateway.reset();
        std::filesystem::remove_all(dataDir);
    }

    std::unique_ptr<korvex::sim::Simulator> direct;
    int handle = 0;
    std::unique_ptr<korvex::sim::Simulator> simulator;
    std::unique_ptr<korvex3d::HttpGateway> gateway;
    std::string dataDir;
    int port = 0;
    std::thread server;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

const std::string kReceipt =
    std::string(R"({"operator": {"user_id": 1}, "items": [)") + kItem + R"(], "payments": {"cash": 10000}})";

// The receipt as the service runs it, by the library's receipt engine directly.
bool directReceipt(const Bench& b)
{
    const char* out = nullptr;
    const int result = korvex3_receipt_run(b.handle, 2000, kReceipt.c_str(), 30000, nullptr, out);
    korvex3_free_texts(b.handle);
    return result == 0;
}

bool serviceReceipt(httplib::Client& client)
{
    static std::atomic<int> keys{0};
    const std::string key = "bench-" + std::to_string(getpid()) + "-" + std::to_string(keys++);
    const auto res = client.Post("/v1/registers/b1/receipts", {{"Idempotency-Key", key}}, kReceipt, "application/json");
    return res && res->status == 201;
}

// Milliseconds one receipt took; negative when it failed.
template <typename Receipt>
double timedMs(Receipt receipt)
{
    const auto start = std::chrono::steady_clock::now();
    const bool made = receipt();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return made ? took.count() : -1;
}

void DirectLibraryReceipt(benchmark::State& state)
{
    const Bench& b = bench();
    for (auto _ : state)
        directReceipt(b);
    state.SetItemsProcessed(state.iterations());
}

// The time of one receipt through the service. With one client each one is paired with a
// direct receipt on a register alike, the two in turns, so that both meet the machine in the
// same state and the difference of their medians is what the service adds.
void ServiceReceipt(benchmark::State& state)
{
    Bench& b = bench();
    httplib::Client client("127.0.0.1", b.port);
    client.set_read_timeout(60, 0);
    // As a point of sale keeps its connection; without delaying a request's second segment.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const bool alone = state.threads() == 1;
    std::vector<double> direct, service;
    bool directFirst = true;
    for (auto _ : state) {
        if (alone && directFirst)
            direct.push_back(timedMs([&] { return directReceipt(b); }));
        const double took = timedMs([&] { return serviceReceipt(client); });
        if (alone && !directFirst)
            direct.push_back(timedMs([&] { return directReceipt(b); }));
        directFirst = !directFirst;
        if (took < 0 || (!direct.empty() && direct.back() < 0)) {
            state.SkipWithError(took < 0 ? "the service did not fiscalise a receipt" : "a direct receipt failed");
            break;
        }
        service.push_back(took);
        if (alone)
            state.SetIterationTime(took / 1000);
    }
    state.SetItemsProcessed(state.iterations());
    if (!alone || service.empty())
        return;
    state.counters["direct_ms"] = percentile(direct, 0.5);
    state.counters["direct_p95_ms"] = percentile(direct, 0.95);
    state.counters["service_ms"] = percentile(service, 0.5);
    state.counters["service_p95_ms"] = percentile(service, 0.95);
    state.counters["added_ms"] = percentile(service, 0.5) - percentile(direct, 0.5);
    state.counters["added_p95_ms"] = percentile(service, 0.95) - percentile(direct, 0.95);
}

}  // namespace

// Items per second is receipts per second; added_ms is the latency the service adds per receipt
// (the median's; added_p95_ms the 95th percentile's). Alone, the time shown is the service's
// receipts' alone, not the direct ones paired with them.
BENCHMARK(DirectLibraryReceipt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServiceReceipt)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ServiceReceipt)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(4);

BENCHMARK_MAIN();
