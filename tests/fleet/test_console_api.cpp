// Head office's console API against a real nats-server: health entries, receipts and results
// published by the test as shops would, then read back filtered, paged, counted and explained;
// a job sent and followed to its result; live change events; and bad input answered in JSON.
#include <gtest/gtest.h>

#include <httplib.h>

#include <sstream>
#include <thread>

#include "console_server.h"
#include "serve_command.h"
#include "contract.h"
#include "fleet/fake_shop.h"
#include "fleet/hub_client.h"
#include "hub_publish.h"
#include "setup.h"
#include "support/nats_servers.h"

namespace {

using namespace korvex3_fleet;
using namespace fleet_tests;
using Json = nlohmann::json;

// Millisecond spans for timestamps set relative to now_; for example, kDay is 24 × 60 × 60,000 =
// 86,400,000.
constexpr std::int64_t kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;

// Wall-clock milliseconds since the epoch, the unit of every *_ms member the tests write and the
// console reads back.
std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One single-node hub per test, set up with one replica and the default duplicate window, plus the
// office connection and the registers' bucket. The console is started only when a test calls
// startConsole, so the test can fill the bucket and streams first.
class ConsoleApiTest : public ::testing::Test {
protected:
    // Declared first, so it is built before and destroyed after the connection, bucket and console
    // that rely on it.
    korvex3_tests::NatsHub hub_{singleNode()};
    HubConnection office_;
    KeyValuePtr bucket_;
    std::unique_ptr<ConsoleServer> console_;
    std::thread serving_;
    std::unique_ptr<httplib::Client> http_;
    // One instant per test: putHealth and the cases set their times from it, so the ages the
    // console works out differ from the intended ones only by the test's own running time.
    std::int64_t now_ = nowMs();

    void SetUp() override
    {
        // startHub fails the test instead of returning an error, so the fatal failure is checked
        // here to stop SetUp.
        ASSERT_NO_FATAL_FAILURE(startHub(hub_, office_, {1, kDefaultDuplicateWindow, false}));
        kvStore* raw = nullptr;
        // The setup just made this bucket; bucket_ keeps the handle for putHealth.
        ASSERT_EQ(js_KeyValue(&raw, office_.jetStream(), kRegistersBucket), NATS_OK);
        bucket_.reset(raw);
    }

    void TearDown() override
    {
        // The console is stopped before its serving thread is joined. A test that never started it
        // has neither a console nor a thread to join.
        if (console_)
            console_->stop();
        if (serving_.joinable())
            serving_.join();
    }

    void startConsole()
    {
        // Port 0 takes any free port, and start returns the port it got (not above zero on
        // failure, with error set). The report sink swallows the console's messages.
        ServeSettings settings;
        settings.port = 0;
        settings.report = [](const std::string&) {};
        console_ = std::make_unique<ConsoleServer>(office_.jetStream(), settings);
        std::string error;
        const int port = console_->start(error);
        ASSERT_GT(port, 0) << error;
        // serve() runs on a thread of its own, because the test drives the HTTP client from this
        // one.
        serving_ = std::thread([this] { console_->serve(); });
        http_ = std::make_unique<httplib::Client>("127.0.0.1", port);
        // A long read timeout, so requests that wait for a later change, such as the second
        // /v1/events request, are not cut short.
        http_->set_read_timeout(30, 0);
    }

    // A healthy entry of SHOP/REGISTER with `changes` over it.
    void putHealth(const std::string& shop, const std::string& register_, const Json& changes = Json::object())
    {
        // A register with nothing to report: contact a minute ago, shift closed, nothing unsent,
        // drive valid for 300 more days, reported just now.
        Json entry = {{"shop", shop}, {"register", register_}, {"serial", "SN-" + shop + "-" + register_},
                      {"fd_serial", "FD-" + shop + "-" + register_}, {"answers", true},
                      {"last_contact_ms", now_ - kMinute}, {"shift_open", false}, {"unsent_count", 0},
                      {"fd_valid_until_ms", now_ + 300 * kDay}, {"firmware", "3.9"}, {"updated_ms", now_}};
        // Members named in `changes` replace those above and new ones are added. For example,
        // {"answers": false} makes this a register that does not answer.
        entry.update(changes);
        const std::string text = entry.dump();
        // Written straight into the bucket under the register's health key, as a shop's link would
        // write it.
        ASSERT_EQ(kvStore_Put(nullptr, bucket_.get(), healthKey(shop, register_).c_str(), text.data(), int(text.size())),
                  NATS_OK);
    }

    void publish(const char* stream, const std::string& subject, const std::string& id, const Json& body)
    {
        std::string error;
        // publishOnce gets a message id; its error text is shown if the hub refuses.
        ASSERT_TRUE(publishOnce(office_.jetStream(), stream, subject, id, body, error)) << error;
    }

    void receipt(const std::string& shop, const std::string& register_, int fdNumber)
    {
        // A receipt of total 1000 whose key is "k" plus the FD number. Its message id is built
        // from the drive serial "FD-"+register and that number.
        publish(kReceiptsStream, receiptsSubject(shop, register_), receiptMsgId("FD-" + register_, fdNumber),
                {{"key", "k" + std::to_string(fdNumber)}, {"shop", shop}, {"register", register_},
                 {"fd_number", fdNumber}, {"total", 1000}});
    }

    Json getJson(const std::string& path, int status = 200)
    {
        // A failed request gives null JSON. Parsing without exceptions turns a body that is not
        // JSON into a discarded value, so the test fails an expectation instead of throwing.
        const auto answer = http_->Get(path);
        EXPECT_TRUE(answer) << path;
        if (!answer)
            return Json();
        EXPECT_EQ(answer->status, status) << path << " " << answer->body;
        return Json::parse(answer->body, nullptr, false);
    }

    // Polls `path` until `holds` says yes of its body.
    Json until(const std::string& path, const std::function<bool(const Json&)>& holds)
    {
        Json body;
        // `body` keeps the last answer read, so the caller gets the one that satisfied `holds`, or
        // the last one tried if eventually gave up.
        eventually([&] { return holds(body = getJson(path)); });
        return body;
    }
};

// Flattens the grouped answer into "shop/register" strings in the order the console gave, so the
// comparisons below also check the order.
std::vector<std::string> keysOf(const Json& list)
{
    std::vector<std::string> keys;
    for (const Json& shop : list["shops"])
        for (const Json& row : shop["registers"])
            keys.push_back(shop["shop"].get<std::string>() + "/" + row["register"].get<std::string>());
    return keys;
}

// Four registers, two of them with an alert: A/r2 does not answer, and B/r1's drive ends in 10
// days.
TEST_F(ConsoleApiTest, RegistersAreGroupedByShopFilteredAndPaged)
{
    putHealth("A", "r1");
    putHealth("A", "r2", {{"answers", false}});
    putHealth("B", "r1", {{"fd_valid_until_ms", now_ + 10 * kDay}});
    putHealth("C-2", "r1");
    startConsole();
    // Waits until the console has read all four entries before any list is checked.
    until("/v1/summary", [](const Json& s) { return s["total"] == 4; });

    struct Case {
        const char* query;
        std::vector<std::string> keys;
        std::size_t total;
    };
    // `total` counts every match, not only the rows on the page. With per_page=3 there are two
    // pages, page 2 holds the fourth row, and page 9 is empty but still reports 4.
    const Case cases[] = {
        {"", {"A/r1", "A/r2", "B/r1", "C-2/r1"}, 4},
        {"?alerts=1", {"A/r2", "B/r1"}, 2},
        {"?shop=A", {"A/r1", "A/r2"}, 2},
        {"?shop=C", {}, 0},  // a shop id is no prefix of another's
        {"?serial=SN-B-r1", {"B/r1"}, 1},
        {"?serial=FD-C-2-r1", {"C-2/r1"}, 1},
        {"?serial=SN-B", {}, 0},
        {"?text=does%20not%20ANSWER", {"A/r2"}, 1},
        {"?text=c-2", {"C-2/r1"}, 1},
        {"?per_page=3", {"A/r1", "A/r2", "B/r1"}, 4},
        {"?per_page=3&page=2", {"C-2/r1"}, 4},
        {"?per_page=3&page=9", {}, 4},
        {"?alerts=1&shop=B", {"B/r1"}, 1},
    };
    for (const Case& c : cases) {
        // Each query goes on the same path; an empty query lists everything.
        const Json list = getJson(std::string("/v1/registers") + c.query);
        EXPECT_EQ(keysOf(list), c.keys) << c.query;
        EXPECT_EQ(list["total"], c.total) << c.query;
    }
    const Json grouped = getJson("/v1/registers");
    // Three shops; the first, A, holds two registers.
    ASSERT_EQ(grouped["shops"].size(), 3u);
    EXPECT_EQ(grouped["shops"][0]["registers"].size(), 2u);
    EXPECT_EQ(getJson("/v1/registers?per_page=3")["pages"], 2);
}

// Six registers with one condition each: drive gives the warning, shift and unsent give the two
// alerts, and quiet and stale are the two silent ones.
TEST_F(ConsoleApiTest, SummaryCountsStatesAndGivesReasonsInWords)
{
    putHealth("A", "fine");
    // Open 23 h 40 min 5 s; the reason below drops the seconds.
    putHealth("A", "shift", {{"shift_open", true}, {"shift_opened_ms", now_ - 23 * kHour - 40 * kMinute - 5000}});
    // Oldest unsent is 5 days and 1 hour old; the reason says "5 days".
    putHealth("A", "unsent", {{"unsent_count", 4}, {"unsent_oldest_ms", now_ - 5 * kDay - kHour}});
    // Last contact 2 h 1 min ago; the reason says "2 hours".
    putHealth("B", "quiet", {{"last_contact_ms", now_ - 2 * kHour - kMinute}});
    putHealth("B", "drive", {{"fd_valid_until_ms", now_ + 12 * kDay + kHour}});
    // The entry itself is 3 minutes old, which makes the register silent even though its other
    // members are healthy.
    putHealth("B", "stale", {{"updated_ms", now_ - 3 * kMinute}});
    startConsole();
    const Json summary = until("/v1/summary", [](const Json& s) { return s["total"] == 6; });
    EXPECT_EQ(summary["states"], Json({{"fine", 1}, {"warning", 1}, {"alert", 2}, {"silent", 2}}));
    EXPECT_EQ(summary["shops"], 2);

    struct Case {
        const char* register_;
        const char* state;
        const char* reason;
    };
    const Case cases[] = {
        {"shift", "alert", "shift open 23 h 40 min"},
        {"unsent", "alert", "oldest unsent document 5 days old"},
        {"quiet", "silent", "no contact for 2 hours"},
        {"drive", "warning", "fiscal drive ends in 12 days"},
        {"stale", "silent", "no health report from its shop for 3 minutes"},
    };
    for (const Case& c : cases) {
        // The register names are unique among the six, so the text filter finds exactly one row.
        const Json list = getJson(std::string("/v1/registers?text=") + c.register_);
        ASSERT_EQ(list["total"], 1) << c.register_;
        const Json& row = list["shops"][0]["registers"][0];
        EXPECT_EQ(row["state"], c.state) << c.register_;
        EXPECT_EQ(row["reasons"], Json::array({c.reason})) << c.register_;
    }
}

// Three receipts on A/r1, one on B/r1 and one result for A/r1, all published before the console
// starts.
TEST_F(ConsoleApiTest, ReceiptsCountPerHourAndShowOnTheirRegistersPage)
{
    putHealth("A", "r1");
    for (int fd = 1; fd <= 3; ++fd)
        receipt("A", "r1", fd);
    receipt("B", "r1", 7);
    publish(kResultsStream, resultsSubject("A", "r1"), jobMsgId("A", "r1", "job-1"),
            {{"key", "job-1"}, {"shop", "A"}, {"register", "r1"}, {"result", 0}, {"message", "done"}});
    startConsole();

    // 24 hourly windows, the last being the current hour, which holds all four receipts just
    // published.
    const Json chain = until("/v1/receipts/hourly", [](const Json& h) { return h["total"] == 4; });
    ASSERT_EQ(chain["hours"].size(), 24u);
    EXPECT_EQ(chain["hours"][23]["receipts"], 4);
    EXPECT_LE(chain["hours"][23]["from_ms"].get<std::int64_t>(), now_);
    EXPECT_EQ(getJson("/v1/receipts/hourly?shop=A")["hours"][23]["receipts"], 3);
    EXPECT_EQ(getJson("/v1/receipts/hourly?shop=Z")["total"], 0);

    // Waits until the result shows on the register's page, by which point its three receipts are
    // listed too.
    const Json page = until("/v1/registers/A/r1", [](const Json& p) { return p["results"].size() == 1; });
    EXPECT_EQ(page["health"]["serial"], "SN-A-r1");
    ASSERT_EQ(page["receipts"].size(), 3u);
    EXPECT_EQ(page["receipts"][0]["fd_number"], 3);  // newest first
    EXPECT_EQ(page["results"][0]["message"], "done");
    // A register known from the streams alone still has a page; one known nowhere has none.
    EXPECT_TRUE(getJson("/v1/registers/B/r1")["health"].is_null());
    EXPECT_EQ(getJson("/v1/registers/B/r9", 404)["error"]["code"], "unknown_register");
}

TEST_F(ConsoleApiTest, AJobIsQueuedWithAFreshKeyAndFollowedToItsResult)
{
    putHealth("A", "r1");
    startConsole();
    // The body gives no key, so the console picks one and returns it.
    const auto sent = http_->Post("/v1/registers/A/r1/jobs", R"({"call": "get_state", "input": {}})", "application/json");
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->status, 202) << sent->body;
    const Json accepted = Json::parse(sent->body);
    const std::string key = accepted["key"];
    EXPECT_EQ(accepted["id"], "A/r1/" + key);
    // Exactly one message on the register's jobs subject. Its body holds only key, call and input;
    // shop and register are not in it.
    const std::vector<std::string> jobs = bodiesOn(office_.jetStream(), kJobsStream, jobsSubject("A", "r1"));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(Json::parse(jobs[0]), Json({{"key", key}, {"call", "get_state"}, {"input", Json::object()}}));

    // Before a result exists, the follow path answers done: false.
    EXPECT_EQ(getJson(accepted["follow"])["done"], false);
    // The result is published under the job's message id, as a shop would publish it.
    publish(kResultsStream, resultsSubject("A", "r1"), jobMsgId("A", "r1", key),
            {{"key", key}, {"shop", "A"}, {"register", "r1"}, {"result", 0}, {"output", {{"shift", 1}}}});
    const Json followed = until(accepted["follow"], [](const Json& f) { return f["done"] == true; });
    EXPECT_EQ(followed["result"]["output"]["shift"], 1);

    // A second job gets a key of its own.
    const auto again = http_->Post("/v1/registers/A/r1/jobs", R"({"receipt": {"items": []}})", "application/json");
    ASSERT_TRUE(again);
    EXPECT_NE(Json::parse(again->body)["key"], key);
}

TEST_F(ConsoleApiTest, ChangesInTheBucketAreAnsweredAsEvents)
{
    putHealth("A", "r1");
    startConsole();
    // Waits until the console has read the entry, so the first events answer has an event with an
    // id.
    until("/v1/summary", [](const Json& s) { return s["total"] == 1; });
    const auto first = http_->Get("/v1/events");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_header_value("Content-Type"), "text/event-stream; charset=utf-8");
    // Takes the text after the first "id: " up to the end of its line. That is the last event the
    // client has seen.
    const std::string id = first->body.substr(first->body.find("id: ") + 4, first->body.find('\n', first->body.find("id: ")) - first->body.find("id: ") - 4);
    // The change comes 300 ms later, while the second request below is already waiting with
    // Last-Event-ID.
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        putHealth("A", "r2");
    });
    const auto next = http_->Get("/v1/events", {{"Last-Event-ID", id}});
    later.join();
    ASSERT_TRUE(next);
    // The event that answers the second request carries a higher id than the one sent.
    EXPECT_GT(std::stoull(next->body.substr(next->body.find("id: ") + 4)), std::stoull(id));
    EXPECT_EQ(getJson("/v1/summary")["total"], 2);
}

TEST_F(ConsoleApiTest, BadInputGetsAJsonErrorAndTheServerGoesOn)
{
    startConsole();
    struct Case {
        const char* method;
        const char* path;
        const char* body;  // nullptr: none
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"GET", "/v1/registers?page=0", nullptr, 400, "bad_parameter"},
        {"GET", "/v1/registers?page=x", nullptr, 400, "bad_parameter"},
        {"GET", "/v1/registers?per_page=501", nullptr, 400, "bad_parameter"},
        {"GET", "/v1/registers?alerts=maybe", nullptr, 400, "bad_parameter"},
        {"GET", "/v1/registers?shop=a.b", nullptr, 400, "bad_parameter"},
        {"GET", "/v1/receipts/hourly?shop=%3E", nullptr, 400, "bad_parameter"},
        {"GET", "/v1/registers/A/r*", nullptr, 400, "bad_register"},
        {"GET", "/v1/registers/A/r1/jobs/bad%20key", nullptr, 400, "bad_key"},
        {"POST", "/v1/registers/A/r1/jobs", "[1]", 400, "bad_job"},
        {"POST", "/v1/registers/A/r1/jobs", R"({"call": "x", "receipt": {}})", 400, "bad_job"},
        {"POST", "/v1/registers/A/r1/jobs", R"({})", 400, "bad_job"},
        {"POST", "/v1/registers/A/r1/jobs", R"({"call": 5})", 400, "bad_job"},
        {"POST", "/v1/registers/A/r1/jobs", R"({"call": "x", "input": []})", 400, "bad_job"},
        {"POST", "/v1/registers/A/r1/jobs", R"({"call": "x", "key": "no spaces"})", 400, "bad_job"},
        {"POST", "/v1/registers/A/r1/jobs", R"({"call": "x", "when": 1})", 400, "bad_job"},
        {"POST", "/v1/registers/A/r1/jobs", R"({"call": )", 400, nullptr},
        {"POST", "/v1/summary", "{}", 405, "method_not_allowed"},
        {"GET", "/v1/registers/A/r1/jobs", nullptr, 405, "method_not_allowed"},
        {"GET", "/v1/nothing", nullptr, 404, "not_found"},
        {"GET", "/nothing.js", nullptr, 404, "not_found"},
    };
    for (const Case& c : cases) {
        // A case with a body is sent as POST and one without as GET; every POST case here has a
        // body.
        const auto answer = c.body ? http_->Post(c.path, c.body, "application/json") : http_->Get(c.path);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.method << " " << c.path << " " << answer->body;
        const Json body = Json::parse(answer->body, nullptr, false);
        // Every error answer has a message string, including the truncated JSON, whose code is
        // left unchecked.
        EXPECT_TRUE(body["error"]["message"].is_string()) << c.path;
        if (c.code) {
            EXPECT_EQ(body["error"]["code"], c.code) << c.path << " " << (c.body ? c.body : "");
        }
    }
    // The access rules of korvex3d hold here too: a foreign Host or Origin, a body not declared JSON.
    EXPECT_EQ(http_->Get("/v1/summary", {{"Host", "evil.example"}})->status, 421);
    EXPECT_EQ(http_->Get("/v1/summary", {{"Origin", "http://evil.example"}})->status, 403);
    EXPECT_EQ(http_->Post("/v1/registers/A/r1/jobs", "{}", "text/plain")->status, 415);
    const auto page = http_->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The page at / is served with a Content-Security-Policy that allows scripts from its own
    // origin.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
    // After all the bad requests the server still answers; total is 0 because no entry was put.
    EXPECT_EQ(getJson("/v1/summary")["total"], 0);
}

// The console starts and answers before any hub server runs.
TEST(ConsoleHub, TheConsoleServesWhileTheHubIsDownAndReadsItOnceItComesUp)
{
    korvex3_tests::NatsHub hub{singleNode()};
    HubConnection office;
    std::string error;
    // The hub has not started yet, so `true` here is what lets open succeed without a server.
    ASSERT_TRUE(office.open(hubSettings(hub.clientUrls()), true, error)) << error;
    ServeSettings settings;
    settings.port = 0;
    settings.report = [](const std::string&) {};
    ConsoleServer console(office.jetStream(), settings);
    const int port = console.start(error);
    ASSERT_GT(port, 0) << error;
    std::thread serving([&console] { console.serve(); });
    httplib::Client http("127.0.0.1", port);
    const auto early = http.Get("/v1/summary");
    ASSERT_TRUE(early);
    // With no hub, the summary still answers, with total 0.
    EXPECT_EQ(Json::parse(early->body)["total"], 0);

    ASSERT_TRUE(hub.start(error)) << error;
    // The connection comes up by itself once the hub starts; setup can only follow after that.
    ASSERT_TRUE(eventually([&office] { return office.connected(); }));
    std::ostringstream report;
    ASSERT_TRUE(setupHub(office.jetStream(), {1, kDefaultDuplicateWindow, false}, report, error)) << error;
    kvStore* raw = nullptr;
    ASSERT_EQ(js_KeyValue(&raw, office.jetStream(), kRegistersBucket), NATS_OK);
    KeyValuePtr bucket(raw);
    // A minimal entry written by hand under "A.r1".
    ASSERT_EQ(kvStore_PutString(nullptr, bucket.get(), "A.r1", R"({"answers": true})"), NATS_OK);
    // The running console sees the entry without being restarted.
    EXPECT_TRUE(eventually([&http] {
        const auto summary = http.Get("/v1/summary");
        return summary && Json::parse(summary->body)["total"] == 1;
    }));
    console.stop();
    serving.join();
}

TEST(ConsoleSettings, AnAddressOtherThanLoopbackNeedsAToken)
{
    struct Case {
        const char* listen;
        const char* token;
        bool ok;
    };
    const Case cases[] = {
        {"127.0.0.1:8490", "", true}, {"[::1]:0", "", true},        {"localhost:8490", "", true},
        {"0.0.0.0:8490", "", false},  {"0.0.0.0:8490", "secret", true}, {"127.0.0.1", "", false},
        {"127.0.0.1:99999", "", false}, {":8490", "", false},
    };
    for (const Case& c : cases) {
        ServeRequest request;
        request.listen = c.listen;
        ServeSettings settings;
        std::string error;
        ::setenv(kTokenVariable, c.token, 1);
        EXPECT_EQ(serveSettingsOf(request, settings, error), c.ok) << c.listen << " " << error;
    }
    ::unsetenv(kTokenVariable);
}

}  // namespace
