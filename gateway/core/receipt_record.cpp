/*
 * Answers whether a receipt has reached one of its three final states, and renders it as the JSON
 * clients get, leaving out the posted body, its hash and the closing's bookkeeping.
 */
#include "receipt_record.h"

namespace korvex3d {

bool ReceiptRecord::final() const { return state == receipt_state::kFiscalised || state == receipt_state::kFailed || state == receipt_state::kUnknown; }

nlohmann::json ReceiptRecord::view() const
{
    return {{"key", key},           {"register", registerId}, {"state", state},
            {"step", step},         {"fd_number", fdNumber},  {"fd_date", fdDate},
            {"fd_sign", fdSign},    {"error", error},         {"created_ms", createdMs},
            {"updated_ms", updatedMs}};
}

}  // namespace korvex3d
