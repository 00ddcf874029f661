#pragma once
// `receipt FILE`: the library's receipt engine (korvex3_receipt_run) on one receipt document,
// each step printed on standard error as it ends. The engine decides everything: a refusal
// cancels the document, a closing whose reply is lost is asked about and never sent again.

#include <string>

#include <nlohmann/json.hpp>

#include "connection.h"

namespace korvex3_cli {

struct ReceiptOutcome {
    int exitStatus = 0;
    // "fiscalised" true with fd_number, fd_date, fd_sign and task_id; false with the failed
    // step and whether the document was cancelled; null when the register could not tell.
    nlohmann::json summary;
};

// `document`: a receipt document as korvex3_check_receipt takes it.
ReceiptOutcome runReceipt(Console& console, const Connection& connection, const std::string& document);

// `receipt FILE` once the file is read: runs it, prints the summary, returns the exit status.
int receiptCommand(Console& console, const Connection& connection, const std::string& document, bool compact);

}  // namespace korvex3_cli
