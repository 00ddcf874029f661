#pragma once
// Each register's health entry in the bucket korvex3_registers under "<shop>.<register>": put
// when it changes and at least every --health-every, so that head office can tell a silent
// shop (a stale entry) from a quiet one.

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include <nats/nats.h>

#include "nats_handles.h"
#include "shop_jobs.h"

namespace korvex3_fleet {

class HealthReporter {
public:
    HealthReporter(std::string shop, std::chrono::seconds every, ShopJobs& jobs,
                   std::function<void(const std::string&)> report);

    // Puts every entry that changed or is due; false when the hub did not take one.
    bool round(jsCtx* jetStream);

    // The entry as it goes into the bucket, "updated_ms" aside: every member of the contract.
    static nlohmann::json entryOf(const std::string& shop, const std::string& register_, const nlohmann::json& health);

private:
    struct Put {
        nlohmann::json entry;
        std::chrono::steady_clock::time_point at;
    };

    std::string shop_;
    std::chrono::seconds every_;
    ShopJobs& jobs_;
    std::function<void(const std::string&)> report_;
    KeyValuePtr bucket_;
    std::map<std::string, Put> last_;
};

}  // namespace korvex3_fleet
