#pragma once
// The fleet's jobs, health and outbox over the service's own operations: a job runs through the
// same checks, queue and journal as the HTTP route it stands for, and counts in the metrics alike.

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <optional>

#include "service.h"
#include "shop_jobs.h"

namespace korvex3d {

class ShopJobsService : public korvex3_fleet::ShopJobs {
public:
    // Each register's identity, shift and fiscal drive are read at most every `readEvery`.
    ShopJobsService(Service& service, std::chrono::seconds readEvery);

    nlohmann::json runCall(const std::string& registerId, const std::string& key, const std::string& name,
                           const nlohmann::json& input) override;
    nlohmann::json runReceipt(const std::string& registerId, const std::string& key,
                              const nlohmann::json& receipt) override;
    std::vector<std::string> registers() override;
    nlohmann::json health(const std::string& registerId) override;
    std::vector<korvex3_fleet::OutboxReceipt> unsentReceipts(std::size_t limit) override;
    void markReceiptSent(const korvex3_fleet::OutboxReceipt& receipt) override;

private:
    using Outcomes = std::vector<korvex3_calls::Outcome>;
    // The last reading of a register, and the one under way.
    struct Reading {
        std::optional<std::future<Outcomes>> pending;
        std::optional<std::chrono::steady_clock::time_point> askedAt;
        nlohmann::json known = nlohmann::json::object();
    };

    void read(RegisterWorker& worker, Reading& reading);
    void take(const std::string& registerId, Reading& reading);

    Service& service_;
    std::chrono::seconds readEvery_;
    std::mutex lock_;
    std::map<std::string, Reading> readings_;
};

}  // namespace korvex3d
