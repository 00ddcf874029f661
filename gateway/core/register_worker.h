#pragma once
// One thread per register runs its jobs in order: a register makes one receipt at a time, and
// the library allows one call at a time per handle. The queue is bounded; before each job the
// worker settles receipts left in flight.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "receipt_job.h"
#include "register_link.h"

namespace korvex3d {

struct WorkerSettings {
    std::string id;
    std::string address;
    korvex3_u16 timeout = 5000;
    std::size_t capacity = 64;  // jobs waiting or running
    std::chrono::milliseconds follow{30000};  // how long a closing's task is followed at once
    TraceSettings trace;
};

// A call of the `calls` route: the tool's command name and its JSON text or task.
struct CallJob {
    std::string name;
    korvex3_calls::Request request;
};

// A job as the queue route shows it.
struct JobView {
    std::string kind;  // "receipt" or "call"
    std::string what;  // the receipt's key, or the call's name
    std::int64_t queuedMs = 0;
    bool running = false;
};

class RegisterWorker {
public:
    // `finished` is told of every receipt that reached a final state.
    RegisterWorker(WorkerSettings settings, Journal& journal, Metrics& metrics,
                   std::function<void(const ReceiptRecord&)> finished);
    ~RegisterWorker();
    RegisterWorker(const RegisterWorker&) = delete;
    RegisterWorker& operator=(const RegisterWorker&) = delete;

    // Starts the thread, which first queues the receipts the journal holds as queued and
    // settles the ones left in flight.
    void start();
    void stop();

    enum class Admission { Queued, Known, Conflict, QueueFull, Stopping };
    // Records a new receipt in the journal and queues it, as one step: a receipt the journal
    // holds as queued is always in the queue (or settled at the next pass). A key already
    // recorded is Known with the same body and Conflict with another; `record` receives the
    // receipt as it stands. Throws when the journal cannot record it: then nothing is queued.
    Admission admitReceipt(const std::string& key, const std::string& bodyHash, const std::string& body,
                           ReceiptRecord& record);
    // Runs the calls one after the other; nothing when the queue is full.
    std::optional<std::future<std::vector<korvex3_calls::Outcome>>> submitCalls(std::vector<CallJob> calls);

    const std::string& id() const { return settings_.id; }
    const std::string& address() const { return settings_.address; }
    std::size_t length() const;
    std::vector<JobView> jobs() const;
    std::optional<bool> answered() const;
    // When an exchange last reached the register, in ms since 1970; 0 before the first.
    std::int64_t lastContactMs() const;
    // Why the register's work stands still: the journal could not keep a change. Empty when it can.
    std::string journalError() const;
    // Why the register's receipts stop: it holds receipts the journal does not know. Empty when
    // it holds none (or has not been compared yet).
    std::string journalBehind() const;

private:
    struct Job {
        JobView view;
        std::vector<CallJob> calls;
        std::shared_ptr<std::promise<std::vector<korvex3_calls::Outcome>>> reply;
        ReceiptRecord receipt;  // a receipt's, as queued: it runs without being read again
    };

    void loop();
    // The calls' outcomes; a receipt has none.
    std::vector<korvex3_calls::Outcome> execute(Job& job);
    void runReceipt(const ReceiptRecord& record);
    void settleAll();
    // Compares the register's fiscal drive with the journal (at start, and after the register
    // may have restarted), once nothing is left in flight.
    void compareJournal();
    bool queued(const std::string& key) const;  // under lock_
    // Tells of a receipt that reached its final state: `known` when the job already holds it.
    void finish(const std::string& key, const std::optional<ReceiptRecord>& known = std::nullopt);
    bool push(Job job);  // false when the queue is full

    WorkerSettings settings_;
    Journal& journal_;
    std::function<void(const ReceiptRecord&)> finished_;
    RegisterLink link_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> queue_;  // the front one runs while `running_`
    bool running_ = false;
    std::atomic<bool> stopping_{false};  // set under lock_; read by a receipt's steps without it
    bool unsettled_ = true;  // receipts in flight may wait in the journal
    // Apart from the queue's lock, which admissions hold across a journal write: health reads
    // these at once, whatever the disk does.
    mutable std::mutex statusLock_;
    std::optional<bool> answered_;
    std::int64_t lastContactMs_ = 0;
    std::string journalError_;
    std::string journalBehind_;
    bool compareDue_ = true;  // the worker's own: at start and after a register restart
    std::thread thread_;
};

}  // namespace korvex3d
