#pragma once
// The receipt file as the tool's help shows it: one JSON object describing a whole receipt,
// which the library's receipt engine checks in full before anything is sent.

namespace korvex3_cli {

inline constexpr const char* kReceiptFileHelp =
    "  {\n"
    "    \"operator\": {\"user_id\": 1, \"user_name\": \"Ivanova\"},     required: one of user_id, user_name, user_inn\n"
    "    \"doc_kind\": 1,                                           optional, 1 (sale) when not given\n"
    "    \"taxcode\": 1,                                            optional\n"
    "    \"buyer\": {\"client_contact\": \"buyer@example.com\"},        optional: client_contact, client_inn, client_name\n"
    "    \"items\": [{\"dept_id\": 1, \"price\": 1500000, \"quant\": 10000,\n"
    "               \"intcode\": \"A1\", \"name\": \"Tea\"}],           required: the add-item JSON of each item\n"
    "    \"texts\": [{\"text_type\": 1, \"text\": \"Thank you\"}],        optional: the add-text JSON of each line\n"
    "    \"payments\": {\"cash\": 1500000}                            required: any of cash, credit, postpay, prepay,\n"
    "  }                                                          otherpay, together at least the total\n";

// One piece of tea at 150.00 paid in cash, as a receipt file.
inline constexpr const char* kExampleReceipt =
    R"({"operator": {"user_id": 1, "user_name": "Ivanova"}, "items": [{"dept_id": 1, "price": 1500000, )"
    R"("quant": 10000, "intcode": "A1", "name": "Tea"}], "payments": {"cash": 1500000}})";

}  // namespace korvex3_cli
