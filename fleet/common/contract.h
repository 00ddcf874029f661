#pragma once
// The names head office and every shop agree on. Head office's own systems integrate on them,
// so each is fixed: streams, subjects, headers, the health bucket, body members, alert rules.

#include <chrono>
#include <string>

namespace korvex3_fleet {

using namespace std::chrono_literals;

inline constexpr const char* kJobsStream = "KORVEX3_JOBS";
inline constexpr const char* kResultsStream = "KORVEX3_RESULTS";
inline constexpr const char* kReceiptsStream = "KORVEX3_RECEIPTS";
inline constexpr const char* kRegistersBucket = "korvex3_registers";

inline constexpr const char* kJobsSubjects = "korvex3.jobs.>";
inline constexpr const char* kResultsSubjects = "korvex3.results.>";
inline constexpr const char* kReceiptsSubjects = "korvex3.receipts.>";

inline constexpr std::chrono::hours kJobsKept = 7 * 24h;
inline constexpr std::chrono::hours kResultsKept = 7 * 24h;
inline constexpr std::chrono::hours kReceiptsKept = 400 * 24h;
inline constexpr std::chrono::minutes kDefaultDuplicateWindow = 10min;

inline constexpr const char* kMsgIdHeader = "Nats-Msg-Id";

// A shop's one durable pull consumer is "shop_<shop>"; a job may run longer than its ack wait,
// so in-progress acks keep it while it runs.
inline constexpr const char* kShopConsumerPrefix = "shop_";
inline constexpr std::chrono::seconds kJobAckWait = 30s;
inline constexpr std::chrono::seconds kDefaultHealthEvery = 60s;

// Error codes of a job's result when the job is not run: its subject, Nats-Msg-Id and body
// disagree on shop, register or key, or its body is no job.
inline constexpr const char* kJobMismatch = "job_mismatch";
inline constexpr const char* kBadJob = "bad_job";

// Members of job, result, receipt and health bodies.
namespace member {
inline constexpr const char* kKey = "key";
inline constexpr const char* kCall = "call";
inline constexpr const char* kInput = "input";
inline constexpr const char* kReceipt = "receipt";
inline constexpr const char* kShop = "shop";
inline constexpr const char* kRegister = "register";
inline constexpr const char* kResult = "result";
inline constexpr const char* kMessage = "message";
inline constexpr const char* kTaskId = "task_id";
inline constexpr const char* kOutput = "output";
inline constexpr const char* kSerial = "serial";
inline constexpr const char* kFdSerial = "fd_serial";
inline constexpr const char* kFdNumber = "fd_number";
inline constexpr const char* kTotal = "total";
inline constexpr const char* kAnswers = "answers";
inline constexpr const char* kLastContactMs = "last_contact_ms";
inline constexpr const char* kShiftOpen = "shift_open";
inline constexpr const char* kShiftNumber = "shift_number";
inline constexpr const char* kShiftOpenedMs = "shift_opened_ms";
inline constexpr const char* kUnsentCount = "unsent_count";
inline constexpr const char* kUnsentOldestMs = "unsent_oldest_ms";
inline constexpr const char* kFdPhase = "fd_phase";
inline constexpr const char* kFdValidUntilMs = "fd_valid_until_ms";
inline constexpr const char* kFirmware = "firmware";
inline constexpr const char* kQueue = "queue";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kUpdatedMs = "updated_ms";
}  // namespace member

// Every member of a health entry, in the order the contract lists them; one the register does
// not report is null.
inline constexpr const char* kHealthMembers[] = {
    member::kShop,          member::kRegister,      member::kSerial,          member::kFdSerial,
    member::kAnswers,       member::kLastContactMs, member::kShiftOpen,       member::kShiftNumber,
    member::kShiftOpenedMs, member::kUnsentCount,   member::kUnsentOldestMs,  member::kFdPhase,
    member::kFdValidUntilMs, member::kFirmware,     member::kQueue,           member::kVersion,
    member::kUpdatedMs};

// Alert rules of `korvex3-fleet registers --alerts`.
inline constexpr std::chrono::hours kShiftAlertAge = 23h;
inline constexpr std::chrono::hours kUnsentAlertAge = 3 * 24h;
inline constexpr std::chrono::hours kDriveEndAlert = 30 * 24h;
inline constexpr std::chrono::minutes kNoContactAlert = 10min;
// A health entry not put for this many health intervals is stale.
inline constexpr int kStaleIntervals = 2;

inline std::string jobsSubject(const std::string& shop, const std::string& register_)
{
    return "korvex3.jobs." + shop + "." + register_;
}
inline std::string shopJobsFilter(const std::string& shop) { return "korvex3.jobs." + shop + ".>"; }
inline std::string resultsSubject(const std::string& shop, const std::string& register_)
{
    return "korvex3.results." + shop + "." + register_;
}
inline std::string receiptsSubject(const std::string& shop, const std::string& register_)
{
    return "korvex3.receipts." + shop + "." + register_;
}
inline std::string shopConsumer(const std::string& shop) { return kShopConsumerPrefix + shop; }
inline std::string jobMsgId(const std::string& shop, const std::string& register_, const std::string& key)
{
    return shop + "/" + register_ + "/" + key;
}
inline std::string receiptMsgId(const std::string& fdSerial, unsigned long long fdNumber)
{
    return fdSerial + ":" + std::to_string(fdNumber);
}
inline std::string healthKey(const std::string& shop, const std::string& register_)
{
    return shop + "." + register_;
}

}  // namespace korvex3_fleet
