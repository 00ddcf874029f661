// The shop's side of the fleet against a real nats-server, with a fake service behind it: jobs
// done once however often they come, jobs whose names disagree refused, results and receipts
// published once, the outbox sent again after a restart, and a hub that is down at start.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "contract.h"
#include "fleet/fake_shop.h"
#include "fleet/hub_client.h"
#include "setup.h"
#include "shop_link.h"
#include "support/nats_servers.h"
#include "tool.h"

namespace {

using namespace korvex3_fleet;
using namespace fleet_tests;
using namespace std::chrono_literals;
using Json = nlohmann::json;

class ShopLinkTest : public ::testing::Test {
protected:
    korvex3_tests::NatsHub hub_{singleNode()};
    HubConnection office_;
    FakeShop shop_;
    std::vector<std::string> problems_;
    std::mutex problemsLock_;

    // Starts the hub and makes the streams with `window`; head office's connection in office_.
    void prepareHub(std::chrono::seconds window = kDefaultDuplicateWindow)
    {
        startHub(hub_, office_, {1, window, false}, false);
    }

    std::unique_ptr<ShopLink> startLink(ShopJobs& jobs, std::chrono::seconds healthEvery = 60s)
    {
        ShopSettings settings;
        settings.hub.servers = hub_.clientUrls();
        settings.shop = "A";
        settings.healthEvery = healthEvery;
        auto link = std::make_unique<ShopLink>(settings, jobs, [this](const std::string& problem) {
            std::lock_guard<std::mutex> guard(problemsLock_);
            problems_.push_back(problem);
        });
        std::string error;
        EXPECT_TRUE(link->start(error)) << error;
        return link;
    }

    // Publishes a job as head office would, or as a faulty sender might; true when the stream
    // took it as new.
    bool publish(const std::string& subject, const std::string& id, const Json& body)
    {
        const std::string text = body.dump();
        jsPubOptions options;
        jsPubOptions_Init(&options);
        options.MsgId = id.c_str();
        jsPubAck* raw = nullptr;
        jsErrCode code = jsErrCode(0);
        EXPECT_EQ(
            js_Publish(&raw, office_.jetStream(), subject.c_str(), text.data(), int(text.size()), &options, &code),
            NATS_OK);
        PubAckPtr ack(raw);
        return ack && !ack->Duplicate;
    }

    bool publishCall(const std::string& register_, const std::string& key)
    {
        return publish(jobsSubject("A", register_), jobMsgId("A", register_, key),
                       {{"key", key}, {"call", "get_state"}, {"input", {{"n", 1}}}});
    }

    std::vector<Json> results(const std::string& register_)
    {
        std::vector<Json> parsed;
        for (const std::string& body : bodiesOn(office_.jetStream(), kResultsStream, resultsSubject("A", register_)))
            parsed.push_back(Json::parse(body));
        return parsed;
    }

    // Runs korvex3-fleet against the hub with `input` as its standard input; the exit status,
    // what it printed in out_.
    int fleet(std::vector<std::string> arguments, const std::string& input = "")
    {
        arguments.insert(arguments.begin(), {"--server", hub_.clientUrls().front()});
        out_.str({});
        std::ostringstream err;
        std::istringstream in(input);
        const int status = runFleetTool(arguments, out_, err, in);
        EXPECT_TRUE(err.str().empty()) << err.str();
        return status;
    }
    std::ostringstream out_;

    std::uint64_t resultCount() { return countOn(office_.jetStream(), kResultsStream, "korvex3.results.A.>"); }
    std::uint64_t receiptCount() { return countOn(office_.jetStream(), kReceiptsStream, "korvex3.receipts.A.>"); }
};

TEST_F(ShopLinkTest, AJobRunsOnceHoweverOftenItIsPublishedAndItsResultIsPublishedOnce)
{
    prepareHub();
    const auto link = startLink(shop_);
    EXPECT_TRUE(publishCall("r1", "k1"));
    EXPECT_FALSE(publishCall("r1", "k1"));  // within the window: the stream drops it
    EXPECT_TRUE(publish(jobsSubject("A", "r2"), jobMsgId("A", "r2", "k1"),
                        {{"key", "k1"}, {"receipt", {{"total", 1500000}}}}));

    ASSERT_TRUE(eventually([&] { return resultCount() == 2; })) << resultCount();
    const std::vector<Json> call = results("r1");
    ASSERT_EQ(call.size(), 1u);
    EXPECT_EQ(call[0]["key"], "k1");
    EXPECT_EQ(call[0]["shop"], "A");
    EXPECT_EQ(call[0]["register"], "r1");
    EXPECT_EQ(call[0]["result"], 0);
    EXPECT_EQ(call[0]["output"]["input"]["n"], 1);
    const std::vector<Json> receipt = results("r2");
    ASSERT_EQ(receipt.size(), 1u);
    EXPECT_EQ(receipt[0]["state"], "fiscalised");
    EXPECT_EQ(shop_.runs("r1", "k1"), 1);
    EXPECT_EQ(shop_.runs("r2", "k1"), 1);
}

TEST_F(ShopLinkTest, AJobPublishedAgainAfterTheWindowGetsItsStoredResultAgainWithoutASecondRun)
{
    prepareHub(1s);
    auto link = startLink(shop_);
    ASSERT_TRUE(publishCall("r1", "again"));
    ASSERT_TRUE(eventually([&] { return resultCount() == 1; }));
    const auto firstResult = std::chrono::steady_clock::now();
    link.reset();
    // The jobs stream takes the same id as new once its window has passed; the results stream
    // must forget the result's id too, and its window began a little later: what is tested here
    // is the windows' passing, so the test waits for it.
    ASSERT_TRUE(eventually([&] { return publishCall("r1", "again"); }, 10s));
    std::this_thread::sleep_until(firstResult + 3s);
    link = startLink(shop_);
    ASSERT_TRUE(eventually([&] { return resultCount() == 2; })) << resultCount();
    const std::vector<Json> twice = results("r1");
    EXPECT_EQ(twice[0], twice[1]);
    EXPECT_EQ(shop_.runs("r1", "again"), 1);
}

TEST_F(ShopLinkTest, AJobWhoseSubjectIdAndBodyDisagreeIsAnsweredWithJobMismatchAndNotRun)
{
    prepareHub();
    const auto link = startLink(shop_);
    struct Case {
        const char* name;
        std::string id;
        Json body;
        const char* code;
        const char* answeredKey;
    };
    const Case cases[] = {
        {"id names another register", "A/r2/m1", {{"key", "m1"}, {"call", "get_state"}}, kJobMismatch, "m1"},
        {"id names another shop", "B/r1/m2", {{"key", "m2"}, {"call", "get_state"}}, kJobMismatch, "m2"},
        {"body names another key", "A/r1/m3", {{"key", "other"}, {"call", "get_state"}}, kJobMismatch, "m3"},
        {"body without a key", "A/r1/m4", {{"call", "get_state"}}, kJobMismatch, "m4"},
        {"neither call nor receipt", "A/r1/m5", {{"key", "m5"}}, kBadJob, "m5"},
        {"input that is no object", "A/r1/m6", {{"key", "m6"}, {"call", "x"}, {"input", 3}}, kBadJob, "m6"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(publish(jobsSubject("A", "r1"), c.id, c.body)) << c.name;

    ASSERT_TRUE(eventually([&] { return resultCount() == std::size(cases); })) << resultCount();
    const std::vector<Json> answers = results("r1");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(answers[i]["error"]["code"], cases[i].code) << cases[i].name;
        EXPECT_EQ(answers[i]["key"], cases[i].answeredKey) << cases[i].name;
        EXPECT_EQ(answers[i]["register"], "r1") << cases[i].name;
    }
    EXPECT_EQ(shop_.totalRuns(), 0);
}

TEST_F(ShopLinkTest, ReceiptsOfTheOutboxArePublishedOnceInOrderAndAgainAfterARestartOnlyIfUnacknowledged)
{
    prepareHub();
    for (int i = 1; i <= 5; ++i)
        shop_.fiscalise(i % 2 ? "r1" : "r2", i * 10000);
    {
        const auto link = startLink(shop_);
        ASSERT_TRUE(eventually([&] { return shop_.unsentCount() == 0; }));
    }
    // A restart that finds the last three unmarked (a crash between the hub's ack and the
    // mark) and one new receipt: the hub keeps one message per fiscal document.
    shop_.forgetSent(3);
    shop_.fiscalise("r1", 60000);
    const auto link = startLink(shop_);
    ASSERT_TRUE(eventually([&] { return shop_.unsentCount() == 0; }));
    EXPECT_EQ(receiptCount(), 6u);

    const auto bodies = bodiesOn(office_.jetStream(), kReceiptsStream, receiptsSubject("A", "r1"));
    ASSERT_EQ(bodies.size(), 4u);
    std::uint64_t number = 0;
    for (const std::string& text : bodies) {
        const Json body = Json::parse(text);
        EXPECT_EQ(body["fd_number"], ++number);
        EXPECT_EQ(body["fd_serial"], "FD-r1");
        EXPECT_EQ(body["serial"], "SN-r1");
        EXPECT_EQ(body["shop"], "A");
        EXPECT_EQ(body["register"], "r1");
        EXPECT_TRUE(body["total"].is_number_integer());
    }
}

TEST_F(ShopLinkTest, StartsWhileTheHubIsDownAndJoinsWhenItComesUp)
{
    shop_.fiscalise("r1", 10000);
    const auto started = std::chrono::steady_clock::now();
    const auto link = startLink(shop_);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);  // start never waits for the hub
    EXPECT_FALSE(link->connected());

    prepareHub();
    ASSERT_TRUE(eventually([&] { return shop_.unsentCount() == 0; }));
    ASSERT_TRUE(publishCall("r2", "late"));
    ASSERT_TRUE(eventually([&] { return resultCount() == 1; }));
    EXPECT_EQ(receiptCount(), 1u);
    EXPECT_EQ(shop_.runs("r2", "late"), 1);
}

TEST_F(ShopLinkTest, StopsPromptlyWhileTheHubNeverComes)
{
    const auto link = startLink(shop_);
    const auto stopping = std::chrono::steady_clock::now();
    link->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 5s);
    std::string error;
    EXPECT_FALSE(link->start(error));  // a link runs once
}

TEST_F(ShopLinkTest, HealthEntriesHoldEveryMemberAndArePutAgainOnChange)
{
    prepareHub();
    shop_.setHealth("r1", {{"answers", true}, {"shift_open", true}, {"shift_number", 4}});
    const auto link = startLink(shop_);

    const auto entry = [&](const std::string& key) { return healthEntry(office_.jetStream(), key); };
    ASSERT_TRUE(eventually([&] { return entry("A.r1").is_object() && entry("A.r2").is_object(); }));
    const Json first = entry("A.r1");
    for (const char* name : kHealthMembers)
        EXPECT_TRUE(first.contains(name)) << name;
    EXPECT_EQ(first["shop"], "A");
    EXPECT_EQ(first["shift_number"], 4);
    EXPECT_TRUE(first["fd_serial"].is_null());
    EXPECT_TRUE(first["updated_ms"].is_number_integer());

    shop_.setHealth("r1", {{"answers", false}, {"shift_open", true}, {"shift_number", 4}});
    link->wake();
    ASSERT_TRUE(eventually([&] { return entry("A.r1")["answers"] == false; }));
}

}  // namespace

namespace {

std::vector<Json> jsonLines(const std::string& text)
{
    std::vector<Json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

TEST_F(ShopLinkTest, HeadOfficesToolSendsJobsReadsHealthAndFeedsAccountingOnce)
{
    prepareHub();
    shop_.setHealth("r2", {{"answers", true}, {"last_contact_ms", nullptr}});
    const auto link = startLink(shop_);

    ASSERT_EQ(fleet({"call", "A/r1", "get_state", "{\"n\": 2}", "--key", "t1", "--wait", "20"}), kExitOk);
    EXPECT_EQ(Json::parse(out_.str())["output"]["input"]["n"], 2);
    // The same key again: the stream drops the job, the tool finds the result already there.
    ASSERT_EQ(fleet({"call", "A/r1", "get_state", "{\"n\": 2}", "--key", "t1", "--wait", "20"}), kExitOk);
    EXPECT_EQ(Json::parse(out_.str())["key"], "t1");
    ASSERT_EQ(fleet({"receipt", "A/r2", "-", "--key", "t2", "--wait", "20"}, "{\"total\": 250000}"), kExitOk);
    EXPECT_EQ(Json::parse(out_.str())["state"], "fiscalised");
    EXPECT_EQ(shop_.totalRuns(), 2);

    ASSERT_TRUE(eventually([&] { return shop_.unsentCount() == 0; }));
    ASSERT_EQ(fleet({"receipts", "--durable", "books"}), kExitOk);
    const std::vector<Json> receipts = jsonLines(out_.str());
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0]["fd_serial"], "FD-r2");
    EXPECT_EQ(receipts[0]["total"], 250000);
    ASSERT_EQ(fleet({"receipts", "--durable", "books"}), kExitOk);
    EXPECT_EQ(out_.str(), "");  // the reader resumes after what it printed

    ASSERT_TRUE(eventually([&] {
        fleet({"registers", "--shop", "A", "--json"});
        return jsonLines(out_.str()).size() == 2;
    }));
    ASSERT_EQ(fleet({"registers", "--shop", "A", "--alerts", "--json"}), kExitOk);
    const std::vector<Json> alerted = jsonLines(out_.str());
    ASSERT_EQ(alerted.size(), 2u);  // neither register reports its last contact
    EXPECT_EQ(alerted[1]["register"], "r2");
    EXPECT_EQ(alerted[1]["alerts"], Json::array({"no contact for 10 minutes"}));
}

}  // namespace
