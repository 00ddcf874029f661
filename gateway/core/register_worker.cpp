#include "register_worker.h"

#include <algorithm>
#include <iostream>

#include "journal_check.h"

namespace korvex3d {

namespace {

// How often a worker with an unresolved receipt asks the register again while idle.
constexpr std::chrono::seconds kSettleEvery{1};
// How long an idle register goes unasked before the worker checks that it still answers.
constexpr std::chrono::seconds kProbeEvery{30};

}  // namespace

RegisterWorker::RegisterWorker(WorkerSettings settings, Journal& journal, Metrics& metrics,
                               std::function<void(const ReceiptRecord&)> finished)
    : settings_(std::move(settings)),
      journal_(journal),
      finished_(std::move(finished)),
      link_(settings_.id, settings_.address, settings_.timeout, settings_.trace, journal, metrics)
{
}

RegisterWorker::~RegisterWorker() { stop(); }

void RegisterWorker::start()
{
    thread_ = std::thread([this] { loop(); });
}

void RegisterWorker::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // Calls still waiting get an answer: the service is going away.
    for (Job& job : queue_)
        if (job.reply)
            job.reply->set_value({});
    queue_.clear();
}

bool RegisterWorker::push(Job job)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_ || queue_.size() >= settings_.capacity)
            return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_all();
    return true;
}

RegisterWorker::Admission RegisterWorker::admitReceipt(const std::string& key, const std::string& bodyHash,
                                                       const std::string& body, ReceiptRecord& record)
{
    {
        // The queue stays locked from the capacity check to the push: a call taking the last
        // place meanwhile would leave a receipt recorded but never run.
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_)
            return Admission::Stopping;
        if (const auto known = journal_.find(settings_.id, key)) {
            record = *known;
            return known->bodyHash == bodyHash ? Admission::Known : Admission::Conflict;
        }
        if (queue_.size() >= settings_.capacity)
            return Admission::QueueFull;
        if (journal_.admit(settings_.id, key, bodyHash, body, record) != Journal::Admission::Created)
            return record.bodyHash == bodyHash ? Admission::Known : Admission::Conflict;
        queue_.push_back({{"receipt", key, record.createdMs, false}, {}, nullptr, record});
    }
    wake_.notify_all();
    return Admission::Queued;
}

bool RegisterWorker::queued(const std::string& key) const
{
    return std::any_of(queue_.begin(), queue_.end(),
                       [&](const Job& job) { return !job.reply && job.view.what == key; });
}

std::optional<std::future<std::vector<korvex3_calls::Outcome>>> RegisterWorker::submitCalls(std::vector<CallJob> calls)
{
    std::string names;
    for (const CallJob& call : calls)
        names += (names.empty() ? "" : " ") + call.name;
    auto reply = std::make_shared<std::promise<std::vector<korvex3_calls::Outcome>>>();
    auto future = reply->get_future();
    if (!push({{"call", names, nowMs(), false}, std::move(calls), reply, {}}))
        return std::nullopt;
    return future;
}

std::size_t RegisterWorker::length() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

std::vector<JobView> RegisterWorker::jobs() const
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<JobView> views;
    for (const Job& job : queue_)
        views.push_back(job.view);
    return views;
}

std::optional<bool> RegisterWorker::answered() const
{
    std::lock_guard<std::mutex> guard(statusLock_);
    return answered_;
}

std::int64_t RegisterWorker::lastContactMs() const
{
    std::lock_guard<std::mutex> guard(statusLock_);
    return lastContactMs_;
}

std::string RegisterWorker::journalError() const
{
    std::lock_guard<std::mutex> guard(statusLock_);
    return journalError_;
}

std::string RegisterWorker::journalBehind() const
{
    std::lock_guard<std::mutex> guard(statusLock_);
    return journalBehind_;
}

void RegisterWorker::compareJournal()
{
    if (!compareDue_ || unsettled_)
        return;
    const UnknownSales unknown = unknownSales(link_, journal_);
    if (!unknown.error.empty())
        return;  // the register did not answer: compared when it does
    compareDue_ = false;
    const std::string problem = unknown.problem(settings_.id);
    std::lock_guard<std::mutex> guard(statusLock_);
    if (!problem.empty() && journalBehind_.empty())
        std::cerr << "korvex3d: " << problem << std::endl;
    journalBehind_ = problem;
}

void RegisterWorker::loop()
{
    // The first pass settles at once what the journal left in flight.
    for (bool first = true;; first = false) {
        bool idle = false;
        bool probe = first;
        Job* current = nullptr;  // taken under the lock: a push may move the queue's own bookkeeping
        {
            std::unique_lock<std::mutex> guard(lock_);
            const auto ready = [&] { return stopping_ || !queue_.empty(); };
            if (!first && unsettled_)
                wake_.wait_for(guard, kSettleEvery, ready);
            else if (!first)
                probe = !wake_.wait_for(guard, kProbeEvery, ready);
            if (stopping_)
                return;
            idle = queue_.empty();
            if (!idle) {
                current = &queue_.front();
                current->view.running = true;
                running_ = true;
            }
        }
        std::string failed;
        std::exception_ptr failure;
        std::vector<korvex3_calls::Outcome> outcomes;
        try {
            if (unsettled_)
                settleAll();
            compareJournal();
            if (!idle)
                outcomes = execute(*current);  // only this thread removes the front: it stays
            else if (probe)
                link_.call(*korvex3_calls::findSubcommand("info"), {});
        } catch (const std::exception& error) {
            // The journal could not keep a change: nothing more goes out for that receipt until
            // the journal takes changes again and it is settled (or run, if still queued).
            failed = error.what();
            failure = std::current_exception();
            unsettled_ = true;
        }
        link_.freeTexts();
        // Answering again after a silence: the register may have restarted meanwhile.
        compareDue_ = compareDue_ || (answered() == false && link_.answered() == true);
        {
            std::lock_guard<std::mutex> guard(statusLock_);
            if (!failed.empty() && journalError_.empty())
                std::cerr << "korvex3d: register " << settings_.id << " stands still, the journal failed: " << failed
                          << std::endl;
            else if (failed.empty() && !journalError_.empty())
                std::cerr << "korvex3d: register " << settings_.id << " works again, the journal takes changes"
                          << std::endl;
            journalError_ = failed;
            answered_ = link_.answered();
            if (answered_ == true)
                lastContactMs_ = nowMs();
        }
        std::shared_ptr<std::promise<std::vector<korvex3_calls::Outcome>>> reply;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!idle) {
                reply = std::move(queue_.front().reply);
                queue_.pop_front();
                running_ = false;
            }
        }
        // Answered once the job has left the queue: whoever waits may read the queue next.
        if (reply && failure)
            reply->set_exception(failure);
        else if (reply)
            reply->set_value(std::move(outcomes));
    }
}

std::vector<korvex3_calls::Outcome> RegisterWorker::execute(Job& job)
{
    std::vector<korvex3_calls::Outcome> outcomes;
    if (!job.reply)
        runReceipt(job.receipt);
    for (const CallJob& call : job.calls)
        outcomes.push_back(link_.call(*korvex3_calls::findSubcommand(call.name), call.request));
    return outcomes;
}

void RegisterWorker::runReceipt(const ReceiptRecord& record)
{
    const std::string& key = record.key;
    if (const std::string behind = journalBehind(); !behind.empty()) {
        journal_.failed(settings_.id, key, {{"code", "journal_behind"}, {"step", ""}, {"message", behind}});
        finish(key);
        return;
    }
    ReceiptJob job(link_, journal_, record, settings_.follow, stopping_);
    if (job.run())
        finish(key, job.fiscalisedRecord());
    else
        unsettled_ = true;
    // A register that had left the emulation mode has restarted.
    compareDue_ = compareDue_ || job.enteredMode();
}

void RegisterWorker::settleAll()
{
    bool left = false;
    for (const ReceiptRecord& record : journal_.unsettled(settings_.id)) {
        if (record.state == receipt_state::kQueued) {
            // After a restart, or a journal failure that dropped its job: it runs in its turn.
            std::lock_guard<std::mutex> guard(lock_);
            if (!queued(record.key))
                queue_.push_back({{"receipt", record.key, record.createdMs, false}, {}, nullptr, record});
            continue;
        }
        ReceiptJob job(link_, journal_, record, settings_.follow, stopping_);
        if (job.settle())
            finish(record.key, job.fiscalisedRecord());
        else
            left = true;
        compareDue_ = compareDue_ || job.enteredMode();
    }
    unsettled_ = left;
}

void RegisterWorker::finish(const std::string& key, const std::optional<ReceiptRecord>& known)
{
    if (const auto record = known ? known : journal_.find(settings_.id, key))
        finished_(*record);
}

}  // namespace korvex3d
