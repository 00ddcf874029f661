// The document opening (kind, operator, buyer, correction), closing (payments) and
// cancelling.
#include <gtest/gtest.h>

#include "commands/document/command_cancel_doc.h"
#include "commands/document/command_close_doc.h"
#include "commands/document/command_open_doc.h"
#include "support/request_cases.h"

using namespace testing_support;

namespace {

// Each kind pairs a command class with the code its frames carry.
const CommandKind openDoc = kindOf<CommandOpenDoc>(205);
const CommandKind closeDoc = kindOf<CommandCloseDoc>(209);
const CommandKind cancel = kindOf<CommandCancelDoc>(207);
// Item 0x0E with the 2-byte value 1 is doc_kind 1. kUserId1 is item 0x0D carrying user_id 1.
// kTask1 comes from the shared request cases.
const std::string kKind1 = "0E 00 02 00 01 00";
const std::string kUserId1 = "0D 00 02 00 01 00";
// "Ж" is one byte (C6) in Windows-1251 and two in UTF-8.
const std::string kProps16 = repeated("Ж", 16);

// Each case gives the task, the JSON input, the expected result and either the payload hex or, for
// -8, the names that failed in the order they were checked. Opening writes its items in a fixed
// order, whatever the key order: kind, taxcode, user, force_print, client contact, client INN,
// client name, correction kind, date, document, description, additional props. correction_date
// 1700000000 = 0x6553F100 goes out as 00 F1 53 65. Text is encoded in Windows-1251, so sixteen Ж
// fill additional_props and a seventeenth is refused.
const RequestCase kDocumentCases[] = {
    {"OpenKindAndUserIdWithTask1", openDoc, 1, R"({"doc_kind": 1, "user_id": 1})", 0,
     kTask1 + " " + kKind1 + " " + kUserId1},
    {"OpenEveryFieldInTableOrder", openDoc, 0,
     R"({"additional_props":"Е","correction_description":"Д","correction_document":"Г",
         "correction_date":1700000000,"correction_kind":1,"client_name":"В","client_inn":"7707083893",
         "client_contact":"Б","force_print":true,"user_id":1,"taxcode":2,"doc_kind":1})",
     0,
     kKind1 + " 1B 00 01 00 02 " + kUserId1 +
         " 3E 00 01 00 01 3D 00 01 00 C1 3F 00 0A 00 37 37 30 37 30 38 33 38 39 33 40 00 01 00 C2"
         " 6F 00 01 00 01 70 00 04 00 00 F1 53 65 71 00 01 00 C3 72 00 01 00 C4 AF 00 01 00 C5"},
    // Unlike a shift, a document accepts a taxpayer number alone as its operator.
    {"OpenInnAloneNamesTheOperator", openDoc, 0, R"({"doc_kind":1,"user_inn":"7707083893"})", 0,
     kKind1 + " 34 00 0A 00 37 37 30 37 30 38 33 38 39 33"},
    {"OpenInvalidInnAloneIsStillAnOperator", openDoc, 0, R"({"doc_kind":1,"user_inn":"123"})", -8, R"(["user_inn"])"},
    {"OpenEmptyClientInnIsSentEmpty", openDoc, 0, R"({"doc_kind":1,"user_id":1,"client_inn":""})", 0,
     kKind1 + " " + kUserId1 + " 3F 00 00 00"},
    {"OpenAdditionalProps16Bytes", openDoc, 0, R"({"doc_kind":1,"user_id":1,"additional_props":")" + kProps16 + "\"}",
     0, kKind1 + " " + kUserId1 + " AF 00 10 00 " + repeated("C6 ", 15) + "C6"},
    {"OpenEmpty", openDoc, 1, "{}", -8, R"(["doc_kind","user_id","user_name","user_inn"])"},
    {"OpenKindAsText", openDoc, 0, R"({"doc_kind": "1", "user_id": 1})", -8, R"(["doc_kind"])"},
    {"OpenInvalidClientInn", openDoc, 0, R"({"doc_kind": 1, "user_id": 1, "client_inn": "12"})", -8,
     R"(["client_inn"])"},
    {"OpenAdditionalProps17Bytes", openDoc, 0,
     R"({"doc_kind":1,"user_id":1,"additional_props":")" + kProps16 + "Ж\"}", -8, R"(["additional_props"])"},
    {"OpenChecksInOrder", openDoc, 0, R"({"user_inn":"123","client_inn":"12","additional_props":")" + kProps16 + "Ж\"}",
     -8, R"(["doc_kind","user_inn","client_inn","additional_props"])"},

    {"CloseCashWithTask1", closeDoc, 1, R"({"cash": 10000})", 0, kTask1 + " 1F 00 08 00 10 27 00 00 00 00 00 00"},
    {"CloseEmptyIsTheTaskItemAlone", closeDoc, 1, "{}", 0, kTask1},
    // A sum given as text is left out, never refused.
    {"CloseFieldsInTableOrder", closeDoc, 0,
     R"({"forbid_print":1,"otherpay":5,"prepay":4,"postpay":3,"credit":2,"cash":"100"})", 0,
     "20 00 08 00 02 00 00 00 00 00 00 00 21 00 08 00 03 00 00 00 00 00 00 00"
     " 22 00 08 00 04 00 00 00 00 00 00 00 23 00 08 00 05 00 00 00 00 00 00 00 8C 00 01 00 01"},

    {"CancelWithoutTaskHasNoBody", cancel, 0, "", 0, ""},
    {"CancelIsTheTaskItemAlone", cancel, 1, R"({"cash":1})", 0, kTask1},
    {"CancelDoesNotReadNull", cancel, 1, "null", 0, kTask1},
};

// An invalid user_inn still counts as an operator, so only user_inn is named. Closing sends 8-byte
// sums in the order credit, postpay, prepay, otherpay, then forbid_print; cash 10000 = 0x2710 goes
// out as 10 27. Cancelling sends only the task item and never parses its input.
class DocumentRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(DocumentRequest, Builds) { expectRequest(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, DocumentRequest, testing::ValuesIn(kDocumentCases), caseName);

}  // namespace
