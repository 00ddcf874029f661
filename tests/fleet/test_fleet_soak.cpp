// A chain under trouble: three shops' korvex3d, two standalone simulated registers each, on a
// three-node hub; jobs published, some twice, while a hub node is killed and restarted, one
// shop's korvex3d is killed and restarted, and the whole hub is away while a shop sells over
// HTTP. In the end every job has one result, and for every register its sales, its journal's
// fiscalised receipts and its messages in KORVEX3_RECEIPTS agree, none doubled.
// KORVEX3_SOAK_JOBS and KORVEX3_SOAK_HUB_DOWN_SECONDS size it (`make soak`: 300 and 20).
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "contract.h"
#include "fleet/fake_shop.h"
#include "fleet/hub_client.h"
#include "setup.h"
#include "support/child_process.h"
#include "support/nats_servers.h"

namespace {

using Json = nlohmann::json;
using gateway_tests::ChildProcess;
using namespace korvex3_fleet;
using namespace fleet_tests;
using namespace std::chrono_literals;

int setting(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// One shop: its registers outlive its korvex3d, as real ones do.
struct Shop {
    std::string id;
    korvex3_tests::TemporaryFolder data;
    std::vector<std::unique_ptr<ChildProcess>> registers;
    std::vector<std::string> addresses;
    std::unique_ptr<ChildProcess> service;
    std::unique_ptr<httplib::Client> http;

    bool startRegisters()
    {
        for (int i = 1; i <= 2; ++i) {
            const std::string serial = id + "R" + std::to_string(i);
            registers.push_back(std::make_unique<ChildProcess>(
                KORVEX3_SIM_PROGRAM,
                std::vector<std::string>{"--port", "0", "--state", data.path() + "/r" + std::to_string(i) + ".json",
                                         "--serial", serial, "--fd-serial", "FD" + serial}));
            addresses.push_back(registers.back()->listeningOn());
            if (addresses.back().empty())
                return false;
        }
        return true;
    }

    bool startService(const std::vector<std::string>& hub)
    {
        std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--data", data.path() + "/korvex3d",
                                              "--shop", id, "--health-every", "2"};
        for (std::size_t i = 0; i < addresses.size(); ++i)
            arguments.insert(arguments.end(), {"--register", "r" + std::to_string(i + 1) + "=" + addresses[i]});
        for (const std::string& url : hub)
            arguments.insert(arguments.end(), {"--fleet", url});
        service = std::make_unique<ChildProcess>(KORVEX3D_PROGRAM, arguments);
        const std::string address = service->listeningOn();
        if (address.empty())
            return false;
        http = std::make_unique<httplib::Client>("http://" + address);
        http->set_read_timeout(60, 0);
        return true;
    }

    Json post(const std::string& path, const Json& body, const httplib::Headers& headers = {})
    {
        const auto reply = http->Post(path.c_str(), headers, body.dump(), "application/json");
        return reply ? Json::parse(reply->body, nullptr, false) : Json();
    }
};

class FleetSoak : public ::testing::Test {
protected:
    korvex3_tests::NatsHub hub_;
    HubConnection office_;
    std::vector<std::unique_ptr<Shop>> shops_;

    // The keys of every result on the shop's register, one entry per message.
    std::multiset<std::string> resultKeys(const std::string& shop, const std::string& register_)
    {
        std::multiset<std::string> keys;
        for (const std::string& body : bodiesOn(office_.jetStream(), kResultsStream, resultsSubject(shop, register_)))
            keys.insert(Json::parse(body).value("key", ""));
        return keys;
    }
};

TEST_F(FleetSoak, EveryJobAndEveryReceiptOnceThroughANodeCrashAServiceCrashAndTheHubAway)
{
    const int jobs = setting("KORVEX3_SOAK_JOBS", 30);
    const auto hubAway = std::chrono::seconds(setting("KORVEX3_SOAK_HUB_DOWN_SECONDS", 3));
    ASSERT_NO_FATAL_FAILURE(startHub(hub_, office_, {3, kDefaultDuplicateWindow, false}, true));
    std::string error;
    for (const char* id : {"A", "B", "C"}) {
        shops_.push_back(std::make_unique<Shop>());
        Shop& shop = *shops_.back();
        shop.id = id;
        ASSERT_TRUE(shop.startRegisters());
        ASSERT_TRUE(shop.startService(hub_.clientUrls()));
        for (const char* register_ : {"r1", "r2"}) {
            const std::string calls = std::string("/v1/registers/") + register_ + "/calls/";
            ASSERT_EQ(shop.post(calls + "enter", Json::object())["result"], 0);
            ASSERT_EQ(shop.post(calls + "open-shift", {{"user_id", 1}, {"user_name", "Ivanova"}})["result"], 0);
        }
    }

    // shop, register -> the keys of its jobs
    std::map<std::pair<std::string, std::string>, std::set<std::string>> expected;
    for (int i = 0; i < jobs; ++i) {
        Shop& shop = *shops_[i % 3];
        const std::string register_ = i / 3 % 2 ? "r2" : "r1";
        const std::string key = "job-" + std::to_string(i);
        const Json work = i % 2 ? Json{{"call", "info"}} : Json{{"receipt", saleOf(key)}};
        expected[{shop.id, register_}].insert(key);
        for (int copy = 0; copy < (i % 5 == 0 ? 2 : 1); ++copy)
            ASSERT_TRUE(eventually([&] { return publishJob(office_.jetStream(), shop.id, register_, key, work) == NATS_OK; },
                                   60s))
                << key;
        if (i == jobs / 4)
            hub_.killNode(1);
        if (i == jobs / 2) {
            ASSERT_TRUE(hub_.restartNode(1, error)) << error;
            shops_[1]->service->stop(SIGKILL);
            ASSERT_TRUE(shops_[1]->startService(hub_.clientUrls()));
        }
    }

    // The hub away: shop A sells over HTTP meanwhile.
    hub_.stopAll();
    const auto away = std::chrono::steady_clock::now();
    int offline = 0;
    while (std::chrono::steady_clock::now() - away < hubAway || offline == 0) {
        const std::string key = "http-" + std::to_string(offline++);
        ASSERT_EQ(shops_[0]->post("/v1/registers/r1/receipts", saleOf(key), {{"Idempotency-Key", key}})["state"],
                  "fiscalised");
    }
    ASSERT_TRUE(hub_.start(error)) << error;

    for (const auto& [where, keys] : expected) {
        const std::set<std::string> wanted(keys.begin(), keys.end());
        ASSERT_TRUE(eventually([&] { return resultKeys(where.first, where.second).size() >= keys.size(); }, 180s))
            << where.first << "/" << where.second;
        const std::multiset<std::string> got = resultKeys(where.first, where.second);
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), wanted) << where.first << "/" << where.second;
        EXPECT_EQ(got.size(), keys.size()) << where.first << "/" << where.second;  // none twice
    }
    for (const auto& shop : shops_)
        for (const char* register_ : {"r1", "r2"}) {
            const std::string base = std::string("/v1/registers/") + register_;
            const Json state = shop->post(base + "/calls/fdstate", Json::object())["output"]["data"];
            const auto listed = shop->http->Get((base + "/receipts?state=fiscalised&limit=1000").c_str());
            ASSERT_TRUE(listed);
            const std::size_t fiscalised = Json::parse(listed->body)["receipts"].size();
            EXPECT_EQ(state["shift_doc_number"], fiscalised) << shop->id << "/" << register_;
            const std::string subject = receiptsSubject(shop->id, register_);
            ASSERT_TRUE(eventually([&] { return countOn(office_.jetStream(), kReceiptsStream, subject) >= fiscalised; },
                                   120s))
                << subject;
            std::set<std::uint64_t> numbers;
            for (const std::string& body : bodiesOn(office_.jetStream(), kReceiptsStream, subject))
                EXPECT_TRUE(numbers.insert(Json::parse(body)["fd_number"].get<std::uint64_t>()).second) << subject;
            EXPECT_EQ(numbers.size(), fiscalised) << subject;

            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            ASSERT_TRUE(eventually([&] {
                const Json health = healthEntry(office_.jetStream(), healthKey(shop->id, register_));
                return health.is_object() && health["updated_ms"].is_number() &&
                       now - health["updated_ms"].get<std::int64_t>() < 2 * 2000;
            }, 30s)) << shop->id << "/" << register_;
        }
}

}  // namespace
