/*
 * Keeps a shop's fleet-facing service in memory. runCall and runReceipt both go through runOnce,
 * which answers a repeated (register, key) with the stored result and runs the work only the first
 * time, counting each real run. A receipt's work also appends to the outbox through
 * fiscaliseLocked. Sent ids are tracked apart from the outbox, so forgetSent can make receipts
 * unsent again. Every public method takes lock_. runOnce's work and fiscaliseLocked run with that
 * lock held, and must not call the locking methods, since std::mutex is not recursive.
 */
#include "fleet/fake_shop.h"

#include <thread>

namespace fleet_tests {

using Json = nlohmann::json;

Json FakeShop::runOnce(const std::string& register_, const std::string& key, const std::function<Json()>& work)
{
    std::lock_guard<std::mutex> guard(lock_);
    // For example, register "r1" and key "a" are stored under "r1/a".
    const std::string id = register_ + "/" + key;
    const auto stored = stored_.find(id);
    if (stored != stored_.end())
        return stored->second;
    ++runs_[id];
    // The work runs under the lock and its result is stored, so later duplicates get the same
    // JSON, task id included.
    return stored_[id] = work();
}

Json FakeShop::runCall(const std::string& register_, const std::string& key, const std::string& name,
                       const Json& input)
{
    return runOnce(register_, key, [&] {
        // C++17 evaluates the right side of stored_[id] = work() first, so the id is the number of
        // earlier stored calls and receipts plus one. The first one gets 1.
        return Json{{"result", 0}, {"message", "done"}, {"task_id", int(stored_.size()) + 1},
                    {"output", {{"call", name}, {"input", input}}}};
    });
}

Json FakeShop::runReceipt(const std::string& register_, const std::string& key, const Json& receipt)
{
    return runOnce(register_, key, [&] {
        Json record = fiscaliseLocked(register_, receipt.value("total", std::int64_t(0)));
        record["key"] = key;
        // back() is the receipt fiscaliseLocked just pushed, so the outbox copy also carries the
        // key.
        outbox_.back().record = record;
        return record;
    });
}

Json FakeShop::fiscaliseLocked(const std::string& register_, std::int64_t total)
{
    korvex3_fleet::OutboxReceipt receipt;
    // Ids follow outbox order from 1, and forgetSent's id ranges depend on that order.
    receipt.id = std::int64_t(outbox_.size()) + 1;
    receipt.register_ = register_;
    receipt.serial = "SN-" + register_;
    receipt.fdSerial = "FD-" + register_;
    // Document numbers count from 1 separately for each register.
    receipt.fdNumber = ++documents_[register_];
    receipt.total = total;
    receipt.record = {{"register", register_}, {"state", "fiscalised"}, {"fd_number", receipt.fdNumber}};
    outbox_.push_back(receipt);
    return receipt.record;
}

void FakeShop::fiscalise(const std::string& register_, std::int64_t total)
{
    std::lock_guard<std::mutex> guard(lock_);
    fiscaliseLocked(register_, total);
}

Json FakeShop::health(const std::string& register_)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = health_.find(register_);
    // A register without an entry from setHealth reports {"answers": true}.
    return found == health_.end() ? Json{{"answers", true}} : found->second;
}

void FakeShop::setHealth(const std::string& register_, Json health)
{
    std::lock_guard<std::mutex> guard(lock_);
    health_[register_] = std::move(health);
}

std::vector<korvex3_fleet::OutboxReceipt> FakeShop::unsentReceipts(std::size_t limit)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<korvex3_fleet::OutboxReceipt> unsent;
    for (const auto& receipt : outbox_)
        if (!sent_.count(receipt.id) && unsent.size() < limit)
            unsent.push_back(receipt);
    return unsent;
}

void FakeShop::markReceiptSent(const korvex3_fleet::OutboxReceipt& receipt)
{
    std::lock_guard<std::mutex> guard(lock_);
    sent_.insert(receipt.id);
}

int FakeShop::runs(const std::string& register_, const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = runs_.find(register_ + "/" + key);
    return found == runs_.end() ? 0 : found->second;
}

int FakeShop::totalRuns()
{
    std::lock_guard<std::mutex> guard(lock_);
    int total = 0;
    for (const auto& [id, count] : runs_)
        total += count;
    return total;
}

std::size_t FakeShop::unsentCount()
{
    std::lock_guard<std::mutex> guard(lock_);
    return outbox_.size() - sent_.size();
}

void FakeShop::forgetSent(std::int64_t fromId)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Drops every sent id from fromId upward. With {1,2,3,4} sent, forgetSent(3) leaves 1 and 2,
    // so 3 and 4 become unsent again.
    sent_.erase(sent_.lower_bound(fromId), sent_.end());
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        // One last check after the deadline, so a condition that turns true just then still
        // counts.
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace fleet_tests
