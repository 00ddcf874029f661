// Receipts through korvex3d against a simulated register, and by the library directly against
// one alike, in one run: receipts per second through the service, and the latency it adds (the
// journal's synchronous writes, HTTP, the queue) over the library's receipt engine run directly.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "http_gateway.h"
#include "korvex3/korvex3.h"
#include "sim/simulator.h"

namespace {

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
void directReceipt(const Bench& b)
{
    const char* out = nullptr;
    korvex3_receipt_run(b.handle, 2000, kReceipt.c_str(), 30000, nullptr, out);
    korvex3_free_texts(b.handle);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void DirectLibraryReceipt(benchmark::State& state)
{
    const Bench& b = bench();
    for (auto _ : state)
        directReceipt(b);
    state.SetItemsProcessed(state.iterations());
}

void ServiceReceipt(benchmark::State& state)
{
    Bench& b = bench();
    httplib::Client client("127.0.0.1", b.port);
    client.set_read_timeout(60, 0);
    static std::atomic<int> keys{0};
    // With one client, the direct time per receipt is measured right before, on a register
    // alike, so that the difference is what the service adds.
    const bool alone = state.threads() == 1;
    constexpr int kDirect = 50;
    double direct = 0;
    if (alone) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kDirect; ++i)
            directReceipt(b);
        direct = secondsSince(start) / kDirect;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string key = "bench-" + std::to_string(getpid()) + "-" + std::to_string(keys++);
        const auto res = client.Post("/v1/registers/b1/receipts", {{"Idempotency-Key", key}}, kReceipt, "application/json");
        if (!res || res->status != 201) {
            state.SkipWithError("the service did not fiscalise a receipt");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (alone && state.iterations() > 0) {
        const double service = secondsSince(start) / double(state.iterations());
        state.counters["direct_ms"] = direct * 1000;
        state.counters["added_ms"] = (service - direct) * 1000;
    }
}

}  // namespace

// Items per second is receipts per second; added_ms is the latency the service adds per receipt.
BENCHMARK(DirectLibraryReceipt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServiceReceipt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServiceReceipt)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(4);

BENCHMARK_MAIN();
