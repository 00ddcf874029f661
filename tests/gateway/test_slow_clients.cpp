// Clients that cost the service without asking anything of it: idle connections, headers or
// bodies dripped a byte at a time, floods of header bytes, and clients waiting on a register
// that never answers. The service cuts the slow ones off, keeps its memory, and answers the rest.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>

#include "support/child_process.h"
#include "gateway_fixture.h"
#include "raw_http.h"
#include "support/quick_register.h"
#include "support/scratch_folder.h"

namespace gateway_tests {
namespace {

using namespace std::chrono_literals;

// Peak resident memory of a process in kB, from /proc.
long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void allowDescriptors(rlim_t wanted)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Sends `head`, then one byte of `drip` every 100 ms until the service closes the connection;
// true when it did so within `within`.
bool dripUntilCut(int port, const std::string& head, std::chrono::seconds within)
{
    RawConnection connection(port);
    if (!connection.send(head))
        return true;
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!connection.send("a") || connection.closedBy(100ms))
            return true;
    }
    return false;
}

// Sends header bytes as fast as the service takes them; true when it answered 431 or closed
// before `bytes` went out.
bool floodUntilRefused(int port, const std::string& head, std::size_t bytes)
{
    RawConnection connection(port);
    const std::string chunk(64 * 1024, 'a');
    if (!connection.send(head))
        return true;
    for (std::size_t sent = 0; sent < bytes; sent += chunk.size())
        if (!connection.send(chunk))
            return true;
    return statusOf(connection.receive(2s)) == 431;
}

TEST(GatewaySlowClients, HealthAnswersAndMemoryHoldsWhileSlowAndIdleClientsAreCutOff)
{
    allowDescriptors(4096);
    const testing_support::ScratchFolder scratch("korvex3d-slow");
    const std::string& folder = scratch.path();
    ChildProcess service(KORVEX3D_PROGRAM, {"--sim", "1", "--listen", "127.0.0.1:0", "--data", folder});
    const std::string address = service.listeningOn();
    ASSERT_FALSE(address.empty());
    const int port = std::stoi(address.substr(address.rfind(':') + 1));
    const std::string host = "Host: " + address + "\r\n";

    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 1000; ++i)
        idle.push_back(std::make_unique<RawConnection>(port));
    std::vector<std::future<bool>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::async(std::launch::async, dripUntilCut, port,
                                  "GET /v1/health HTTP/1.1\r\n" + host + "X-Slow: ", 20s));
        slow.push_back(std::async(std::launch::async, dripUntilCut, port,
                                  "POST /v1/registers/sim1/calls/info HTTP/1.1\r\n" + host +
                                      "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n",
                                  20s));
    }
    std::vector<std::future<bool>> floods;
    for (int i = 0; i < 8; ++i)
        floods.push_back(std::async(std::launch::async, floodUntilRefused, port,
                                    "GET /v1/health HTTP/1.1\r\n" + host + "X-Flood: ", std::size_t(20) << 20));

    // Probes until every slow client is settled: each one answered, none kept waiting.
    int probes = 0;
    int unanswered = 0;
    const auto settled = [&] {
        return std::all_of(slow.begin(), slow.end(), [](auto& f) { return f.wait_for(0s) == std::future_status::ready; });
    };
    while (!settled()) {
        ++probes;
        const std::string answer = exchange(port, "GET /v1/health HTTP/1.1\r\n" + host + "\r\n", 2s);
        unanswered += statusOf(answer) == 200 ? 0 : 1;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GT(probes, 10);
    EXPECT_EQ(unanswered, 0) << "of " << probes << " probes";
    for (auto& cut : slow)
        EXPECT_TRUE(cut.get());
    for (auto& flood : floods)
        EXPECT_TRUE(flood.get());
    int closedIdle = 0;
    for (auto& connection : idle)
        closedIdle += connection->closedBy(5s) ? 1 : 0;
    EXPECT_EQ(closedIdle, 1000);
    const long peak = peakResidentKb(service.pid());
    EXPECT_GT(peak, 0);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's shadow memory alone is larger than the bound
    EXPECT_LT(peak, 64 * 1024) << "kB at the peak";
#endif
}

// Forty clients wait on a register that never answers; a receipt on another register is made
// while they are all still waiting.
TEST_F(GatewayTest, ASilentRegisterDelaysOnlyItsOwnClients)
{
    korvex::sim::Simulator silent(testing_support::quickRegister());
    ASSERT_TRUE(silent.start());
    silent.faults().add({korvex::sim::FaultKind::kSilent, korvex::sim::Fault::kAlways});
    korvex3d::Settings s = settings();
    s.registers.push_back({"r2", silent.address()});
    startGateway(s);
    readyForSales();

    std::atomic<int> answered{0};
    std::vector<std::future<void>> waiting;
    for (int i = 0; i < 40; ++i)
        waiting.push_back(std::async(std::launch::async, [&] {
            auto own = gateway->client();
            own->Post("/v1/registers/r2/calls/info", "", "application/json");
            ++answered;
        }));
    for (int i = 0; i < 200; ++i) {
        const auto queue = client->Get("/v1/registers/r2/queue");
        if (queue && nlohmann::json::parse(queue->body)["length"] >= 40)
            break;
        std::this_thread::sleep_for(10ms);
    }
    const auto res = postReceipt("healthy", receiptFor("healthy"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201) << res->body;
    EXPECT_LT(answered.load(), 40);
    gateway.reset();  // the waiting clients get their answer now
    for (auto& client : waiting)
        client.get();
}

}  // namespace
}  // namespace gateway_tests
