#pragma once
// One receipt as the journal keeps it: what was asked for, how far it got and how it ended.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace korvex3d {

// The states in the order a receipt passes them; fiscalised, failed and unknown are final.
namespace receipt_state {
inline constexpr const char* kQueued = "queued";
inline constexpr const char* kRunning = "running";
inline constexpr const char* kClosingSent = "closing-sent";
inline constexpr const char* kFiscalised = "fiscalised";
inline constexpr const char* kFailed = "failed";
// Final too: the closing went out and neither the register nor its fiscal drive tells how it ended.
inline constexpr const char* kUnknown = "unknown";
}  // namespace receipt_state

struct ReceiptRecord {
    std::string registerId;
    std::string key;
    std::string bodyHash;
    std::string body;            // the receipt as posted, compact JSON
    std::string state;
    std::string step;            // the step last sent, e.g. "add-item #2"
    std::uint32_t closeTask = 0; // the closing's task id once it is about to go out
    std::optional<std::uint32_t> lastDocument;  // the fiscal drive's last document before the closing
    std::int64_t sentAt = 0;     // when the closing went out, seconds since 1970
    nlohmann::json fdNumber, fdDate, fdSign;  // null until fiscalised
    nlohmann::json error;        // null, or {"code", "message", ...} when failed
    std::int64_t createdMs = 0;
    std::int64_t updatedMs = 0;

    bool final() const;
    // The record as clients get it.
    nlohmann::json view() const;
};

}  // namespace korvex3d
