#pragma once
// A shop's service as the fleet link sees it, in memory: calls and receipts stored by
// (register, key) and counted each time one really runs, an outbox, a health entry per register.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "shop_jobs.h"

namespace fleet_tests {

class FakeShop : public korvex3_fleet::ShopJobs {
public:
    explicit FakeShop(std::vector<std::string> registers = {"r1", "r2"}) : registers_(std::move(registers)) {}

    nlohmann::json runCall(const std::string& register_, const std::string& key, const std::string& name,
                           const nlohmann::json& input) override;
    nlohmann::json runReceipt(const std::string& register_, const std::string& key,
                              const nlohmann::json& receipt) override;
    std::vector<std::string> registers() override { return registers_; }
    nlohmann::json health(const std::string& register_) override;
    std::vector<korvex3_fleet::OutboxReceipt> unsentReceipts(std::size_t limit) override;
    void markReceiptSent(const korvex3_fleet::OutboxReceipt& receipt) override;

    // A receipt fiscalised outside the fleet (over HTTP, say): into the outbox.
    void fiscalise(const std::string& register_, std::int64_t total);
    void setHealth(const std::string& register_, nlohmann::json health);
    // How often (register, key) really ran.
    int runs(const std::string& register_, const std::string& key);
    int totalRuns();
    std::size_t unsentCount();
    // The outbox as another service with the same journal would find it after a restart.
    void forgetSent(std::int64_t fromId);

private:
    nlohmann::json runOnce(const std::string& register_, const std::string& key,
                           const std::function<nlohmann::json()>& work);
    nlohmann::json fiscaliseLocked(const std::string& register_, std::int64_t total);

    std::mutex lock_;
    std::vector<std::string> registers_;
    std::map<std::string, nlohmann::json> stored_;
    std::map<std::string, int> runs_;
    std::map<std::string, nlohmann::json> health_;
    std::vector<korvex3_fleet::OutboxReceipt> outbox_;
    std::set<std::int64_t> sent_;
    std::map<std::string, std::uint64_t> documents_;
};

// Polls `condition` until it holds or `within` has passed; what it last said.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within = std::chrono::seconds(20));

}  // namespace fleet_tests
