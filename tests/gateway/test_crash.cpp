// The service killed (SIGKILL) at random moments during receipts and started again, twenty
// times, against a standalone simulator that keeps its fiscal drive in a state file. Every
// receipt must end fiscalised exactly once, or failed with nothing fiscalised.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "support/child_process.h"
#include "gateway_fixture.h"
#include "journal.h"
#include "sim/store/state_file.h"

namespace gateway_tests {
namespace {

constexpr int kRounds = 20;
constexpr int kClients = 2;

class GatewayCrash : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = ::testing::TempDir() + "korvex3d-crash-" + std::to_string(getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Every reply a little late and tasks slow to finish: the closing spends a good part of
        // each receipt between going out and its outcome being known.
        simulator = std::make_unique<ChildProcess>(
            KORVEX3_SIM_PROGRAM, std::vector<std::string>{"--port", "0", "--state", folder + "/register.json",
                                                          "--task-delay", "120", "--fault", "delay:30@*"});
        registerAddress = simulator->listeningOn();
        ASSERT_FALSE(registerAddress.empty());
    }

    void startService()
    {
        service = std::make_unique<ChildProcess>(
            KORVEX3D_PROGRAM, std::vector<std::string>{"--listen", "127.0.0.1:0", "--data", folder + "/data",
                                                       "--register", "r1=" + registerAddress, "--timeout", "1000",
                                                       "--wait", "60000"});
        const std::string address = service->listeningOn();
        ASSERT_FALSE(address.empty());
        servicePort = std::stoi(address.substr(address.rfind(':') + 1));
        http = std::make_unique<httplib::Client>("127.0.0.1", servicePort);
        http->set_read_timeout(90, 0);
    }

    httplib::Result post(httplib::Client& client, const std::string& key)
    {
        return client.Post("/v1/registers/r1/receipts", {{"Idempotency-Key", key}}, receiptFor(key).dump(),
                           "application/json");
    }

    // How the journal stood when the service was killed: receipts by state.
    std::map<std::string, int> inFlight()
    {
        korvex3d::Journal journal;
        std::string error;
        std::map<std::string, int> states;
        if (journal.open(folder + "/data/journal.sqlite3", error))
            for (const auto& record : journal.unsettled("r1"))
                ++states[record.state];
        return states;
    }

    std::vector<std::pair<std::uint32_t, std::string>> registerSales()
    {
        korvex::sim::RegisterState state;
        std::string error;
        EXPECT_TRUE(korvex::sim::StateFile(folder + "/register.json").load(state, error)) << error;
        return saleDocuments(state.drive.documents());
    }

    std::string folder;
    std::string registerAddress;
    std::unique_ptr<ChildProcess> simulator;
    std::unique_ptr<ChildProcess> service;
    std::unique_ptr<httplib::Client> http;
    int servicePort = 0;
};

TEST_F(GatewayCrash, KilledServiceMakesEveryReceiptOnceOrNotAtAll)
{
    startService();
    for (const char* step : {"enter", "open-shift"}) {
        const auto res = http->Post((std::string("/v1/registers/r1/calls/") + step).c_str(),
                                    R"({"user_id": 1, "user_name": "Ivanova"})", "application/json");
        ASSERT_TRUE(res && res->status == 200);
    }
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
