// The receipt document's check, for every caller that takes a receipt from outside.
#include <string>

#include "korvex3/korvex3.h"
#include "receipt/receipt_document.h"

KORVEX3_API int korvex3_check_receipt(const char* json, const char*& out)
{
    // No handle owns this text: the calling thread keeps it until its next check.
    thread_local std::string refused;
    const korvex::receipt::CheckedReceipt checked = korvex::receipt::checkReceiptText(json);
    refused = Json(checked.refused).dump();
    out = refused.c_str();
    return checked.steps ? korvex3::kOk : korvex3::kInvalidFields;
}
