#pragma once
// The rhythm of ShopLink's threads: a round of work, then a pause that ends early when there is
// news (wake) or the link stops.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvex3_fleet {

class Pacer {
public:
    // Pauses up to `most`; false once the link stops.
    bool pause(std::chrono::milliseconds most)
    {
        std::unique_lock<std::mutex> lock(lock_);
        changed_.wait_for(lock, most, [this] { return news_ || stopping_; });
        news_ = false;
        return !stopping_;
    }
    void wake()
    {
        std::lock_guard<std::mutex> guard(lock_);
        news_ = true;
        changed_.notify_all();
    }
    void stop()
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        changed_.notify_all();
    }
    bool stopping()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return stopping_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool news_ = false;
    bool stopping_ = false;
};

}  // namespace korvex3_fleet
