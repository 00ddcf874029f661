#pragma once
// The last few messages of each register from a stream (its receipts, its jobs' results), for a
// register's page and for following a job just sent. Bounded per register.

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace korvex3_fleet {

class RecentMessages {
public:
    explicit RecentMessages(std::size_t perRegister) : perRegister_(perRegister) {}

    void add(const std::string& shop, const std::string& register_, nlohmann::json message);
    // Newest first.
    nlohmann::json of(const std::string& shop, const std::string& register_) const;
    // The newest message of the register whose "key" is `key`.
    std::optional<nlohmann::json> withKey(const std::string& shop, const std::string& register_,
                                          const std::string& key) const;

private:
    std::size_t perRegister_;
    mutable std::mutex lock_;
    std::unordered_map<std::string, std::deque<nlohmann::json>> messages_;
};

}  // namespace korvex3_fleet
