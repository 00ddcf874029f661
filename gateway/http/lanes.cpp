#include "lanes.h"

#include <thread>

namespace korvex3d {

namespace {

// How long a thread with nothing to do waits for work before it ends.
constexpr std::chrono::seconds kRest{10};

}  // namespace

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
        if (shared_->handedOver.size() < shared_->resting) {
            shared_->handedOver.push_back({name, std::move(work)});
            shared_->handed.notify_one();
            return true;
        }
    }
    // The thread keeps the shared part alive itself: the lanes may be gone when it ends.
    std::thread([shared = shared_, work = Work{name, std::move(work)}]() mutable { serve(shared, std::move(work)); })
        .detach();
    return true;
}

void Lanes::serve(const std::shared_ptr<Shared>& shared, Work work)
{
    for (;;) {
        {
            // Gone before the lane is freed: what it holds (a connection, say) must not outlive stop().
            auto job = std::move(work.job);
            job();
        }
        std::unique_lock<std::mutex> guard(shared->lock);
        if (--shared->busy[work.lane] == 0)
            shared->busy.erase(work.lane);
        if (--shared->total == 0)
            shared->idle.notify_all();
        ++shared->resting;
        shared->handed.wait_for(guard, kRest, [&] { return !shared->handedOver.empty() || shared->stopping; });
        --shared->resting;
        if (shared->handedOver.empty())
            return;  // rested long enough, or the lanes stop
        work = std::move(shared->handedOver.front());
        shared->handedOver.pop_front();
    }
}

void Lanes::stop()
{
    std::unique_lock<std::mutex> guard(shared_->lock);
    shared_->stopping = true;
    shared_->handed.notify_all();
    shared_->idle.wait(guard, [this] { return shared_->total == 0; });
}

}  // namespace korvex3d
