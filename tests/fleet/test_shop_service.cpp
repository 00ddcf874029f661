// korvex3d as a shop of the fleet, run as its own process against a real nats-server: jobs run
// through its queue and journal once however often they come, every fiscalised receipt reaches
// the hub once whatever its source and whether the hub or the service was away, each register's
// health is in the bucket under the serials korvex3d gave its simulated registers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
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

using namespace korvex3_fleet;
using namespace fleet_tests;
using namespace std::chrono_literals;
using Json = nlohmann::json;
using gateway_tests::ChildProcess;

// Each test gets a fresh single-node hub, its own data folder and the office's connection to the
// hub; shop_ is korvex3d as a child process and http_ a client for its HTTP side.
class ShopServiceTest : public ::testing::Test {
protected:
    korvex3_tests::NatsHub hub_{singleNode()};
    // Every startShop passes this same path, so a korvex3d started again finds the journal and
    // outbox its predecessor left.
    korvex3_tests::TemporaryFolder data_;
    HubConnection office_;
    std::unique_ptr<ChildProcess> shop_;
    std::unique_ptr<httplib::Client> http_;

    // `window` is handed on to startHub; the first test narrows it to 1 s so that a job published
    // again afterwards is taken by the stream as new.
    void prepareHub(std::chrono::seconds window = kDefaultDuplicateWindow)
    {
        startHub(hub_, office_, {1, window, false}, true);
    }

    // korvex3d for shop A with two simulated registers, its journal kept across starts.
    void startShop()
    {
        // Port 0 lets the system choose a free port; "--sim 2" is what gives the registers sim1
        // and sim2 that the tests use, so sim9 is unknown to it.
        shop_ = std::make_unique<ChildProcess>(
            KORVEX3D_PROGRAM, std::vector<std::string>{"--listen", "127.0.0.1:0", "--data", data_.path(), "--sim", "2",
                                                       "--fleet", hub_.clientUrls().front(), "--shop", "A",
                                                       "--health-every", "1"});
        // Empty when the child never reported a listening address, which fails the test here
        // before any request is made.
        const std::string address = shop_->listeningOn();
        ASSERT_FALSE(address.empty());
        http_ = std::make_unique<httplib::Client>("http://" + address);
        http_->set_read_timeout(60, 0);
    }

    bool publishJob(const std::string& register_, const std::string& key, const Json& work)
    {
        bool duplicate = false;
        // True only when the server accepted the job and did not flag it as a duplicate of an
        // earlier Nats-Msg-Id, so a caller retrying under eventually waits until the duplicate
        // window has passed.
        return fleet_tests::publishJob(office_.jetStream(), "A", register_, key, work, &duplicate) == NATS_OK &&
               !duplicate;
    }

    std::vector<Json> results(const std::string& register_)
    {
        std::vector<Json> parsed;
        // Parses every body on the register's results subject, one Json per result message.
        for (const std::string& body : bodiesOn(office_.jetStream(), kResultsStream, resultsSubject("A", register_)))
            parsed.push_back(Json::parse(body));
        return parsed;
    }

    // Counts every receipt message shop A published, across all its registers, through the subject
    // wildcard.
    std::uint64_t receiptCount() { return countOn(office_.jetStream(), kReceiptsStream, "korvex3.receipts.A.>"); }

    // Every receipt message: its Nats-Msg-Id and its body, in stream order.
    std::vector<std::pair<std::string, Json>> receiptMessages()
    {
        std::vector<std::pair<std::string, Json>> messages;
        // Fetches sequence 1, 2, ... and stops at the first sequence js_GetMsg cannot return.
        for (std::uint64_t sequence = 1;; ++sequence) {
            natsMsg* raw = nullptr;
            jsErrCode code = jsErrCode(0);
            if (js_GetMsg(&raw, office_.jetStream(), kReceiptsStream, sequence, nullptr, &code) != NATS_OK)
                return messages;
            // MessagePtr takes the raw message, so each fetched message is destroyed at the end of
            // its pass through the loop.
            MessagePtr message(raw);
            const char* id = nullptr;
            natsMsgHeader_Get(raw, kMsgIdHeader, &id);
            // A missing header becomes an empty id, which can then never equal the id receiptMsgId
            // derives.
            messages.emplace_back(id ? id : "", Json::parse(std::string(natsMsg_GetData(raw), natsMsg_GetDataLength(raw))));
        }
    }

    Json postReceipt(const std::string& register_, const std::string& key)
    {
        const auto reply = http_->Post(("/v1/registers/" + register_ + "/receipts").c_str(),
                                       {{"Idempotency-Key", key}}, saleOf(key).dump(), "application/json");
        // No reply gives a null Json and an unparseable body a discarded one, so callers'
        // comparisons fail instead of throwing.
        return reply ? Json::parse(reply->body, nullptr, false) : Json();
    }

    // What the register reports of itself through a call over HTTP ("info" or "fdstate").
    Json reported(const std::string& register_, const std::string& call)
    {
        const auto reply = http_->Post(("/v1/registers/" + register_ + "/calls/" + call).c_str(), "", "application/json");
        return reply ? Json::parse(reply->body, nullptr, false)["output"]["data"] : Json();
    }
    Json lastDocument(const std::string& register_) { return reported(register_, "fdstate")["fd_last_doc"]; }
};

TEST_F(ShopServiceTest, JobsAreAnsweredOnceAndAJobDeliveredAgainGetsItsStoredResult)
{
    prepareHub(1s);
    startShop();
    ASSERT_TRUE(publishJob("sim1", "c1", {{"call", "state"}}));
    ASSERT_TRUE(publishJob("sim2", "s1", {{"receipt", saleOf("s1")}}));
    ASSERT_TRUE(publishJob("sim2", "bad", {{"receipt", {{"items", Json::array()}}}}));
    ASSERT_TRUE(publishJob("sim9", "c2", {{"call", "fdstate"}}));
    // Waits for sim1's one call and sim2's sale and refusal; sim9's answer is awaited on its own
    // below.
    ASSERT_TRUE(eventually([&] { return results("sim1").size() == 1 && results("sim2").size() == 2; }, 60s));
    // Every job above was published before this moment, so two seconds later the 1 s stream window
    // has passed for each of them.
    const auto firstResults = std::chrono::steady_clock::now();

    const Json call = results("sim1")[0];
    EXPECT_EQ(call["result"], 0);
    EXPECT_EQ(call["output"]["data"]["fd_serial"], reported("sim1", "fdstate")["fd_serial"]);
    // Counted as the same call over HTTP would be.
    const auto metrics = http_->Get("/v1/metrics");
    ASSERT_TRUE(metrics);
    // The job's call shows up in the same counter an HTTP call would increment, with a count of
    // exactly 1.
    EXPECT_NE(metrics->body.find(R"(korvex3d_calls_total{register="sim1",function="state",result="0"} 1)"),
              std::string::npos)
        << metrics->body;
    const Json sale = results("sim2")[0];
    EXPECT_EQ(sale["state"], "fiscalised");
    EXPECT_TRUE(sale["fd_number"].is_number_unsigned());
    const Json refused = results("sim2")[1];
    EXPECT_EQ(refused["state"], "failed");
    EXPECT_EQ(refused["error"]["code"], "invalid_receipt");
    EXPECT_FALSE(refused["error"]["fields"].empty());
    ASSERT_TRUE(eventually([&] { return results("sim9").size() == 1; }));
    EXPECT_EQ(results("sim9")[0]["error"]["code"], "unknown_register");

    // Published again once both windows passed: the stream takes it as new, korvex3d must not.
    const Json documents = lastDocument("sim2");
    std::this_thread::sleep_until(firstResults + 2s);
    // Retried because publishJob stays false while the stream still takes the key for a duplicate.
    ASSERT_TRUE(eventually([&] { return publishJob("sim2", "s1", {{"receipt", saleOf("s1")}}); }, 10s));
    ASSERT_TRUE(publishJob("sim1", "c1", {{"call", "state"}}));
    ASSERT_TRUE(eventually([&] { return results("sim1").size() == 2 && results("sim2").size() == 3; }, 60s));
    // The answer to the repeated job equals the stored one, and the unchanged last document shows
    // the register was not asked to fiscalise again.
    EXPECT_EQ(results("sim2")[2], sale);
    EXPECT_EQ(results("sim1")[1], call);
    EXPECT_EQ(lastDocument("sim2"), documents);
}

TEST_F(ShopServiceTest, EveryFiscalisedReceiptReachesTheHubOnceAfterTheHubOrTheServiceWasAway)
{
    prepareHub();
    startShop();
    ASSERT_EQ(postReceipt("sim1", "h1")["state"], "fiscalised");
    ASSERT_TRUE(publishJob("sim2", "j1", {{"receipt", saleOf("j1")}}));
    // One receipt posted over HTTP and one sent as a job: both sources must end up in the receipts
    // stream.
    ASSERT_TRUE(eventually([&] { return receiptCount() == 2; }, 30s)) << receiptCount();

    // The hub away: sales go on over HTTP and wait in the outbox.
    hub_.stopAll();
    ASSERT_EQ(postReceipt("sim1", "h2")["state"], "fiscalised");
    std::string error;
    ASSERT_TRUE(hub_.start(error)) << error;
    ASSERT_TRUE(eventually([&] { return receiptCount() == 3; }, 60s)) << receiptCount();

    // The hub away and korvex3d killed: the outbox outlives it.
    hub_.stopAll();
    ASSERT_EQ(postReceipt("sim1", "h3")["state"], "fiscalised");
    // SIGKILL gives korvex3d no chance to flush or hand anything on, so receipt h3 can reach the
    // hub only from what was already on disk in data_.
    shop_->stop(SIGKILL);
    ASSERT_TRUE(hub_.start(error)) << error;
    startShop();
    ASSERT_TRUE(eventually([&] { return receiptCount() == 4; }, 60s)) << receiptCount();

    const auto messages = receiptMessages();
    ASSERT_EQ(messages.size(), 4u);
    std::set<std::string> ids;
    for (const auto& [id, body] : messages) {
        const std::string register_ = body["register"];
        EXPECT_EQ(body["shop"], "A");
        EXPECT_EQ(body["state"], "fiscalised");
        EXPECT_EQ(body["serial"], reported(register_, "info")["serial"]);
        EXPECT_EQ(body["fd_serial"], reported(register_, "fdstate")["fd_serial"]);
        EXPECT_EQ(body["total"], 1000000);
        // The message id comes from the fiscal drive's serial and document number, so each fiscal
        // document has its own id whether it was sent live or from the outbox.
        EXPECT_EQ(id, receiptMsgId(body["fd_serial"], body["fd_number"]));
        ids.insert(id);
    }
    // Four distinct ids among four messages: no fiscal document reached the hub twice.
    EXPECT_EQ(ids.size(), 4u);
}

TEST_F(ShopServiceTest, EachRegistersHealthIsInTheBucketUnderItsOwnSerials)
{
    prepareHub();
    startShop();
    const auto entry = [&](const std::string& key) { return healthEntry(office_.jetStream(), key); };
    std::set<Json> serials;
    for (const std::string register_ : {"sim1", "sim2"}) {
        const std::string key = healthKey("A", register_);
        // Waiting for an open shift means the entry has been written at least once since registers
        // opened their shifts.
        ASSERT_TRUE(eventually([&] { return entry(key)["shift_open"] == true; }, 30s)) << entry(key).dump();
        const Json health = entry(key);
        EXPECT_EQ(health["serial"], reported(register_, "info")["serial"]);
        EXPECT_EQ(health["fd_serial"], reported(register_, "fdstate")["fd_serial"]);
        serials.insert(health["serial"]);
        serials.insert(health["fd_serial"]);
        EXPECT_EQ(health["answers"], true);
        EXPECT_TRUE(health["last_contact_ms"].is_number_integer());
        EXPECT_TRUE(health["fd_phase"].is_number());
        EXPECT_TRUE(health["firmware"].is_string());
        EXPECT_TRUE(health["version"].is_string());
    }
    EXPECT_EQ(serials.size(), 4u);  // korvex3d gave each simulated register serials of its own
}

TEST(ShopServiceFlags, AnIdThatCannotBeASubjectTokenEndsTheServiceWithStatus2)
{
    struct Case {
        const char* what;
        std::vector<std::string> flags;
        const char* said;
    };
    // A dot separates subject tokens, so a shop or register id containing one, or no shop id at
    // all, must stop korvex3d at start.
    const Case cases[] = {
        {"a shop id with a dot", {"--shop", "a.b", "--sim", "1"}, "--shop takes"},
        {"no shop id", {"--sim", "1"}, "--shop takes"},
        {"a register id with a dot", {"--shop", "A", "--register", "r.1=127.0.0.1:1"}, "register id"},
    };
    korvex3_tests::TemporaryFolder data;
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--data", data.path(), "--fleet",
                                              "nats://127.0.0.1:1"};
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        ChildProcess service(KORVEX3D_PROGRAM, arguments);
        std::string output;
        // ended gives the child's exit status and fills `output` with what it printed.
        EXPECT_EQ(service.ended(output), 2) << c.what;
        EXPECT_NE(output.find(c.said), std::string::npos) << c.what << ": " << output;
    }
}

}  // namespace
