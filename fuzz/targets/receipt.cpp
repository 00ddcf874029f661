// A receipt document from any text: refused with paths or cut into steps, never a crash, and
// the steps of an accepted one always build.
#include <string>

#include "receipt/receipt_document.h"
#include "receipt/receipt_total.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);  // ends in a zero byte
    const korvex::receipt::CheckedReceipt checked = korvex::receipt::checkReceiptText(text.c_str());
    if (checked.steps.has_value() == !checked.refused.empty())
        __builtin_trap();  // either steps or the refused paths, never both nor neither
    if (checked.steps)
        korvex::receipt::receiptTotal(checked.steps->items);
    return 0;
}
