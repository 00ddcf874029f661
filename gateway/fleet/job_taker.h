#pragma once
// The shop's jobs: its durable pull consumer "shop_<shop>" made when missing, one job taken at a
// time, checked, run through ShopJobs with in-progress acks while it runs, its result published,
// and the job acknowledged only after the hub has the result. A job delivered again runs
// nothing new: ShopJobs gives its stored outcome, which is published again.

#include <functional>
#include <optional>
#include <string>

#include <nats/nats.h>

#include "job_message.h"
#include "nats_handles.h"
#include "shop_jobs.h"

namespace korvex3_fleet {

class JobTaker {
public:
    JobTaker(std::string shop, ShopJobs& jobs, std::function<void(const std::string&)> report);

    // Takes and finishes at most one job, waiting up to a second for one; false when the hub
    // could not be asked (the caller pauses before the next round).
    bool round(jsCtx* jetStream);

private:
    bool subscribe(jsCtx* jetStream);
    void finish(jsCtx* jetStream, natsMsg* message);
    // The result body; nothing when ShopJobs failed to give a final one.
    std::optional<nlohmann::json> run(natsMsg* message, const Job& job);

    std::string shop_;
    ShopJobs& jobs_;
    std::function<void(const std::string&)> report_;
    SubscriptionPtr subscription_;
};

}  // namespace korvex3_fleet
