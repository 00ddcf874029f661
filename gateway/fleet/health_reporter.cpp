/*
 * Copies each register's health from ShopJobs into a JetStream key-value bucket, one key per shop
 * and register, trimmed to the contract's members. round opens the bucket on first use. It also
 * keeps the last entry put for each register with its time, so an unchanged entry is skipped until
 * `every_` has passed.
 */
#include "health_reporter.h"

#include "contract.h"
#include "hub_connection.h"

namespace korvex3_fleet {

HealthReporter::HealthReporter(std::string shop, std::chrono::seconds every, ShopJobs& jobs,
                               std::function<void(const std::string&)> report)
    : shop_(std::move(shop)), every_(every), jobs_(jobs), report_(std::move(report))
{
}

nlohmann::json HealthReporter::entryOf(const std::string& shop, const std::string& register_,
                                       const nlohmann::json& health)
{
    nlohmann::json entry = nlohmann::json::object();
    for (const char* name : kHealthMembers) {
        const auto given = health.is_object() ? health.find(name) : health.end();
        // A missing member, or health that is not an object, is put as null, so every entry has
        // the same members.
        entry[name] = health.is_object() && given != health.end() ? *given : nlohmann::json();
    }
    entry[member::kShop] = shop;
    entry[member::kRegister] = register_;
    // Removed so that comparing entries ignores the time stamp; round adds it only to what it
    // puts.
    entry.erase(member::kUpdatedMs);
    return entry;
}

bool HealthReporter::round(jsCtx* jetStream)
{
    if (!bucket_) {
        kvStore* raw = nullptr;
        const natsStatus status = js_KeyValue(&raw, jetStream, kRegistersBucket);
        bucket_.reset(raw);
        if (status != NATS_OK) {
            report_(std::string("cannot open the bucket ") + kRegistersBucket + ": " + natsProblem(status));
            return false;
        }
    }
    const auto now = std::chrono::steady_clock::now();
    for (const std::string& register_ : jobs_.registers()) {
        const nlohmann::json entry = entryOf(shop_, register_, jobs_.health(register_));
        const auto last = last_.find(register_);
        // Skips a register whose entry is unchanged and was put less than `every_` ago.
        if (last != last_.end() && last->second.entry == entry && now - last->second.at < every_)
            continue;
        nlohmann::json put = entry;
        // Wall-clock milliseconds for readers, while the due check uses the steady clock, which
        // clock changes cannot shift.
        put[member::kUpdatedMs] =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // Invalid UTF-8 is replaced instead of throwing, so one bad text cannot stop the round.
        const std::string text = put.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        uint64_t revision = 0;
        const natsStatus status = kvStore_Put(&revision, bucket_.get(), healthKey(shop_, register_).c_str(),
                                              text.data(), int(text.size()));
        if (status != NATS_OK) {
            report_("cannot put the health of " + register_ + ": " + natsProblem(status));
            // Stops at the first failed put; last_ keeps its old entry, so this register is put
            // again next round.
            return false;
        }
        last_[register_] = {entry, now};
    }
    return true;
}

}  // namespace korvex3_fleet
