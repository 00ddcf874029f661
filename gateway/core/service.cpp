/*
 * Runs the gateway. claimFolder creates and locks the data folder. start opens the journal, starts
 * the in-process simulators, builds one RegisterWorker per register and, with a fleet set up, the
 * shop link. Workers report each receipt that reaches a final state through finished(), which
 * counts it, keeps the newest in a bounded list and wakes the requests blocked in awaitFinal.
 * awaitFinal looks in that list only at receipts finished after the caller's snapshot, and reads
 * the journal when the list has dropped some or the service stops. stop raises the stopping flag
 * before it stops the fleet and the workers, so waiters return first.
 */
#include "service.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shop_jobs_service.h"
#include "shop_link.h"
#include "sim/simulator.h"
#include "simulated_serials.h"

namespace korvex3d {

namespace {

// Creates the folder and its missing parents; the last one owner-only.
bool makeFolder(const std::string& path, std::string& error)
{
    // The search starts after the first character, so a leading '/' yields no empty prefix. Each
    // parent, such as /a and /a/b for /a/b/c, is made 0755, and failures here are not checked:
    // only the last mkdir decides.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    // An existing folder counts as success, and its mode is left as it is.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create the data folder " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Enough for every request that waits while others finish; one missed reads the journal.
constexpr std::size_t kRecentlyFinished = 64;

// A simulated register as --sim starts it: in the emulation mode with a shift open.
std::vector<CallJob> readyForSales()
{
    korvex3_calls::Request shift;
    shift.json = R"({"user_id": 1, "user_name": "Demo"})";
    // "enter" goes with an empty request, then "open-shift" with the operator's JSON; submitCalls
    // runs them in this order.
    return {{"enter", {}}, {"open-shift", shift}};
}

}  // namespace

Service::Service(Settings settings) : settings_(std::move(settings)) {}

Service::~Service() { stop(); }

bool Service::claimFolder(std::string& error)
{
    const std::string folder = dataFolder(settings_);
    // The folder lock is tried only once the folder exists.
    return makeFolder(folder, error) && folderLock_.take(folder, error);
}

bool Service::start(std::string& error)
{
    // startSimulators appends the simulated registers to settings_.registers, so it must run
    // before the loop below makes workers from that list.
    if (!journal_.open(dataFolder(settings_) + "/journal.sqlite3", error) || !startSimulators(error))
        return false;
    for (const RegisterAddress& r : settings_.registers) {
        WorkerSettings w{r.id, r.address, settings_.timeout, settings_.queue, settings_.follow, settings_.trace};
        workers_.push_back(std::make_unique<RegisterWorker>(
            w, journal_, metrics_, [this](const ReceiptRecord& record) { finished(record); }));
    }
    // The link exists before any worker starts, because a worker's finished callback may call
    // fleet_->wake().
    prepareFleet();
    for (auto& worker : workers_)
        worker->start();
    // Simulated registers sit at the end of settings_.registers: with 2 configured and 3
    // simulated, the list holds 5, and simulator i gets worker 5 - 3 + i, that is 2, 3 and 4.
    for (std::size_t i = 0; i < simulators_.size(); ++i)
        workers_[settings_.registers.size() - simulators_.size() + i]->submitCalls(readyForSales());
    return !fleet_ || fleet_->start(error);
}

void Service::prepareFleet()
{
    if (!settings_.fleet.enabled())
        return;
    shopJobs_ = std::make_unique<ShopJobsService>(*this, settings_.fleet.healthEvery);
    fleet_ = std::make_unique<korvex3_fleet::ShopLink>(settings_.fleet, *shopJobs_);
}

bool Service::startSimulators(std::string& error)
{
    const std::string folder = dataFolder(settings_);
    for (int i = 1; i <= settings_.simulated; ++i) {
        korvex::sim::Options options;
        options.stateFile = folder + "/sim" + std::to_string(i) + ".state.json";
        if (settings_.fleet.enabled()) {
            const SimulatedSerials serials = simulatedSerials(settings_.fleet.shop, i);
            options.serial = serials.serial;
            options.fdSerial = serials.fdSerial;
        }
        auto simulator = std::make_unique<korvex::sim::Simulator>(options);
        if (!simulator->start(&error)) {
            error = "simulated register sim" + std::to_string(i) + ": " + error;
            return false;
        }
        settings_.registers.push_back({"sim" + std::to_string(i), simulator->address()});
        simulators_.push_back(std::move(simulator));
    }
    return true;
}

void Service::stop()
{
    {
        std::lock_guard<std::mutex> guard(doneLock_);
        // The flag is set under doneLock_, so a waiter cannot test it and then miss the notify
        // that follows.
        stopping_ = true;
    }
    done_.notify_all();
    if (fleet_)
        fleet_->stop();  // a job still running ends while its register works
    // The workers stay until the service goes: requests still running may look them up.
    for (auto& worker : workers_)
        worker->stop();
}

RegisterWorker* Service::worker(const std::string& id)
{
    for (auto& worker : workers_)
        if (worker->id() == id)
            return worker.get();
    return nullptr;
}

std::map<std::string, std::size_t> Service::queueLengths() const
{
    std::map<std::string, std::size_t> lengths;
    for (const auto& worker : workers_)
        lengths[worker->id()] = worker->length();
    return lengths;
}

void Service::finished(const ReceiptRecord& record)
{
    // This is the time from creation to the last update, in seconds: 1500 ms gives 1.5.
    metrics_.receiptDone(record.registerId, record.state, double(record.updatedMs - record.createdMs) / 1000.0);
    {
        std::lock_guard<std::mutex> guard(doneLock_);
        ++finishedCount_;
        recentlyFinished_.push_back(record);
        // At most kRecentlyFinished records are kept, the oldest dropped first. finishedCount_
        // keeps growing, and awaitFinal compares the two to tell when the list has lost some.
        if (recentlyFinished_.size() > kRecentlyFinished)
            recentlyFinished_.pop_front();
    }
    done_.notify_all();
    if (fleet_)
        fleet_->wake();  // the outbox may hold it now
}

std::uint64_t Service::finishedSoFar()
{
    std::lock_guard<std::mutex> guard(doneLock_);
    return finishedCount_;
}

ReceiptRecord Service::awaitFinal(const std::string& registerId, const std::string& key,
                                  std::chrono::milliseconds within, std::uint64_t since)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    const auto mine = [&](const ReceiptRecord& r) { return r.key == key && r.registerId == registerId; };
    std::unique_lock<std::mutex> guard(doneLock_);
    for (;;) {
        // finishedCount_ - since receipts have finished after the caller's snapshot, and only that
        // many newest entries, capped at the list's size, can be this one. With since 10 and a
        // count of 13, the 3 newest are searched, newest first.
        const auto fresh = recentlyFinished_.rbegin() +
                           std::ptrdiff_t(std::min<std::uint64_t>(finishedCount_ - since, recentlyFinished_.size()));
        if (const auto done = std::find_if(recentlyFinished_.rbegin(), fresh, mine); done != fresh)
            return *done;
        // With since 10 and a count of 80, 70 have finished but only 64 are kept, so the receipt
        // may have dropped out.
        if (finishedCount_ - since > recentlyFinished_.size() || stopping_) {
            // More finished meanwhile than the list keeps, or the service stops: the journal tells.
            since = finishedCount_;
            // The journal is read without doneLock_, so workers calling finished() are not held up
            // by the disk; since was reset so later passes look only at newer receipts.
            guard.unlock();
            const std::optional<ReceiptRecord> record = journal_.find(registerId, key);
            guard.lock();
            // A record still in flight goes on waiting; a missing one comes back as an empty
            // ReceiptRecord.
            if (!record || record->final() || stopping_)
                return record.value_or(ReceiptRecord{});
        }
        const std::uint64_t seen = finishedCount_;
        // Any receipt finishing wakes the wait, not just this one, and the loop searches again; at
        // the deadline the journal gives the receipt as it stands.
        if (!done_.wait_until(guard, deadline, [&] { return finishedCount_ != seen || stopping_; })) {
            guard.unlock();
            return journal_.find(registerId, key).value_or(ReceiptRecord{});
        }
    }
}

}  // namespace korvex3d
