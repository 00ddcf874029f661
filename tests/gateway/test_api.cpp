// The routes besides receipts, and what the service answers to bad requests.
#include "gateway_fixture.h"

namespace gateway_tests {
namespace {

using GatewayApi = GatewayTest;

// Parses the answer's body as JSON and returns its "error" member, the object that carries the
// code and message of each refusal in these tests; a body that is not JSON makes parse throw, so
// the test fails there.
nlohmann::json errorOf(const httplib::Result& res) { return nlohmann::json::parse(res->body)["error"]; }

// Each answer mirrors the library: enter starts no task, so task_id is null, while open-shift
// returns a task id above zero, and query accepts that id and answers with output response 0.
TEST_F(GatewayApi, CallsAnswerWithTheLibrarysResult)
{
    const auto enter = call("enter");
    EXPECT_EQ(enter["result"], 0);
    EXPECT_EQ(enter["output"]["response"], 0);
    EXPECT_TRUE(enter["task_id"].is_null());
    const auto shift = call("open-shift", {{"user_id", 1}});
    EXPECT_EQ(shift["result"], 0);
    const auto task = shift["task_id"].get<std::uint32_t>();
    EXPECT_GT(task, 0u);
    const auto query = call("query", {{"task_id", task}});
    EXPECT_EQ(query["output"]["response"], 0);
    // Input the library refuses is its result, not an HTTP error.
    const auto refused = call("open-doc", nlohmann::json::object());
    // The empty object given to open-doc is refused by the library, not by HTTP: -8 comes back as
    // the result, with a non-empty message and output as an array.
    EXPECT_EQ(refused["result"], -8);
    EXPECT_FALSE(refused["message"].get<std::string>().empty());
    EXPECT_TRUE(refused["output"].is_array());
}

TEST_F(GatewayApi, BadRequestsGetAnErrorObject)
{
    // Each case pairs a POST with the HTTP status and error code it must draw, so the loop below
    // checks them all and a new case needs only a row.
    struct Case {
        const char* path;
        std::string body;
        httplib::Headers headers;
        int status;
        const char* code;
    };
    // A valid receipt body, so that in the receipt rows only the key, the register or the JSON
    // under test is wrong.
    const std::string receipt = receiptFor("x").dump();
    // The receipt rows give each refusal its own code: no key and a key with a slash give
    // bad_idempotency_key, broken JSON gives malformed_json, JSON that is no receipt gives 422
    // invalid_receipt, and a good key and body on an unknown register still give 404. An unknown
    // route also gets the error object.
    const Case cases[] = {
        {"/v1/registers/nope/calls/info", "", {}, 404, "unknown_register"},
        {"/v1/registers/r1/calls/format-disk", "", {}, 404, "unknown_call"},
        {"/v1/registers/r1/calls/open-doc", "{not json", {}, 400, "malformed_json"},
        {"/v1/registers/r1/calls/query", "{}", {}, 400, "bad_task"},
        {"/v1/registers/r1/receipts", receipt, {}, 400, "bad_idempotency_key"},
        {"/v1/registers/r1/receipts", receipt, {{"Idempotency-Key", "a/b"}}, 400, "bad_idempotency_key"},
        {"/v1/registers/r1/receipts", "[1,", {{"Idempotency-Key", "k"}}, 400, "malformed_json"},
        {"/v1/registers/r1/receipts", R"({"items": []})", {{"Idempotency-Key", "k"}}, 422, "invalid_receipt"},
        {"/v1/registers/nope/receipts", receipt, {{"Idempotency-Key", "k"}}, 404, "unknown_register"},
        {"/v1/nothing", "", {}, 404, "not_found"},
    };
    for (const Case& c : cases) {
        // Every case is sent with the application/json type, so none is refused for its media
        // type; path and body go into the failure text to tell rows apart.
        const auto res = client->Post(c.path, c.headers, c.body, "application/json");
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path << " " << c.body;
        EXPECT_EQ(errorOf(res)["code"], c.code) << c.path << " " << c.body;
        EXPECT_FALSE(errorOf(res)["message"].get<std::string>().empty());
    }
    // A receipt key that was never posted draws its own code, unknown_receipt, which differs from
    // an unknown register.
    const auto unknown = client->Get("/v1/registers/r1/receipts/never");
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(errorOf(unknown)["code"], "unknown_receipt");
}

TEST_F(GatewayApi, BodiesBeyondTheLimitAreRefused)
{
    // 300 × 1024 = 307200 spaces is not JSON, so a parse would give 400; a 413 shows the size
    // alone refuses it.
    const auto res = client->Post("/v1/registers/r1/calls/print", std::string(300 * 1024, ' '), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
}

// The single fixture register r1 is listed once, with the simulator's address and answers true.
// Its own route combines info and fdstate results, and its queue is empty.
TEST_F(GatewayApi, RegistersHealthQueueAndMetrics)
{
    const auto health = nlohmann::json::parse(client->Get("/v1/health")->body);
    EXPECT_EQ(health["status"], "ok");
    const auto list = nlohmann::json::parse(client->Get("/v1/registers")->body)["registers"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], "r1");
    EXPECT_EQ(list[0]["address"], simulator.address());
    EXPECT_EQ(list[0]["answers"], true);
    const auto one = nlohmann::json::parse(client->Get("/v1/registers/r1")->body);
    EXPECT_EQ(one["info"]["output"]["data"]["serial"], "0123456789");
    EXPECT_EQ(one["fdstate"]["result"], 0);
    EXPECT_EQ(nlohmann::json::parse(client->Get("/v1/registers/r1/queue")->body)["length"], 0);
    // The metrics text is searched for exact label sets: the info call made while answering the
    // routes above counts under result 0, and the queue gauge reads 0.
    const std::string metrics = client->Get("/v1/metrics")->body;
    EXPECT_NE(metrics.find("korvex3d_calls_total{register=\"r1\",function=\"info\",result=\"0\"}"), std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find("korvex3d_queue_length{register=\"r1\"} 0"), std::string::npos);
}

// A closing followed while its task runs asks "still running?" several times: each is a poll
// answered as it should be, not a failure.
TEST_F(GatewayApi, StillRunningPollsAreNotCountedAsFailures)
{
    readyForSales();
    simulator.setTaskDelay(std::chrono::milliseconds(400));
    // 201 means the receipt was fiscalised before the answer came. With a 400 ms task delay, the
    // service queried the task in between, and those queries must count under result 0.
    ASSERT_EQ(postReceipt("slow", receiptFor("slow"))->status, 201);
    const std::string metrics = client->Get("/v1/metrics")->body;
    EXPECT_NE(metrics.find("korvex3d_calls_total{register=\"r1\",function=\"query\",result=\"0\"}"), std::string::npos)
        << metrics;
    // The failure series for query must be absent altogether, not merely zero.
    EXPECT_EQ(metrics.find("korvex3d_call_failures_total{register=\"r1\",function=\"query\""), std::string::npos)
        << metrics;
}

TEST_F(GatewayApi, UnreachableRegisterIsReportedNotFatal)
{
    // With the simulator stopped, the service keeps answering. A call gets HTTP 200 carrying
    // result -2, a receipt ends failed, and the register list shows answers false.
    simulator.stop();
    const auto res = client->Post("/v1/registers/r1/calls/info", "", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(nlohmann::json::parse(res->body)["result"], -2);
    const auto receipt = postReceipt("down", receiptFor("down"));
    EXPECT_EQ(nlohmann::json::parse(receipt->body)["state"], "failed");
    EXPECT_EQ(nlohmann::json::parse(client->Get("/v1/registers")->body)["registers"][0]["answers"], false);
}

class GatewayGuarded : public GatewayTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that settings() and startGateway are ready; the gateway is
        // then started again with a token and one allowed origin.
        GatewayTest::SetUp();
        korvex3d::Settings s = settings();
        s.token = "s3cret";
        s.corsOrigins = {"http://127.0.0.1:3000"};
        startGateway(s);
    }
};

TEST_F(GatewayGuarded, TokenIsRequired)
{
    // The token guards even the health route: no header and a wrong bearer both get 401.
    EXPECT_EQ(client->Get("/v1/health")->status, 401);
    EXPECT_EQ(client->Get("/v1/health", {{"Authorization", "Bearer wrong"}})->status, 401);
    EXPECT_EQ(client->Get("/v1/health", {{"Authorization", "Bearer s3cret"}})->status, 200);
}

TEST_F(GatewayGuarded, CorsOnlyForConfiguredOrigins)
{
    const httplib::Headers allowed = {{"Origin", "http://127.0.0.1:3000"}, {"Authorization", "Bearer s3cret"}};
    const auto res = client->Get("/v1/health", allowed);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:3000");
    const auto other = client->Get("/v1/health", {{"Origin", "http://127.0.0.2"}, {"Authorization", "Bearer s3cret"}});
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
    // The preflight carries no Authorization, yet it gets 204 from the allowed origin, and its
    // allowed headers include Idempotency-Key, which receipt posts need; from another origin it
    // gets 403.
    const auto preflight = client->Options("/v1/registers/r1/receipts", {{"Origin", "http://127.0.0.1:3000"}});
    EXPECT_EQ(preflight->status, 204);
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Idempotency-Key"), std::string::npos);
    EXPECT_EQ(client->Options("/v1/health", {{"Origin", "http://127.0.0.2"}})->status, 403);
}

}  // namespace
}  // namespace gateway_tests
