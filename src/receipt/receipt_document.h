#pragma once
// A receipt document, the one JSON object every caller hands the receipt engine:
//   {"operator": {user_id, user_name, user_inn},        required
//    "doc_kind": n (1 when absent), "taxcode": n,
//    "buyer": {client_contact, client_inn, client_name},
//    "items": [add-item fields, ...],                    required, not empty
//    "texts": [{text_type, text}, ...],
//    "payments": {cash, credit, postpay, prepay, otherpay, forbid_print}}   required
// Amounts and quantities are whole numbers in the register's units (1/10000 rouble, 1/10000
// unit). The whole document is checked before anything is sent: every member known, every
// number a whole, non-negative number that fits its field, every text a string, and each step
// built as the register would receive it.

#include <optional>
#include <string>
#include <vector>

#include "tlv/json.h"

namespace korvex::receipt {

// The step texts a checked document is cut into.
struct ReceiptSteps {
    Json openDoc;              // doc_kind, taxcode, the operator and the buyer
    std::vector<Json> items;   // one add-item input each
    std::vector<Json> texts;   // one add-text input each
    Json closeDoc;             // the payments
};

struct CheckedReceipt {
    std::optional<ReceiptSteps> steps;  // present when nothing was refused
    std::vector<std::string> refused;   // the path of each refused member: "items[0].price"
};

CheckedReceipt checkReceipt(const Json& document);

// The same for a JSON text; text that is not JSON is refused as "document".
CheckedReceipt checkReceiptText(const char* text);

}  // namespace korvex::receipt
