// korvex3d's side of the fleet's jobs, in-process against a simulated register: a job runs
// through the service's own checks and queue at most once under its key, a refusal is a final
// answer, the outbox holds each fiscalised receipt with its register's serials until the hub has
// it, and health is read from the register no more often than asked.
#include <set>
#include <thread>

#include "gateway_fixture.h"
#include "receipt_operations.h"
#include "register_operations.h"
#include "shop_jobs_service.h"
#include "simulated_serials.h"

namespace gateway_tests {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// A job that is answered without running: the call (none for a receipt), its input or receipt,
// and the error code of its answer.
struct Refusal {
    const char* what;
    const char* registerId;
    const char* key;
    const char* call;
    Json work;
    const char* code;
};

class ShopJobsTest : public GatewayTest {
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        readyForSales();
        gateway.reset();  // the service below takes the register and the journal over
        startService();
    }

    void startService(std::chrono::seconds readEvery = 3600s)
    {
        jobs.reset();
        service.reset();
        service = std::make_unique<korvex3d::Service>(settings());
        std::string error;
        ASSERT_TRUE(service->claimFolder(error) && service->start(error)) << error;
        jobs = std::make_unique<korvex3d::ShopJobsService>(*service, readEvery);
        // Behind the worker's first look at the register: the requests counted from here on are the test's.
        korvex3d::runCall(*service, "r1", "info", nullptr);
    }

    // The health members read from the register, once a reading has come back.
    Json readHealth()
    {
        Json health;
        for (int i = 0; i < 500 && !(health = jobs->health("r1"))["fd_serial"].is_string(); ++i)
            std::this_thread::sleep_for(10ms);
        return health;
    }

    std::unique_ptr<korvex3d::Service> service;
    std::unique_ptr<korvex3d::ShopJobsService> jobs;
};

TEST_F(ShopJobsTest, ACallJobRunsOnceAndItsKeyGivesBackTheSameAnswer)
{
    const Json first = jobs->runCall("r1", "c1", "fdstate", nullptr);
    EXPECT_EQ(first["result"], 0);
    EXPECT_TRUE(first["output"]["data"]["fd_serial"].is_string());
    for (const bool restart : {false, true}) {
        if (restart)
            startService();  // the answer is kept in the journal
        const std::size_t asked = registerRequests();
        EXPECT_EQ(jobs->runCall("r1", "c1", "fdstate", nullptr), first) << restart;
        EXPECT_EQ(registerRequests(), asked) << restart;
    }
}

TEST_F(ShopJobsTest, CallJobsThatCannotRunAreAnsweredWithTheReasonAndNeverReachTheRegister)
{
    // A call cut short by a crash: its key was kept, its answer was not.
    service->journal().keepCallAnswer("r1", "cut", nullptr);
    const Refusal cases[] = {
        {"no such call", "r1", "n1", "no-such-call", nullptr, "unknown_call"},
        {"no such register", "r9", "n2", "fdstate", nullptr, "unknown_register"},
        {"a control character", "r1", "n3", "print", {{"text", "a\x01"}}, "invalid_input"},
        {"a task id that is none", "r1", "n4", "query", {{"task_id", "x"}}, "bad_task"},
        {"cut short before", "r1", "cut", "fdstate", nullptr, "interrupted"},
    };
    const std::size_t asked = registerRequests();
    for (const Refusal& c : cases) {
        const Json answer = jobs->runCall(c.registerId, c.key, c.call, c.work);
        EXPECT_EQ(answer["error"]["code"], c.code) << c.what;
        EXPECT_TRUE(answer["result"].is_null()) << c.what;
        EXPECT_EQ(jobs->runCall(c.registerId, c.key, c.call, c.work), answer) << c.what;
    }
    EXPECT_EQ(registerRequests(), asked);
}

TEST_F(ShopJobsTest, AReceiptJobAnswersItsFinalRecordOnceAndARefusalAsAFailedRecord)
{
    const Json sale = jobs->runReceipt("r1", "s1", receiptFor("s1"));
    EXPECT_EQ(sale["state"], "fiscalised");
    EXPECT_EQ(jobs->runReceipt("r1", "s1", receiptFor("s1")), sale);
    EXPECT_EQ(sales().size(), 1u);

    const Refusal cases[] = {
        {"no items", "r1", "f1", nullptr, {{"operator", {{"user_id", 1}}}, {"payments", {{"cash", 1}}}}, "invalid_receipt"},
        {"a control character", "r1", "f2", nullptr, receiptFor("a\nb"), "invalid_receipt"},
        {"the key of another receipt", "r1", "s1", nullptr, receiptFor("other"), "idempotency_key_reused"},
        {"no such register", "r9", "f3", nullptr, receiptFor("f3"), "unknown_register"},
    };
    for (const Refusal& c : cases) {
        const Json refused = jobs->runReceipt(c.registerId, c.key, c.work);
        EXPECT_EQ(refused["state"], "failed") << c.what;
        EXPECT_EQ(refused["key"], c.key) << c.what;
        EXPECT_EQ(refused["error"]["code"], c.code) << c.what;
    }
    EXPECT_FALSE(jobs->runReceipt("r1", "f1", cases[0].work)["error"]["fields"].empty());
    EXPECT_EQ(sales().size(), 1u);
}

TEST_F(ShopJobsTest, TheOutboxHoldsEachFiscalisedReceiptWithItsSerialsUntilMarkedSentAcrossRestarts)
{
    const auto take = [&](const std::string& key, std::uint64_t cash) {
        return std::get<korvex3d::ReceiptRecord>(korvex3d::takeReceipt(*service, "r1", key, receiptFor(key, cash), 20s));
    };
    ASSERT_EQ(take("o1", 1000000).state, "fiscalised");
    ASSERT_EQ(take("o2", 1).state, "failed");  // short of the total: never in the outbox
    // The register's serials are not known before its first reading: the receipt waits for them.
    EXPECT_TRUE(jobs->unsentReceipts(10).empty());
    const Json health = readHealth();
    auto unsent = jobs->unsentReceipts(10);
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0].register_, "r1");
    EXPECT_EQ(unsent[0].serial, health["serial"]);
    EXPECT_EQ(unsent[0].fdSerial, health["fd_serial"]);
    EXPECT_EQ(Json(unsent[0].fdNumber), unsent[0].record["fd_number"]);
    EXPECT_EQ(unsent[0].total, 1000000);  // one item at 100.00
    EXPECT_EQ(unsent[0].record["key"], "o1");

    startService();
    ASSERT_EQ(take("o3", 1000000).state, "fiscalised");
    unsent = jobs->unsentReceipts(10);
    ASSERT_EQ(unsent.size(), 2u);  // oldest first; the serials are remembered
    EXPECT_EQ(unsent[0].record["key"], "o1");
    EXPECT_EQ(unsent[1].record["key"], "o3");
    EXPECT_EQ(unsent[1].fdNumber, unsent[0].fdNumber + 1);
    jobs->markReceiptSent(unsent[0]);
    startService();
    unsent = jobs->unsentReceipts(10);
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0].record["key"], "o3");
}

// Accounting adds the outbox's totals up: each must be the sum the fiscal drive booked, with
// the register's rounding to kopecks and the item's discount.
TEST_F(ShopJobsTest, TheOutboxTotalIsTheSumTheFiscalDriveBooked)
{
    Json receipt = receiptFor("t1", 10000000);
    receipt["items"][0]["price"] = 333333;        // 33.3333 a unit
    receipt["items"][0]["quant"] = 30000;         // three: 99.9999, booked as 100.00
    receipt["items"][0]["item_disc_abs"] = 100000;  // less 10.00
    ASSERT_EQ(std::get<korvex3d::ReceiptRecord>(korvex3d::takeReceipt(*service, "r1", "t1", receipt, 20s)).state,
              "fiscalised");
    readHealth();
    const auto unsent = jobs->unsentReceipts(10);
    ASSERT_EQ(unsent.size(), 1u);
    const Json document = jobs->runCall("r1", "fd-t1", "get-fd", {{"fd_doc_id", unsent[0].fdNumber}});
    ASSERT_EQ(document["result"], 0) << document;
    EXPECT_EQ(unsent[0].total, 900000);
    EXPECT_EQ(Json(unsent[0].total), document["output"]["data"]["summa"]) << document;
}

TEST_F(ShopJobsTest, HealthComesFromOneReadingPerIntervalWhateverHowOftenItIsAsked)
{
    const Json health = readHealth();
    EXPECT_EQ(health["answers"], true);
    EXPECT_EQ(health["shift_open"], true);
    EXPECT_EQ(health["shift_number"], 1);
    EXPECT_EQ(health["fd_phase"], 3);
    EXPECT_TRUE(health["unsent_count"].is_number());
    EXPECT_TRUE(health["fd_valid_until_ms"].is_number() || health["fd_valid_until_ms"].is_null());
    EXPECT_TRUE(health["firmware"].is_string());
    EXPECT_TRUE(health["last_contact_ms"].is_number_integer());
    EXPECT_EQ(health["queue"], 0);
    EXPECT_EQ(health["version"], korvex3d::libraryVersion());
    const std::size_t asked = registerRequests();
    for (int i = 0; i < 20; ++i)
        jobs->health("r1");
    EXPECT_EQ(registerRequests(), asked);
    EXPECT_EQ(jobs->health("r9"), Json::object());
}

TEST_F(ShopJobsTest, TheQueueOfAnIdleRegisterIsEmptyWhenHealthAsksForANewReading)
{
    startService(0s);  // every look at the health asks the register again
    readHealth();
    korvex3d::RegisterWorker& worker = *service->worker("r1");
    for (int i = 0; i < 500 && worker.length() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(worker.length(), 0u);
    EXPECT_EQ(jobs->health("r1")["queue"], 0);
}

TEST(SimulatedSerials, DifferForEveryShopAndIndexAndAreTheSameAtEveryStart)
{
    std::set<std::string> seen;
    for (const char* shop : {"A", "B", "shop-1", "shop-2", "AB"})
        for (int index = 1; index <= 16; ++index) {
            const auto serials = korvex3d::simulatedSerials(shop, index);
            EXPECT_TRUE(seen.insert(serials.serial).second) << shop << index;
            EXPECT_TRUE(seen.insert(serials.fdSerial).second) << shop << index;
            EXPECT_LE(serials.fdSerial.size(), 32u);
            EXPECT_EQ(korvex3d::simulatedSerials(shop, index).fdSerial, serials.fdSerial);
        }
}

}  // namespace
}  // namespace gateway_tests
