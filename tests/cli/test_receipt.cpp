// `korvex3 receipt FILE`: a whole receipt, its refusal and a closing whose reply is lost.
#include "cli_fixture.h"
#include "support/text_file.h"
#include "sim/model/fiscal_document.h"
#include "tlv/json.h"

namespace cli_tests {
namespace {

using ::testing::HasSubstr;

// Amounts are in 1/10000 units: 1500000 is 150.00 roubles, and quant 10000 is one piece.
constexpr const char* kTea = R"({"dept_id": 1, "price": 1500000, "quant": 10000, "intcode": "A1", "name": "Tea"})";

// items is spliced into the array as raw text, so several items are passed joined by ", ". Cash of
// 2000000 (200.00 roubles) covers one kTea.
std::string receiptWith(const std::string& items)
{
    return R"({"operator": {"user_id": 1, "user_name": "Ivanova"}, "items": [)" + items +
           R"(], "texts": [{"text_type": 1, "text": "Thank you"}], "payments": {"cash": 2000000}})";
}

class ReceiptTest : public CliTest {
protected:
    // Receipt commands are refused outside the emulation mode with no open shift. So each test
    // first enters that mode and opens a shift, and an ASSERT failure here stops the test before
    // its body.
    void SetUp() override
    {
        CliTest::SetUp();
        ASSERT_EQ(tool({"enter"}).status, 0);
        ASSERT_EQ(tool({"open-shift", R"({"user_id": 1})"}).status, 0);
    }

    // A bool adds as 0 or 1, so count is the number of receipt documents on the drive.
    int receiptsOnTheDrive()
    {
        return simulator.withState([](auto& s) {
            int count = 0;
            for (const auto& document : s.drive.documents())
                count += document.type == korvex::sim::doc_type::kReceipt;
            return count;
        });
    }
    // This is cast to unsigned so it compares with fd_number, which the tests read with the
    // default 0u.
    unsigned lastDocument()
    {
        return simulator.withState([](auto& s) { return unsigned(s.drive.lastNumber()); });
    }
    bool documentOpen()
    {
        return simulator.withState([](auto& s) { return s.receipt.has_value(); });
    }
};

TEST_F(ReceiptTest, IsFiscalisedAndReportsItsDocument)
{
    const ToolRun run = tool({"receipt", writeFile("sale.json", receiptWith(kTea))});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json summary = Json::parse(run.out, nullptr, false);
    EXPECT_EQ(summary.value("fiscalised", false), true);
    EXPECT_EQ(summary.value("fd_number", 0u), lastDocument());
    EXPECT_TRUE(summary["fd_sign"].is_number_unsigned());
    EXPECT_THAT(run.err, HasSubstr("receipt fiscalised: fiscal document " + std::to_string(lastDocument())));
    EXPECT_EQ(receiptsOnTheDrive(), 1);
}

// The first item is accepted and the second (tax_id 9) is refused with response 6. The tool then
// cancels the open document, so no receipt reaches the drive.
TEST_F(ReceiptTest, RefusedItemCancelsTheDocumentAndNamesTheStep)
{
    const std::string badTax = R"({"tax_id": 9, "price": 100, "quant": 10000, "intcode": "X", "name": "X"})";
    const ToolRun run = tool({"receipt", writeFile("refused.json", receiptWith(std::string(kTea) + ", " + badTax))});
    EXPECT_EQ(run.status, 1) << run.err;
    const Json summary = Json::parse(run.out, nullptr, false);
    EXPECT_EQ(summary.value("fiscalised", true), false);
    EXPECT_EQ(summary.value("step", ""), "add-item #2");
    EXPECT_EQ(summary.value("response", 0), 6);
    EXPECT_EQ(summary.value("cancelled", false), true);
    EXPECT_THAT(run.err, HasSubstr("add-item #2: register refused: response 6"));
    EXPECT_THAT(run.err, HasSubstr("cancel-doc: ok"));
    EXPECT_FALSE(documentOpen());
    EXPECT_EQ(receiptsOnTheDrive(), 0);
}

// The 1000 ms time-out keeps the wait for the silenced reply short. The test passes only if the
// tool learns from the register that the document closed, without sending close-doc again.
TEST_F(ReceiptTest, LostClosingReplyIsAskedAboutNeverSentAgain)
{
    // Replies before the closing: the tool's opening exchange, open-doc, one item, one text,
    // the fiscal drive's state.
    korvex::sim::Fault passThrough{korvex::sim::FaultKind::kDelay};
    passThrough.count = 5;
    simulator.faults().add(passThrough);
    simulator.faults().add({korvex::sim::FaultKind::kSilent});

    const ToolRun run = tool({"receipt", writeFile("lost.json", receiptWith(kTea))}, {}, "1000");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("close-doc: -4: no reply"));
    EXPECT_THAT(run.err, HasSubstr("it is not sent again"));
    const Json summary = Json::parse(run.out, nullptr, false);
    EXPECT_EQ(summary.value("fiscalised", false), true);
    EXPECT_EQ(summary.value("fd_number", 0u), lastDocument());
    EXPECT_EQ(receiptsOnTheDrive(), 1);
    EXPECT_FALSE(documentOpen());
}

TEST_F(ReceiptTest, FileThatIsNoReceiptSendsNothing)
{
    // The tool checks the file's members before anything is sent, so no document is opened.
    const ToolRun run = tool({"receipt", writeFile("no-payments.json", R"({"operator": {"user_id": 1}, "items": [{}]})")});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("is not a receipt: these members are missing or wrong: payments"));
    EXPECT_FALSE(documentOpen());
}

TEST_F(ReceiptTest, BadAmountsAndUnknownMembersAreRefusedByPathBeforeAnythingIsSent)
{
    // The same table as the service's and the Python package's.
    const auto rows = nlohmann::json::parse(testing_support::readFile(KORVEX3_SOURCE_DIR "/tests/support/refused_receipt_items.json"));
    // The document number before the loop must be unchanged after it, which shows that no row
    // reached the register.
    const unsigned before = lastDocument();
    for (const auto& row : rows) {
        std::string paths;
        for (const auto& path : row["paths"])
            paths += (paths.empty() ? "" : ", ") + path.get<std::string>();
        // Each row overwrites the same bad.json. The expected message lists the row's paths joined
        // with ", ", in the table's order.
        const ToolRun run = tool({"receipt", writeFile("bad.json", receiptWith(row["item"].dump()))});
        EXPECT_EQ(run.status, 2) << row["what"];
        EXPECT_THAT(run.err, HasSubstr("these members are missing or wrong: " + paths));
    }
    EXPECT_FALSE(documentOpen());
    EXPECT_EQ(lastDocument(), before);
}

}  // namespace
}  // namespace cli_tests
