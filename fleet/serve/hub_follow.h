#pragma once
// What the console reads from the hub on threads of its own: the health bucket by a watch, and a
// stream from a start time by an ordered consumer. Either keeps trying while the hub is away or
// not set up yet, and starts again from where it was when the hub comes back.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include <nats/nats.h>

namespace korvex3_fleet {

// Runs `round` again and again on a thread of its own until stopped; `round` returns after at
// most about half a second when `stopping` is set.
class Follower {
public:
    using Report = std::function<void(const std::string&)>;
    Follower() = default;
    ~Follower() { stop(); }
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    void start(std::function<void(const std::atomic<bool>& stopping)> round);
    // Asks the thread to end and returns at once, so that several end at the same time.
    void requestStop() { stopping_ = true; }
    // Asks, then waits for the thread.
    void stop();

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

struct BucketEvents {
    std::function<void(const std::string& key, std::string_view value)> put;
    std::function<void(const std::string& key)> removed;
    std::function<void()> reset;  // the watch starts over: everything is delivered again
};

// One watch of the whole bucket until it fails or `stopping`; then the caller's loop calls again.
void watchBucket(jsCtx* jetStream, const BucketEvents& events, const std::atomic<bool>& stopping,
                 const Follower::Report& report);

// One message of a stream: its subject, body and the time the hub stored it.
using StreamMessage = std::function<void(std::string_view subject, std::string_view body, std::int64_t storedMs)>;

// Where a stream's reading starts: a time at first, then the sequence after the last message read.
struct StreamPosition {
    std::int64_t sinceMs = 0;
    std::uint64_t nextSequence = 0;  // 0: none read yet
};

// Reads `stream` from `at` on until it fails or `stopping`; `at` follows each message, so that
// the next call resumes after the last one read and delivers none twice.
void followStream(jsCtx* jetStream, const char* stream, StreamPosition& at, const StreamMessage& deliver,
                  const std::atomic<bool>& stopping, const Follower::Report& report);

}  // namespace korvex3_fleet
