// Start-up after a crash: every receipt the journal holds in flight is settled from what the
// register says, and the task ids go on after the highest the journal holds.
#include <ctime>

#include "gateway_fixture.h"
#include "journal.h"
#include "korvex3/korvex3.h"

namespace gateway_tests {
namespace {

constexpr std::uint32_t kTask = 500;

// How far the receipt got on the register before the service stopped.
enum class Reached { Nothing, OpenDocument, Closed };

struct Case {
    const char* name;
    const char* state;       // the journal's state of the receipt
    Reached reached;
    const char* settledAs;   // the state after the start
    bool driveRecorded = true;  // the journal holds the drive's last document before the closing
};

class Settle : public GatewayTest, public ::testing::WithParamInterface<Case> {
protected:
    // What the stopped service had done on the register: the steps under task ids from kTask.
    void drive(Reached reached)
    {
        if (reached == Reached::Nothing)
            return;
        const char* out = nullptr;
        const int handle = korvex3_open(simulator.address().c_str(), 1000, out);
        ASSERT_GT(handle, 0);
        korvex3_u32 task = 0;
        korvex3_set_next_task(handle, kTask - 2);
        ASSERT_EQ(korvex3_fremu_open_doc(handle, 1000, task, R"({"doc_kind": 1, "user_id": 1})", out), 0);
        const std::string item = receiptFor("crashed")["items"][0].dump();
        ASSERT_EQ(korvex3_fremu_add_item(handle, 1000, task, item.c_str(), out), 0);
        if (reached == Reached::Closed) {
            ASSERT_EQ(korvex3_fremu_close_doc(handle, 1000, task, R"({"cash": 1000000})", out), 0);
        }
        EXPECT_EQ(task, reached == Reached::Closed ? kTask : kTask - 1);
        korvex3_close(handle);
    }

    void journal(const char* state, bool driveRecorded)
    {
        const std::uint32_t last = simulator.withState([](korvex::sim::RegisterState& s) { return s.drive.lastNumber(); });
        korvex3d::Journal journal;
        std::string error;
        ASSERT_TRUE(journal.open(dataDir + "/journal.sqlite3", error)) << error;
        korvex3d::ReceiptRecord record;
        journal.admit("r1", "crashed", "hash", receiptFor("crashed").dump(), record);
        journal.recordTask("r1", kTask, "report-x");
        if (std::string(state) == korvex3d::receipt_state::kRunning)
            journal.beginStep("r1", "crashed", state, "add-item #1", kTask - 1);
        else if (std::string(state) == korvex3d::receipt_state::kClosingSent)
            journal.beginClosing("r1", "crashed", kTask, driveRecorded ? std::optional(last) : std::nullopt, std::time(nullptr));
    }
};

TEST_P(Settle, ReceiptInFlightEndsAsTheRegisterSays)
{
    const Case& c = GetParam();
    readyForSales();
    gateway.reset();
    journal(c.state, c.driveRecorded);
    drive(c.reached);
    startGateway(settings());

    const nlohmann::json record = finalRecord("crashed");
    EXPECT_EQ(record["state"], c.settledAs) << record;
    const auto documents = sales();
    if (std::string(c.settledAs) == "fiscalised") {
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_EQ(record["fd_number"], documents.front().first);
    } else {
        EXPECT_TRUE(documents.empty());
        EXPECT_FALSE(record["error"]["message"].get<std::string>().empty());
    }
    EXPECT_FALSE(simulator.withState([](korvex::sim::RegisterState& s) { return s.receipt.has_value(); }))
        << "a document was left open";
    // Calls go on with task ids after the highest in the journal.
    EXPECT_GT(call("report-x")["task_id"].get<std::uint32_t>(), kTask);
}

INSTANTIATE_TEST_SUITE_P(
    Gateway, Settle,
    ::testing::Values(Case{"QueuedRunsFromTheStart", "queued", Reached::Nothing, "fiscalised"},
                      Case{"OpenDocumentIsCancelled", "running", Reached::OpenDocument, "failed"},
                      Case{"ClosingThatWentOutIsAskedAbout", "closing-sent", Reached::Closed, "fiscalised"},
                      Case{"ClosingThatNeverArrivedFails", "closing-sent", Reached::OpenDocument, "failed"},
                      // A journal of an earlier version: nothing proves that the closing did not arrive.
                      Case{"ClosingWithoutTheDrivesNumberIsLeftToTheOperator", "closing-sent", Reached::Nothing,
                           "unknown", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gateway_tests
