// The receipt document's check: each bad document refused with the paths of its bad members,
// before any step is built for the register; a good one cut into the steps' inputs.
#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "receipt/receipt_document.h"

namespace {

// A document the check accepts; every bad case is a patch of it, so the patched member is the only
// fault.
const Json kGood = Json::parse(R"({
    "operator": {"user_id": 1, "user_name": "Ivanova"},
    "buyer": {"client_contact": "buyer@example.com"},
    "items": [{"dept_id": 1, "price": 1505000, "quant": 10000, "intcode": "A1", "name": "Tea"}],
    "texts": [{"text_type": 1, "text": "Thank you"}],
    "payments": {"cash": 1505000}})");

// `refused` is compared as a whole vector, so both the count of paths and their order matter; in
// the last case the item's price comes before the cash payment.
struct Bad {
    const char* what;
    const char* patch;  // a JSON Patch applied to kGood
    std::vector<std::string> refused;
};

// Paths are written with dots and [index]. A quantity of 1.0 is refused although it is whole, so
// the number's type is checked, not just its value. Removing dept_id names both dept_id and
// tax_id, since an item needs one of the two, and an empty operator names all three of its
// members.
const Bad kBad[] = {
    {"fractional price", R"([{"op":"replace","path":"/items/0/price","value":150.5}])", {"items[0].price"}},
    {"whole number written as a fraction", R"([{"op":"replace","path":"/items/0/quant","value":1.0}])", {"items[0].quant"}},
    {"negative price", R"([{"op":"replace","path":"/items/0/price","value":-100}])", {"items[0].price"}},
    {"string amount", R"([{"op":"replace","path":"/payments/cash","value":"100"}])", {"payments.cash"}},
    {"boolean amount", R"([{"op":"replace","path":"/payments/cash","value":true}])", {"payments.cash"}},
    {"number too wide for its field", R"([{"op":"replace","path":"/items/0/dept_id","value":256}])", {"items[0].dept_id"}},
    {"unknown item member", R"([{"op":"add","path":"/items/0/colour","value":"red"}])", {"items[0].colour"}},
    {"unknown document member", R"([{"op":"add","path":"/discount","value":5}])", {"discount"}},
    {"payment member of another part", R"([{"op":"add","path":"/payments/price","value":5}])", {"payments.price"}},
    {"number where a text goes", R"([{"op":"replace","path":"/items/0/name","value":5}])", {"items[0].name"}},
    {"missing item name", R"([{"op":"remove","path":"/items/0/name"}])", {"items[0].name"}},
    {"no department nor tax", R"([{"op":"remove","path":"/items/0/dept_id"}])", {"items[0].dept_id", "items[0].tax_id"}},
    {"no items", R"([{"op":"replace","path":"/items","value":[]}])", {"items"}},
    {"item not an object", R"([{"op":"replace","path":"/items/0","value":7}])", {"items[0]"}},
    {"no operator", R"([{"op":"remove","path":"/operator"}])", {"operator"}},
    {"operator naming nobody", R"([{"op":"replace","path":"/operator","value":{}}])",
     {"operator.user_id", "operator.user_name", "operator.user_inn"}},
    {"wrong buyer taxpayer number", R"([{"op":"add","path":"/buyer/client_inn","value":"12"}])", {"buyer.client_inn"}},
    {"text line without its type", R"([{"op":"remove","path":"/texts/0/text_type"}])", {"texts[0].text_type"}},
    {"no payments", R"([{"op":"remove","path":"/payments"}])", {"payments"}},
    {"several faults at once",
     R"([{"op":"replace","path":"/items/0/price","value":1.5},{"op":"replace","path":"/payments/cash","value":-1}])",
     {"items[0].price", "payments.cash"}},
};

TEST(ReceiptDocument, RefusesEachBadMemberByItsPath)
{
    for (const Bad& bad : kBad) {
        // Each patch is applied to a copy; kGood itself is never changed.
        const korvex::receipt::CheckedReceipt checked = korvex::receipt::checkReceipt(kGood.patch(Json::parse(bad.patch)));
        // No steps are built for any refused document.
        EXPECT_FALSE(checked.steps) << bad.what;
        EXPECT_EQ(checked.refused, bad.refused) << bad.what;
    }
}

TEST(ReceiptDocument, CutsAGoodDocumentIntoTheStepsInputs)
{
    const korvex::receipt::CheckedReceipt checked = korvex::receipt::checkReceipt(kGood);
    ASSERT_TRUE(checked.steps);
    // The open-doc input is doc_kind 1 with the operator's and buyer's members merged into one
    // object; items and texts are handed over whole, and payments becomes the close-doc input.
    EXPECT_EQ(checked.steps->openDoc,
              Json::parse(R"({"doc_kind":1,"user_id":1,"user_name":"Ivanova","client_contact":"buyer@example.com"})"));
    EXPECT_EQ(checked.steps->items, std::vector<Json>{kGood["items"][0]});
    EXPECT_EQ(checked.steps->texts, std::vector<Json>{kGood["texts"][0]});
    EXPECT_EQ(checked.steps->closeDoc, kGood["payments"]);
}

TEST(ReceiptDocument, TheExportedCheckHandsOutThePaths)
{
    const char* out = nullptr;
    // The export writes the refused paths into `out` as a JSON array, "[]" when the document is
    // accepted.
    EXPECT_EQ(korvex3_check_receipt(kGood.dump().c_str(), out), KORVEX3_OK);
    EXPECT_STREQ(out, "[]");
    Json fractional = kGood;
    fractional["items"][0]["price"] = 150.5;
    EXPECT_EQ(korvex3_check_receipt(fractional.dump().c_str(), out), KORVEX3_INVALID_FIELDS);
    EXPECT_STREQ(out, R"(["items[0].price"])");
    // Text that is not a JSON object (malformed, null, an array, or empty) is refused as a whole
    // under "document".
    for (const char* notADocument : {"{", "null", "[1]", ""}) {
        EXPECT_EQ(korvex3_check_receipt(notADocument, out), KORVEX3_INVALID_FIELDS) << notADocument;
        EXPECT_STREQ(out, R"(["document"])");
    }
    // A null document is refused as well; `out` is not checked here.
    EXPECT_EQ(korvex3_check_receipt(nullptr, out), KORVEX3_INVALID_FIELDS);
}

}  // namespace
