/*
 * Keeps each register's newest messages in a deque under one lock, keyed as the health bucket keys
 * its entries. add() pushes at the front and trims the back, so reads see the newest first and
 * withKey() finds the newest match.
 */
#include "recent_messages.h"

#include "contract.h"

namespace korvex3_fleet {

void RecentMessages::add(const std::string& shop, const std::string& register_, nlohmann::json message)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto& kept = messages_[healthKey(shop, register_)];
    kept.push_front(std::move(message));
    // With a limit of 20, the 21st message drops the oldest.
    if (kept.size() > perRegister_)
        kept.pop_back();
}

nlohmann::json RecentMessages::of(const std::string& shop, const std::string& register_) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = messages_.find(healthKey(shop, register_));
    // A register with nothing yet gives an empty array, not an error.
    nlohmann::json list = nlohmann::json::array();
    if (found != messages_.end())
        for (const nlohmann::json& message : found->second)
            list.push_back(message);
    return list;
}

std::optional<nlohmann::json> RecentMessages::withKey(const std::string& shop, const std::string& register_,
                                                      const std::string& key) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = messages_.find(healthKey(shop, register_));
    if (found == messages_.end())
        return std::nullopt;
    // Scanning from the front returns the newest match; messages that are not objects are passed
    // over.
    for (const nlohmann::json& message : found->second)
        if (message.is_object() && message.value(member::kKey, std::string()) == key)
            return message;
    return std::nullopt;
}

}  // namespace korvex3_fleet
