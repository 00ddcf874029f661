#include "lanes.h"

#include <thread>

namespace korvex3d {

bool Lanes::run(const std::string& name, std::size_t limit, std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        std::size_t& busy = shared_->busy[name];
        if (shared_->stopping || busy >= limit) {
            if (busy == 0)
                shared_->busy.erase(name);
            return false;
        }
        ++busy;
        ++shared_->total;
    }
    // The thread keeps the shared part alive itself: the lanes may be gone when it ends.
    std::thread([shared = shared_, name, work = std::move(work)]() mutable {
        {
            // Gone before the lane is freed: what it holds (a connection, say) must not outlive stop().
            auto job = std::move(work);
            job();
        }
        std::lock_guard<std::mutex> guard(shared->lock);
        if (--shared->busy[name] == 0)
            shared->busy.erase(name);
        if (--shared->total == 0)
            shared->idle.notify_all();
    }).detach();
    return true;
}

void Lanes::stop()
{
    std::unique_lock<std::mutex> guard(shared_->lock);
    shared_->stopping = true;
    shared_->idle.wait(guard, [this] { return shared_->total == 0; });
}

}  // namespace korvex3d
