// The receipt engine against the simulator: the cycle and its rules, the observer told before
// and after every step (and able to stop it), and the settling of a receipt left in flight,
// proved from the fiscal drive after the register restarted and forgot its tasks.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "sim/simulator.h"
#include "support/quick_register.h"
#include "tlv/json.h"

namespace {

// Per-call timeout handed to every open, enter and receipt call.
constexpr korvex3_u16 kTimeout = 2000;
// Bound on a whole run or settle; the follow test reads its 300 as 300 ms.
constexpr korvex3_u32 kDeadline = 5000;

const Json kSale = Json::parse(R"({
    "operator": {"user_id": 1, "user_name": "Ivanova"},
    "items": [{"dept_id": 1, "price": 1505000, "quant": 20000, "intcode": "A1", "name": "Tea"},
              {"dept_id": 1, "price": 333300, "quant": 15000, "intcode": "B2", "name": "Sugar"}],
    "texts": [{"text_type": 1, "text": "Thank you"}],
    "payments": {"cash": 4000000}})");

// One observer report; lastDocument is filled only from an after-report, and before-reports store
// 0.
struct Told {
    bool before;
    int step;
    int index;
    korvex3_u32 task;
    korvex3_u32 lastDocument;
};

// Records every report; refuses the first step of kind `stopAt` (0: none).
struct Recorder {
    std::vector<Told> told;
    int stopAt = 0;

    // The first callback records a before-report and returns 1 to keep a step of kind `stopAt`
    // from going out; the second records the after-report with the drive's last document number.
    korvex3_receipt_observer observer()
    {
        return {this,
                [](void* user, const korvex3_receipt_step* s) {
                    auto& self = *static_cast<Recorder*>(user);
                    self.told.push_back({true, s->step, s->index, s->task, 0});
                    return s->step == self.stopAt ? 1 : 0;
                },
                [](void* user, const korvex3_receipt_step* s) {
                    static_cast<Recorder*>(user)->told.push_back({false, s->step, s->index, s->task, s->last_document});
                }};
    }
    // Earliest report of that kind and phase, or null; callers dereference it directly, so a step
    // that never ran crashes the test.
    const Told* first(int step, bool before) const
    {
        for (const Told& t : told)
            if (t.step == step && t.before == before)
                return &t;
        return nullptr;
    }
};

// Owns one simulator and one connection to it; the constructor asserts nothing, so callers check
// `started` themselves.
class Register {
public:
    explicit Register(korvex::sim::Options options) : simulator(std::move(options))
    {
        std::string error;
        started = simulator.start(&error);
        const char* out = nullptr;
        handle = korvex3_open(simulator.address().c_str(), kTimeout, out);
    }
    ~Register() { korvex3_close(handle); }

    // Enters the emulation mode and opens a shift under user 1, which a receipt needs; ASSERT here
    // leaves only this helper.
    void openShift()
    {
        const char* out = nullptr;
        korvex3_u32 task = 0;
        ASSERT_EQ(korvex3_fremu_enter(handle, kTimeout, out), 0);
        ASSERT_EQ(korvex3_fremu_open_shift(handle, kTimeout, task, R"({"user_id":1})", out), 0);
    }
    // A non-zero return is reported but the output is still parsed, without throwing; a null
    // output parses as "null".
    Json run(const Json& document, korvex3_receipt_observer* observer = nullptr)
    {
        const char* out = nullptr;
        EXPECT_EQ(korvex3_receipt_run(handle, kTimeout, document.dump().c_str(), kDeadline, observer, out), 0) << out;
        return Json::parse(out ? out : "null", nullptr, false);
    }
    Json settle(const Json& journal)
    {
        const char* out = nullptr;
        EXPECT_EQ(korvex3_receipt_settle(handle, kTimeout, journal.dump().c_str(), kDeadline, nullptr, out), 0) << out;
        return Json::parse(out ? out : "null", nullptr, false);
    }
    // Counts the drive's receipt documents, read through the simulator's state access.
    unsigned receipts()
    {
        return simulator.withState([](auto& s) {
            unsigned count = 0;
            for (const auto& document : s.drive.documents())
                count += document.type == korvex::sim::doc_type::kReceipt;
            return count;
        });
    }
    unsigned lastDocument() { return simulator.withState([](auto& s) { return unsigned(s.drive.lastNumber()); }); }
    bool documentOpen() { return simulator.withState([](auto& s) { return s.receipt.has_value(); }); }

    korvex::sim::Simulator simulator;
    bool started = false;
    int handle = 0;
};

class ReceiptEngineTest : public ::testing::Test {
protected:
    // Stops the test if the simulator did not start; every test then begins with an open shift.
    void SetUp() override
    {
        ASSERT_TRUE(reg.started);
        reg.openShift();
    }
    Register reg{testing_support::quickRegister()};
};

TEST_F(ReceiptEngineTest, FiscalisesAndTellsEachStepsTaskBeforeItGoes)
{
    // Sets the connection's task counter, so the first step that takes a task gets 500.
    ASSERT_EQ(korvex3_set_next_task(reg.handle, 500), 0);
    Recorder recorder;
    korvex3_receipt_observer observer = recorder.observer();
    const Json outcome = reg.run(kSale, &observer);
    EXPECT_EQ(outcome["outcome"], "fiscalised") << outcome;
    EXPECT_EQ(outcome["fd_number"], reg.lastDocument());
    EXPECT_EQ(outcome["proved_from_drive"], false);
    EXPECT_EQ(reg.receipts(), 1u);

    const std::vector<std::pair<int, int>> expected = {
        {KORVEX3_STEP_OPEN_DOC, 0}, {KORVEX3_STEP_ADD_ITEM, 0}, {KORVEX3_STEP_ADD_ITEM, 1}, {KORVEX3_STEP_ADD_TEXT, 0},
        {KORVEX3_STEP_READ_DRIVE, 0}, {KORVEX3_STEP_CLOSE_DOC, 0}, {KORVEX3_STEP_FOLLOW, 0}};
    // Fourteen reports: each of the seven steps is told before and after, in that alternating
    // order.
    ASSERT_EQ(recorder.told.size(), 2 * expected.size());
    korvex3_u32 task = 500;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Told& before = recorder.told[2 * i];
        const Told& after = recorder.told[2 * i + 1];
        EXPECT_TRUE(before.before && !after.before);
        EXPECT_EQ(std::pair(before.step, before.index), expected[i]) << i;
        EXPECT_EQ(after.task, before.task);
        // Reading the drive and following take no id from the counter; open-doc, both items, the
        // text and close-doc get 500 to 504 in order.
        if (before.step != KORVEX3_STEP_READ_DRIVE && before.step != KORVEX3_STEP_FOLLOW) {
            EXPECT_EQ(before.task, task++) << "the ids come from the connection's counter, in order";
        }
    }
    // The outcome's task_id is the task that was followed.
    EXPECT_EQ(recorder.first(KORVEX3_STEP_FOLLOW, true)->task, outcome["task_id"]);
    // The drive read before closing reports the number just below the receipt's own number.
    EXPECT_EQ(recorder.first(KORVEX3_STEP_READ_DRIVE, false)->lastDocument, reg.lastDocument() - 1);
}

TEST_F(ReceiptEngineTest, ARefusedItemCancelsTheDocument)
{
    Json sale = kSale;
    sale["items"][1]["tax_id"] = 9;  // a tax rate the register lacks
    sale["items"][1].erase("dept_id");
    // The item with only tax_id passes the document check, but the register refuses it with
    // response 6 at add-item index 1; the engine then cancels the open document, so no receipt is
    // left.
    const Json outcome = reg.run(sale);
    EXPECT_EQ(outcome["outcome"], "failed") << outcome;
    EXPECT_EQ(outcome["step"], "add-item");
    EXPECT_EQ(outcome["index"], 1);
    EXPECT_EQ(outcome["response"], 6);
    EXPECT_EQ(outcome["cancelled"], true);
    EXPECT_FALSE(reg.documentOpen());
    EXPECT_EQ(reg.receipts(), 0u);
}

// Two faults are refused by the check before any step: the observer is never told, and no document
// opens.
TEST_F(ReceiptEngineTest, ARefusedDocumentSendsNothing)
{
    Json sale = kSale;
    sale["items"][0]["price"] = 150.5;
    sale["payments"]["cash"] = "100";
    Recorder recorder;
    korvex3_receipt_observer observer = recorder.observer();
    const char* out = nullptr;
    EXPECT_EQ(korvex3_receipt_run(reg.handle, kTimeout, sale.dump().c_str(), kDeadline, &observer, out),
              KORVEX3_INVALID_FIELDS);
    EXPECT_STREQ(out, R"(["items[0].price","payments.cash"])");
    EXPECT_TRUE(recorder.told.empty());
    EXPECT_FALSE(reg.documentOpen());
}

TEST_F(ReceiptEngineTest, TheObserverStopsTheReceiptBeforeAStepGoesOut)
{
    struct Row {
        int stopAt;
        bool opened;  // a document was left open
    };
    // Stopped at open-doc, nothing is open; stopped at close-doc, the document stays open until a
    // settle from add-text cancels it, so both rows start on the same shift with nothing open.
    for (const Row row : {Row{KORVEX3_STEP_OPEN_DOC, false}, Row{KORVEX3_STEP_CLOSE_DOC, true}}) {
        Recorder recorder;
        recorder.stopAt = row.stopAt;
        korvex3_receipt_observer observer = recorder.observer();
        const Json outcome = reg.run(kSale, &observer);
        EXPECT_EQ(outcome["outcome"], "stopped") << outcome;
        EXPECT_EQ(recorder.told.back().step, row.stopAt);
        EXPECT_TRUE(recorder.told.back().before) << "nothing is told after the stop: nothing was sent";
        EXPECT_EQ(reg.documentOpen(), row.opened);
        EXPECT_EQ(reg.receipts(), 0u);
        if (row.opened) {
            EXPECT_EQ(reg.settle({{"document", kSale}, {"step", "add-text"}})["cancelled"], true);
        }
        EXPECT_FALSE(reg.documentOpen());
    }
}

TEST_F(ReceiptEngineTest, ALostClosingReplyIsAskedAboutNeverSentAgain)
{
    // Replies before the closing: open-doc, two items, one text, the drive's state.
    korvex::sim::Fault passThrough{korvex::sim::FaultKind::kDelay};
    passThrough.count = 5;
    reg.simulator.faults().add(passThrough);
    reg.simulator.faults().add({korvex::sim::FaultKind::kSilent});
    const char* out = nullptr;
    // The short 300 timeout keeps the wait for the lost reply brief; a single receipt on the drive
    // shows the closing was not sent a second time.
    ASSERT_EQ(korvex3_receipt_run(reg.handle, 300, kSale.dump().c_str(), kDeadline, nullptr, out), 0);
    const Json outcome = Json::parse(out);
    EXPECT_EQ(outcome["outcome"], "fiscalised") << outcome;
    EXPECT_EQ(reg.receipts(), 1u);
}

// A closing's task is asked about again at once, then less and less often: neither a flood of
// status queries on a busy register nor a long first wait on a quiet one.
TEST(ReceiptEngineFollow, AsksSoonThenBacksOff)
{
    korvex::sim::Options options;
    // Verbose logging lets each line that starts with "request #" and holds " 212 " be counted as
    // one status query.
    options.settings.taskDelay = std::chrono::seconds(60);  // the closing never finishes in time
    options.verbose = true;
    // Shared so that the copies of `options` and of the log lambda all count into one counter.
    auto queries = std::make_shared<std::atomic<int>>(0);
    options.log = [queries](const std::string& line) {
        if (line.rfind("request #", 0) == 0 && line.find(" 212 ") != std::string::npos)
            ++*queries;
    };
    Register slow(options);
    ASSERT_TRUE(slow.started);
    slow.openShift();
    const char* out = nullptr;
    // A 300 deadline against a closing that takes 60 s can only end as "unknown".
    ASSERT_EQ(korvex3_receipt_run(slow.handle, kTimeout, kSale.dump().c_str(), 300, nullptr, out), 0);
    EXPECT_EQ(Json::parse(out)["outcome"], "unknown") << out;
    // At 1, 2, 4 ... ms apart, up to 200: about nine queries in 300 ms; a fixed 200 ms pause
    // makes two, a fixed 1 ms pause hundreds.
    EXPECT_GE(queries->load(), 4);
    // The loose bounds admit timing jitter while still ruling out both fixed pauses.
    EXPECT_LE(queries->load(), 20);
}

TEST_F(ReceiptEngineTest, SettlingRefusesAJournalItCannotRead)
{
    const char* out = nullptr;
    // A journal with empty items, no operator, no payments and an unknown step is refused with
    // four paths.
    const Json journal = {{"document", {{"items", Json::array()}}}, {"step", "print"}};
    EXPECT_EQ(korvex3_receipt_settle(reg.handle, kTimeout, journal.dump().c_str(), kDeadline, nullptr, out),
              KORVEX3_INVALID_FIELDS);
    EXPECT_STREQ(out, R"(["document.operator","document.items","document.payments","step"])");
    // A journaled closing also needs its task_id and sent_at before it can be asked about.
    const Json closing = {{"document", kSale}, {"step", "close-doc"}};
    EXPECT_EQ(korvex3_receipt_settle(reg.handle, kTimeout, closing.dump().c_str(), kDeadline, nullptr, out),
              KORVEX3_INVALID_FIELDS);
    EXPECT_STREQ(out, R"(["task_id","sent_at"])");
}

// A register with a state file, restarted between the closing and the question about it: it
// keeps its fiscal drive, forgets its tasks and comes back outside the emulation mode.
class RestartTest : public ::testing::Test {
protected:
    RestartTest()
    {
        options = testing_support::quickRegister();
        // The state file lives in a temporary folder, so a restarted register keeps its fiscal
        // drive.
        options.stateFile = QDir(folder.path()).filePath("register.json").toStdString();
        reg = std::make_unique<Register>(options);
    }
    void restart()
    {
        // The old register is gone before the new one starts on the same state file.
        reg.reset();
        reg = std::make_unique<Register>(options);
    }
    // The receipt stopped by the observer at `stopAt`; what the journal would hold.
    Json inFlight(int stopAt)
    {
        Recorder recorder;
        recorder.stopAt = stopAt;
        korvex3_receipt_observer observer = recorder.observer();
        const Json outcome = reg->run(kSale, &observer);
        EXPECT_EQ(outcome["outcome"], "stopped") << outcome;
        // The journal of a receipt stopped at FOLLOW or CLOSE_DOC: the task from close-doc's
        // before-report and the number read from the drive just before closing. At FOLLOW the
        // closing has gone out; at CLOSE_DOC it has not.
        return {{"document", kSale},
                {"step", "close-doc"},
                {"task_id", recorder.first(KORVEX3_STEP_CLOSE_DOC, true)->task},
                {"last_document", recorder.first(KORVEX3_STEP_READ_DRIVE, false)->lastDocument},
                {"sent_at", std::time(nullptr)}};
    }

    // Declared first, so the folder outlives the register that writes into it.
    QTemporaryDir folder;
    korvex::sim::Options options;
    std::unique_ptr<Register> reg;
};

TEST_F(RestartTest, AClosingTheRegisterMadeIsProvedFromTheDrive)
{
    reg->openShift();
    const Json journal = inFlight(KORVEX3_STEP_FOLLOW);  // the closing went out; then the crash
    // The number of the receipt the closing made, taken before the restart.
    const unsigned made = reg->lastDocument();
    restart();
    const Json outcome = reg->settle(journal);
    EXPECT_EQ(outcome["outcome"], "fiscalised") << outcome;
    EXPECT_EQ(outcome["proved_from_drive"], true);
    EXPECT_EQ(outcome["fd_number"], made);
    // A second sale after the restart and the settle is fiscalised too, making two receipts.
    EXPECT_EQ(reg->run(kSale)["outcome"], "fiscalised") << "the next sale needs no hand step";
    EXPECT_EQ(reg->receipts(), 2u);
}

TEST_F(RestartTest, AClosingTheRegisterNeverMadeIsFailed)
{
    reg->openShift();
    const Json journal = inFlight(KORVEX3_STEP_CLOSE_DOC);  // journaled, then the crash before it went
    restart();
    const Json outcome = reg->settle(journal);
    EXPECT_EQ(outcome["outcome"], "failed") << outcome;
    // The drive's last number still equals the journaled one, so no closing was made and the
    // receipt is failed.
    EXPECT_EQ(outcome["evidence"]["last_document_now"], journal["last_document"]);
    EXPECT_FALSE(reg->documentOpen());
    EXPECT_EQ(reg->run(kSale)["outcome"], "fiscalised");
    EXPECT_EQ(reg->receipts(), 1u);
}

TEST_F(RestartTest, WhatTheDriveCannotProveStaysUnknownWithItsEvidence)
{
    reg->openShift();
    Json journal = inFlight(KORVEX3_STEP_FOLLOW);
    // One item's price no longer matches the receipt on the drive.
    Json otherTotal = journal;
    otherTotal["document"]["items"][0]["price"] = 1504000;
    Json severalLater = journal;
    // Two numbers lower, so more than one document seems to have appeared since the journal; the
    // drive cannot tie either row to the receipt, and both come back as "unknown".
    severalLater["last_document"] = journal["last_document"].get<unsigned>() - 2;
    restart();
    for (const Json& row : {otherTotal, severalLater}) {
        const Json outcome = reg->settle(row);
        EXPECT_EQ(outcome["outcome"], "unknown") << outcome;
        EXPECT_EQ(outcome["evidence"]["last_document_before"], row["last_document"]);
        EXPECT_TRUE(outcome["evidence"].contains("last_document_now"));
    }
}

}  // namespace
