// Requests as an attacker's page or a careless client sends them: each gets its clear answer
// from the front, and none of them reaches the register.
#include <future>
#include <set>

#include "gateway_fixture.h"
#include "raw_http.h"

namespace gateway_tests {
namespace {

// Builds the request as raw text for exchange(), so each test decides every header that an HTTP
// client library would otherwise add or correct.
class GatewayFront : public GatewayTest {
protected:
    // `head` is the request line and headers without Host; `body` goes after them with its length.
    std::string request(const std::string& head, const std::string& body = {},
                        const std::string& host = "127.0.0.1:%PORT%")
    {
        std::string text = head + "\r\n";
        const std::string port = std::to_string(gateway->port());
        std::string named = host;
        if (const auto at = named.find("%PORT%"); at != std::string::npos)
            named.replace(at, 6, port);
        // An empty host leaves the Host header out entirely.
        if (!named.empty())
            text += "Host: " + named + "\r\n";
        // Content-Length is added only for a non-empty body; a row that needs a second length
        // writes it into head.
        if (!body.empty())
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return text + "\r\n" + body;
    }
};

// nested(3) is "[[[]]]": valid JSON that only its depth can make refusable.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

nlohmann::json errorIn(const std::string& answer)
{
    // Parsing with exceptions off turns a body that is not JSON into a discarded value, so a
    // missing error object fails the check instead of throwing.
    const auto body = nlohmann::json::parse(bodyOf(answer), nullptr, false);
    return body.is_object() && body.contains("error") ? body["error"] : nlohmann::json();
}

TEST_F(GatewayFront, HostileRequestsGetTheirAnswerAndNeverReachTheRegister)
{
    // The register is ready to sell, so any row that got through could make a sale, which the
    // checks at the end would see.
    readyForSales();
    const std::string json = "Content-Type: application/json";
    const std::string receipt = "POST /v1/registers/r1/receipts HTTP/1.1\r\nIdempotency-Key: k1\r\n" + json;
    nlohmann::json withNul = receiptFor("nul");
    // The explicit length of 4 keeps the NUL byte that a plain literal would end at.
    withNul["items"][0]["name"] = std::string("Te\0a", 4);
    struct Row {
        const char* what;
        std::string raw;
        int status;
        const char* code;
        std::vector<std::string> fields;
    };
    // The rows cover depth, media type, Origin, Host, method, repeated members and headers,
    // control characters and header size. "two lengths" pins only the status, so its code is null.
    const Row rows[] = {
        {"nesting in a call", request("POST /v1/registers/r1/calls/add-item HTTP/1.1\r\n" + json, nested(60000)), 400,
         "malformed_json", {}},
        {"nesting in a receipt", request(receipt, R"({"items": )" + nested(60000) + "}"), 400, "malformed_json", {}},
        {"nesting one past the bound", request("POST /v1/registers/r1/calls/open-shift HTTP/1.1\r\n" + json, nested(65)),
         400, "malformed_json", {}},
        {"a cross-site form", request("POST /v1/registers/r1/calls/close-shift HTTP/1.1\r\nContent-Type: text/plain", "{}"),
         415, "unsupported_media_type", {}},
        {"a cross-site page", request("POST /v1/registers/r1/calls/close-shift HTTP/1.1\r\nOrigin: http://evil.example\r\n" + json, "{}"),
         403, "origin_not_allowed", {}},
        {"a rebound name", request("GET /v1/health HTTP/1.1", {}, "attacker.example"), 421, "unknown_host", {}},
        {"a rebound name posting", request("POST /v1/registers/r1/calls/close-shift HTTP/1.1\r\n" + json, "{}", "attacker.example:%PORT%"),
         421, "unknown_host", {}},
        {"another port", request("GET /v1/health HTTP/1.1", {}, "127.0.0.1:1"), 421, "unknown_host", {}},
        {"no Host", request("GET /v1/health HTTP/1.0", {}, ""), 400, "missing_host", {}},
        {"a wrong method", request("DELETE /v1/registers/r1/receipts HTTP/1.1"), 405, "method_not_allowed", {}},
        {"a member named twice", request("POST /v1/registers/r1/calls/open-shift HTTP/1.1\r\n" + json, R"({"user_id": 1, "user_id": 2})"),
         400, "malformed_json", {}},
        {"two keys", request(receipt + "\r\nIdempotency-Key: k2", receiptFor("k1").dump()), 400, "duplicate_header", {}},
        {"two lengths", request("POST /v1/registers/r1/calls/open-shift HTTP/1.1\r\n" + json + "\r\nContent-Length: 2", "{}"), 400,
         nullptr, {}},
        {"a NUL in an item's name", request(receipt, withNul.dump()), 422, "invalid_receipt", {"items[0].name"}},
        {"a bell in a call's text", request("POST /v1/registers/r1/calls/open-shift HTTP/1.1\r\n" + json,
                                           R"({"user_id": 1, "user_name": "Iv\u0007"})"),
         422, "invalid_input", {"user_name"}},
        {"a form body", request("POST /v1/registers/r1/receipts HTTP/1.1\r\nIdempotency-Key: k3\r\n"
                                "Content-Type: application/x-www-form-urlencoded", "a=1"),
         415, "unsupported_media_type", {}},
        {"a header of a megabyte", request("GET /v1/health HTTP/1.1\r\nX-Flood: " + std::string(1 << 20, 'a')), 431,
         "header_too_large", {}},
        {"a hundred header fields", [&] {
             // This gives 100 tiny fields, X-0 to X-99, so only their count can be too large.
             std::string head = "GET /v1/health HTTP/1.1";
             for (int i = 0; i < 100; ++i)
                 head += "\r\nX-" + std::to_string(i) + ": 1";
             return request(head);
         }(), 431, "header_too_large", {}},
    };
    const std::size_t before = registerRequests();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row goes out on a fresh connection, so one refusal cannot disturb the next.
        const std::string answer = exchange(gateway->port(), row.raw);
        // Only the first 300 characters are shown, to keep a failure message short.
        EXPECT_EQ(statusOf(answer), row.status) << answer.substr(0, 300);
        if (row.code) {
            EXPECT_EQ(errorIn(answer)["code"], row.code) << bodyOf(answer);
        }
        if (!row.fields.empty()) {
            EXPECT_EQ(errorIn(answer)["fields"], row.fields) << bodyOf(answer);
        }
    }
    // No row may have reached the register, made a sale, or left a receipt record, not even the
    // rows refused only after their body was parsed.
    EXPECT_EQ(registerRequests(), before);
    EXPECT_TRUE(sales().empty());
    EXPECT_EQ(nlohmann::json::parse(client->Get("/v1/registers/r1/receipts")->body)["receipts"].size(), 0u);
}

TEST_F(GatewayFront, WrongMethodNamesTheAllowedOnes)
{
    const auto answer = exchange(gateway->port(), request("PUT /v1/registers/r1/receipts HTTP/1.1"));
    EXPECT_EQ(statusOf(answer), 405);
    // The Allow header must list exactly POST, GET, in that order, for the receipts route.
    EXPECT_NE(answer.find("Allow: POST, GET\r\n"), std::string::npos) << answer;
}

// The console is a page of the service's own origin: its posts carry that Origin and go through.
TEST_F(GatewayFront, TheServicesOwnPageAndConfiguredNamesAreServed)
{
    const std::string own = "http://127.0.0.1:" + std::to_string(gateway->port());
    const auto enter = client->Post("/v1/registers/r1/calls/enter", {{"Origin", own}}, "", "application/json");
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->status, 200) << enter->body;
    // localhost with the live port is also an accepted Host, here for the console root.
    EXPECT_EQ(statusOf(exchange(gateway->port(), request("GET / HTTP/1.1", {}, "localhost:%PORT%"))), 200);

    korvex3d::Settings named = settings();
    named.serverNames = {"till-3.shop.example"};
    // With a server name configured, that name is served, while another name under the same domain
    // draws 421.
    startGateway(named);
    EXPECT_EQ(statusOf(exchange(gateway->port(), request("GET /v1/health HTTP/1.1", {}, "till-3.shop.example"))), 200);
    EXPECT_EQ(statusOf(exchange(gateway->port(), request("GET /v1/health HTTP/1.1", {}, "other.shop.example"))), 421);
}

// Plain calls fill a short queue while receipts are posted: a receipt is either refused at once
// (and never recorded) or it runs to its end; none is left recorded but never run.
TEST_F(GatewayFront, EveryAcceptedReceiptRunsWhileCallsFillTheQueue)
{
    korvex3d::Settings s = settings();
    // A queue of 2, with slow tasks and delayed replies, lets the info calls fill it so that some
    // receipts are turned away.
    s.queue = 2;
    startGateway(s);
    readyForSales();
    simulator.setTaskDelay(std::chrono::milliseconds(20));
    simulator.faults().add({korvex::sim::FaultKind::kDelay, korvex::sim::Fault::kAlways, std::chrono::milliseconds(15)});
    constexpr int kReceipts = 24;
    std::vector<std::future<int>> posts;
    std::vector<std::future<void>> calls;
    for (int i = 0; i < kReceipts; ++i) {
        // Each task makes its own client, so all 48 requests, 24 calls and 24 receipts, run at
        // once on separate connections.
        calls.push_back(std::async(std::launch::async, [&] {
            auto own = gateway->client();
            own->Post("/v1/registers/r1/calls/info", "", "application/json");
        }));
        posts.push_back(std::async(std::launch::async, [&, i] {
            auto own = gateway->client();
            const std::string key = "race-" + std::to_string(i);
            const auto res = own->Post("/v1/registers/r1/receipts", {{"Idempotency-Key", key}},
                                       receiptFor(key).dump(), "application/json");
            // A request with no answer yields 0, which fails the status check below.
            return res ? res->status : 0;
        }));
    }
    std::set<std::string> accepted;
    for (int i = 0; i < kReceipts; ++i) {
        const int status = posts[std::size_t(i)].get();
        const std::string key = "race-" + std::to_string(i);
        SCOPED_TRACE(key);
        // 201 and 202 both mean the receipt was recorded and must reach fiscalised; 503 means it
        // was refused.
        ASSERT_TRUE(status == 201 || status == 202 || status == 503) << status;
        const auto stored = client->Get(("/v1/registers/r1/receipts/" + key).c_str());
        // A refused receipt must leave no record behind.
        if (status == 503) {
            EXPECT_EQ(stored->status, 404);
            continue;
        }
        accepted.insert(key);
        EXPECT_EQ(finalRecord(key)["state"], "fiscalised");
    }
    for (auto& call : calls)
        call.get();
    // Once the calls are gone the queue has room: the next receipt is taken and made.
    ASSERT_EQ(postReceipt("after", receiptFor("after"))->status, 201);
    // Sales equal the accepted receipts plus "after": no refused receipt was sold, and no accepted
    // one was sold twice.
    EXPECT_EQ(sales().size(), accepted.size() + 1);
}

}  // namespace
}  // namespace gateway_tests
