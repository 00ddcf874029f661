// The service killed (SIGKILL) at random moments during receipts and started again, twenty
// times, against a standalone simulator that keeps its fiscal drive in a state file. Every
// receipt must end fiscalised exactly once, or failed with nothing fiscalised.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "gateway_fixture.h"
#include "process_fixture.h"

namespace gateway_tests {
namespace {

constexpr int kRounds = 20;
constexpr int kClients = 2;

class GatewayCrash : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        // Every reply a little late and tasks slow to finish: the closing spends a good part of
        // each receipt between going out and its outcome being known.
        startSimulator({"--task-delay", "120", "--fault", "delay:30@*"});
    }

    void startService() { ProcessTest::startService({"--wait", "60000"}); }
};

TEST_F(GatewayCrash, KilledServiceMakesEveryReceiptOnceOrNotAtAll)
{
    startService();
    readyForSales();
    std::mt19937 random(20261212);
    std::set<std::string> keys;
    std::mutex keysLock;
    std::map<std::string, int> killedDuring;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<bool> killed{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", servicePort);
                client.set_read_timeout(90, 0);
                for (int n = 0; !killed; ++n) {
                    const std::string key = "r" + std::to_string(round) + "-c" + std::to_string(c) + "-" + std::to_string(n);
                    {
                        std::lock_guard<std::mutex> guard(keysLock);
                        keys.insert(key);
                    }
                    if (!post(client, key))
                        break;  // killed while it waited
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 900)(random)));
        killed = true;  // no client starts another receipt; the ones under way are cut off
        service->stop(SIGKILL);
        for (auto& t : clients)
            t.join();
        for (const auto& [state, count] : inFlight())
            killedDuring[state] += count;
        startService();
    }

    // The clients post every key again until the service gives its final answer.
    std::map<std::string, nlohmann::json> records;
    for (const std::string& key : keys) {
        const auto res = post(*http, key);
        ASSERT_TRUE(res) << key;
        ASSERT_EQ(res->status, 201) << key << " " << res->body;
        records[key] = nlohmann::json::parse(res->body);
    }

    std::map<std::string, std::vector<std::uint32_t>> documentsOf;
    for (const auto& [number, name] : registerSales())
        documentsOf[name.substr(2)].push_back(number);
    int fiscalised = 0;
    for (const auto& [key, record] : records) {
        const auto& documents = documentsOf[key];
        if (record["state"] == "fiscalised") {
            ++fiscalised;
            ASSERT_EQ(documents.size(), 1u) << key << " was fiscalised " << documents.size() << " times";
            EXPECT_EQ(record["fd_number"], documents.front()) << key;
        } else {
            EXPECT_EQ(record["state"], "failed") << key;
            EXPECT_TRUE(documents.empty()) << key << " failed, yet the register has its document";
        }
    }
    EXPECT_EQ(registerSales().size(), std::size_t(fiscalised)) << "a sale the journal does not know";
    EXPECT_GT(killedDuring["closing-sent"], 0) << "no kill came between a closing and its outcome";
    std::cout << "[ crash    ] " << keys.size() << " receipts, " << fiscalised << " fiscalised; killed with in flight:";
    for (const auto& [state, count] : killedDuring)
        std::cout << " " << state << " " << count;
    std::cout << std::endl;
}

}  // namespace
}  // namespace gateway_tests
