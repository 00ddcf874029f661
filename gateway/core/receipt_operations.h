#pragma once
// What the service does about receipts for any client (the HTTP routes, the fleet): a receipt
// taken under its key and run at most once, one receipt by its key, the journal's list.
// Failures follow failure.h.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "failure.h"
#include "service.h"

namespace korvex3d {

// Checks the receipt, records it under `key` and queues it (or finds it under that key), then
// waits up to `wait` for its final state: the record as it then stands.
Result<ReceiptRecord> takeReceipt(Service& service, const std::string& registerId, const std::string& key,
                                  const nlohmann::json& receipt, std::chrono::milliseconds wait);
Result<ReceiptRecord> receiptByKey(Service& service, const std::string& registerId, const std::string& key);
// Newest first; `query.state` names a state or is empty; `query.limit` is 1 to kMaxListed.
Result<std::vector<ReceiptRecord>> receiptList(Service& service, const std::string& registerId,
                                                const JournalQuery& query);

constexpr int kMaxListed = 1000;

}  // namespace korvex3d
