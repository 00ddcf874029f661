// Receipts through the service: made exactly once however often they are posted, refused
// cleanly, and resolved by the status query when the closing's reply is lost.
#include <map>
#include <set>
#include <thread>

#include "gateway_fixture.h"
#include "support/text_file.h"
#include "sim/faults/fault.h"

namespace gateway_tests {
namespace {

// Every test here starts after readyForSales, which runs once the base fixture's SetUp has run.
class GatewayReceipts : public GatewayTest {
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        readyForSales();
    }

    nlohmann::json record(const std::string& key)
    {
        const auto res = client->Get(("/v1/registers/r1/receipts/" + key).c_str());
        // Any failed or non-200 answer gives a null json instead of throwing from parse.
        return res && res->status == 200 ? nlohmann::json::parse(res->body) : nlohmann::json();
    }
};

// 8 threads each post 25 keys twice, 400 requests in all, and exactly 200 sale documents must
// result.
TEST_F(GatewayReceipts, EightClientsPostingEachReceiptTwiceMakeEachOnce)
{
    constexpr int kClients = 8;
    constexpr int kReceiptsEach = 25;
    std::vector<std::thread> clients;
    // Each thread writes only its own list, so no lock is needed. The lists are read after every
    // join.
    std::vector<std::vector<std::string>> problems(kClients);
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            auto http = gateway->client();
            for (int r = 0; r < kReceiptsEach; ++r) {
                const std::string key = "c" + std::to_string(c) + "-r" + std::to_string(r);
                for (int attempt = 0; attempt < 2; ++attempt) {
                    const auto res = http->Post("/v1/registers/r1/receipts", {{"Idempotency-Key", key}},
                                                receiptFor(key).dump(), "application/json");
                    // Both the first post and the repeat must answer 201; anything else is
                    // recorded with its status and body.
                    if (!res || res->status != 201)
                        problems[c].push_back(key + ": " + (res ? std::to_string(res->status) + " " + res->body : "no answer"));
                }
            }
        });
    }
    for (auto& t : clients)
        t.join();
    for (const auto& list : problems)
        EXPECT_TRUE(list.empty()) << list.front();

    const auto documents = sales();
    EXPECT_EQ(documents.size(), std::size_t(kClients * kReceiptsEach));
    std::set<std::string> names;
    for (const auto& [number, name] : documents) {
        names.insert(name);
        // Dropping the document name's first two characters gives back the key it was posted
        // under.
        const nlohmann::json r = record(name.substr(2));
        EXPECT_EQ(r.value("state", ""), "fiscalised") << name;
        EXPECT_EQ(r.value("fd_number", 0u), number) << name;
    }
    // The set of names is as large as the list only if no key was fiscalised twice.
    EXPECT_EQ(names.size(), documents.size()) << "a receipt was fiscalised twice";
}

// The same table as the tool's and the Python package's: each refused with the members' paths,
// nothing recorded, nothing sent.
TEST_F(GatewayReceipts, BadAmountsAndUnknownMembersAreRefusedByPath)
{
    const auto rows =
        nlohmann::json::parse(testing_support::readFile(KORVEX3_SOURCE_DIR "/tests/support/refused_receipt_items.json"));
    // The register's request count taken before is compared after the loop, so none of the refused
    // receipts reached it.
    const std::size_t before = registerRequests();
    for (const auto& row : rows) {
        SCOPED_TRACE(row["what"].get<std::string>());
        nlohmann::json receipt = receiptFor("bad");
        // Only the row's item is sent, so the expected paths can point at that item alone.
        receipt["items"] = nlohmann::json::array({row["item"]});
        const auto res = postReceipt("bad", receipt);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 422) << res->body;
        const auto error = nlohmann::json::parse(res->body)["error"];
        EXPECT_EQ(error["code"], "invalid_receipt");
        EXPECT_EQ(error["fields"], row["paths"]);
    }
    EXPECT_EQ(registerRequests(), before);
    // Every row uses key "bad"; 404 shows none of them was recorded.
    EXPECT_EQ(client->Get("/v1/registers/r1/receipts/bad")->status, 404);
}

TEST_F(GatewayReceipts, SameKeyWithAnotherBodyIsAConflict)
{
    ASSERT_EQ(postReceipt("k1", receiptFor("k1"))->status, 201);
    // Same key, different body: 409 with idempotency_key_reused, and no second sale.
    const auto again = postReceipt("k1", receiptFor("other"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(nlohmann::json::parse(again->body)["error"]["code"], "idempotency_key_reused");
    // Spacing and member order are not a different body.
    const auto respaced = client->Post("/v1/registers/r1/receipts", {{"Idempotency-Key", "k1"}},
                                       receiptFor("k1").dump(2), "application/json");
    EXPECT_EQ(respaced->status, 201);
    EXPECT_EQ(sales().size(), 1u);
}

TEST_F(GatewayReceipts, RefusedClosingFailsTheReceiptAndCancelsTheDocument)
{
    // With this second argument the register refuses the closing. The post still answers 201,
    // carrying the failed receipt and the step close-doc.
    const auto res = postReceipt("short", receiptFor("short", 10));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201);
    const auto body = nlohmann::json::parse(res->body);
    EXPECT_EQ(body["state"], "failed");
    EXPECT_EQ(body["error"]["code"], "register_refused");
    EXPECT_EQ(body["error"]["step"], "close-doc");
    EXPECT_FALSE(body["error"]["message"].get<std::string>().empty());
    EXPECT_TRUE(sales().empty());
    EXPECT_FALSE(simulator.withState([](korvex::sim::RegisterState& s) { return s.receipt.has_value(); }));
    // The next receipt finds no document left open.
    EXPECT_EQ(nlohmann::json::parse(postReceipt("next", receiptFor("next"))->body)["state"], "fiscalised");
}

TEST_F(GatewayReceipts, LostClosingRepliesAreResolvedByTheStatusQuery)
{
    using korvex::sim::FaultKind;
    // Three ways the closing's reply goes missing; the key includes the fault's number so each
    // round posts a new receipt.
    for (const FaultKind lost : {FaultKind::kSilent, FaultKind::kCloseBeforeReply, FaultKind::kBadCrc}) {
        const std::string key = "lost-" + std::to_string(int(lost));
        // The replies to open-doc and add-item go out; the closing's is lost.
        simulator.faults().add({FaultKind::kDelay, 2});
        simulator.faults().add({lost});
        const auto res = postReceipt(key, receiptFor(key));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 201) << res->body;
        EXPECT_EQ(nlohmann::json::parse(res->body)["state"], "fiscalised") << res->body;
    }
    // One sale per round, and none made twice by the status query.
    EXPECT_EQ(sales().size(), 3u);
}

TEST_F(GatewayReceipts, UnansweredClosingStaysClosingSentUntilTheRegisterTells)
{
    // Restarts the gateway with a 300 ms wait and a 1500 ms register task delay. The post answers
    // 202 with closing-sent before the register finishes.
    gateway.reset();
    korvex3d::Settings s = settings();
    s.wait = std::chrono::milliseconds(300);
    s.follow = std::chrono::milliseconds(200);
    startGateway(s);
    simulator.setTaskDelay(std::chrono::milliseconds(1500));
    const auto res = postReceipt("slow", receiptFor("slow"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 202);
    EXPECT_EQ(res->get_header_value("Location"), "/v1/registers/r1/receipts/slow");
    EXPECT_EQ(nlohmann::json::parse(res->body)["state"], "closing-sent");
    // Posted again while unresolved: the same receipt, no second closing.
    EXPECT_EQ(nlohmann::json::parse(postReceipt("slow", receiptFor("slow"))->body)["state"], "closing-sent");
    // Once the delayed task completes, the receipt must end fiscalised with one sale despite the
    // two posts.
    EXPECT_EQ(finalRecord("slow")["state"], "fiscalised");
    EXPECT_EQ(sales().size(), 1u);
}

TEST_F(GatewayReceipts, JournalListsNewestFirstAndFilters)
{
    for (const char* key : {"a", "b", "c"})
        ASSERT_EQ(postReceipt(key, receiptFor(key))->status, 201);
    // With this argument "d" fails at the closing; its answer is not checked, only its place in
    // the list.
    postReceipt("d", receiptFor("d", 10));
    const auto all = nlohmann::json::parse(client->Get("/v1/registers/r1/receipts")->body)["receipts"];
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]["key"], "d");
    EXPECT_EQ(all[3]["key"], "a");
    const auto failed = nlohmann::json::parse(client->Get("/v1/registers/r1/receipts?state=failed")->body)["receipts"];
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["key"], "d");
    EXPECT_EQ(nlohmann::json::parse(client->Get("/v1/registers/r1/receipts?limit=2")->body)["receipts"].size(), 2u);
    // One millisecond after the newest created_ms, since must match nothing.
    const std::int64_t later = all[0]["created_ms"].get<std::int64_t>() + 1;
    EXPECT_TRUE(nlohmann::json::parse(client->Get(("/v1/registers/r1/receipts?since=" + std::to_string(later)).c_str())
                                          ->body)["receipts"]
                    .empty());
    // A zero limit and an unknown state are both refused with 400 rather than ignored.
    EXPECT_EQ(client->Get("/v1/registers/r1/receipts?limit=0")->status, 400);
    EXPECT_EQ(client->Get("/v1/registers/r1/receipts?state=lost")->status, 400);
}

}  // namespace
}  // namespace gateway_tests
