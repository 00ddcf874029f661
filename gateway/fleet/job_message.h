#pragma once
// A job as it arrives: its subject names shop and register, its Nats-Msg-Id names them again
// with the key, its body holds the key and the call or the receipt. All three must agree before
// anything runs: the id is what the stream de-duplicates on, so a job whose id names another
// register or key would escape de-duplication or hide another job.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace korvex3_fleet {

struct Job {
    std::string shop;
    std::string register_;
    std::string key;
    std::string call;           // empty for a receipt
    nlohmann::json input;       // the call's input, null when absent
    nlohmann::json receipt;     // null for a call
};

struct CheckedJob {
    std::optional<Job> job;     // set when it may run
    // Otherwise what to answer with: shop, register and key as far as they are known, and
    // the error code ("job_mismatch" or "bad_job") with a message.
    Job answerTo;
    std::string errorCode;
    std::string message;
};

// `shop` is this service's shop: the consumer's filter makes the subject's shop it.
CheckedJob checkJob(const std::string& shop, const std::string& subject, const char* messageId,
                    const std::string& body);

// The result body for a job refused by checkJob.
nlohmann::json refusal(const CheckedJob& checked);

}  // namespace korvex3_fleet
