#pragma once
// `korvex3-fleet call` and `receipt`: one job to one register, published under its message id so
// that sending it again is harmless, then its result from KORVEX3_RESULTS.

#include <chrono>
#include <ostream>
#include <string>

#include <nats/nats.h>
#include <nlohmann/json.hpp>

namespace korvex3_fleet {

struct JobRequest {
    std::string shop;
    std::string register_;
    std::string key;
    nlohmann::json body;            // the job body without its key
    std::chrono::seconds wait{30};  // 0: publish only
};

enum class JobOutcome { kResult, kPublishedOnly, kNoResultInTime, kFailed };

// "SHOP/REGISTER" into its two ids; false with `error` set when either is not an id.
bool splitTarget(const std::string& target, std::string& shop, std::string& register_, std::string& error);
// A fresh key for a job that was given none.
std::string freshKey();

// Prints the result body on `out`, or says on `out` what was published.
JobOutcome sendJob(jsCtx* jetStream, const JobRequest& request, std::ostream& out, std::string& error);

}  // namespace korvex3_fleet
