#pragma once
// The service behind the routes: the journal, one worker per register, the metrics, and the
// simulated registers of --sim. It is the only owner of its registers: nothing else may send
// them receipt commands while it runs, or the task ids and open documents it relies on clash.

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "journal.h"
#include "metrics.h"
#include "register_worker.h"
#include "settings.h"
#include "single_owner.h"

namespace korvex::sim {
class Simulator;
}
namespace korvex3_fleet {
class ShopLink;
}

namespace korvex3d {

class ShopJobsService;

class Service {
public:
    explicit Service(Settings settings);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Creates the data folder and takes it for this process alone; false with `error` naming
    // the process that holds it.
    bool claimFolder(std::string& error);
    // Opens the journal, starts the simulators and the workers (after claimFolder); false with
    // `error` set.
    bool start(std::string& error);
    // Leaves the fleet, then stops the workers; calls and receipts still awaited get their
    // answer. Idempotent.
    void stop();

    const Settings& settings() const { return settings_; }
    Journal& journal() { return journal_; }
    Metrics& metrics() { return metrics_; }
    RegisterWorker* worker(const std::string& id);
    const std::vector<std::unique_ptr<RegisterWorker>>& workers() const { return workers_; }
    std::map<std::string, std::size_t> queueLengths() const;

    // How many receipts have reached a final state so far: taken before a receipt is admitted,
    // so that awaitFinal misses none that finishes meanwhile.
    std::uint64_t finishedSoFar();
    // The receipt once it is final, or as it stands when `within` has passed; `since` as
    // finishedSoFar() told before the receipt was admitted.
    ReceiptRecord awaitFinal(const std::string& registerId, const std::string& key, std::chrono::milliseconds within,
                             std::uint64_t since);

private:
    void finished(const ReceiptRecord& record);
    bool startSimulators(std::string& error);
    // With --fleet: the link is made before the workers run (they tell it of fiscalised
    // receipts) and started once they do.
    void prepareFleet();

    Settings settings_;
    FolderLock folderLock_;
    Journal journal_;
    Metrics metrics_;
    std::vector<std::unique_ptr<korvex::sim::Simulator>> simulators_;
    std::vector<std::unique_ptr<RegisterWorker>> workers_;
    std::unique_ptr<ShopJobsService> shopJobs_;
    std::unique_ptr<korvex3_fleet::ShopLink> fleet_;
    std::mutex doneLock_;
    std::condition_variable done_;
    std::uint64_t finishedCount_ = 0;
    // The receipts finished last, newest last, for the requests waiting on them: reading each
    // back from the journal would add a look-up to every answer. Under doneLock_.
    std::deque<ReceiptRecord> recentlyFinished_;
    bool stopping_ = false;  // under doneLock_: whoever awaits a receipt stops waiting
};

}  // namespace korvex3d
