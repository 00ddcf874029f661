#pragma once
// Requests that wait on a register run on threads of their own, grouped in lanes: one per
// register and one for the rest. A lane runs a bounded number at once, so clients waiting on a
// silent register hold threads of that register's lane only, and never the others'. A thread
// that has answered waits a while for the next request instead of ending: starting one costs
// more than a small request.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace korvex3d {

class Lanes {
public:
    Lanes() = default;
    ~Lanes() { stop(); }
    Lanes(const Lanes&) = delete;
    Lanes& operator=(const Lanes&) = delete;

    // Runs `work` on a thread of its own in lane `name`; false, without running it, when the
    // lane already runs `limit` or the lanes are stopping.
    bool run(const std::string& name, std::size_t limit, std::function<void()> work);
    // Takes no more work and waits until every running one has returned.
    void stop();

private:
    struct Work {
        std::string lane;
        std::function<void()> job;
    };
    struct Shared {
        std::mutex lock;
        std::condition_variable idle;    // no work runs any more
        std::condition_variable handed;  // work waits for a resting thread, or the lanes stop
        std::map<std::string, std::size_t> busy;
        std::size_t total = 0;
        std::deque<Work> handedOver;  // never more than `resting`
        std::size_t resting = 0;      // threads waiting for work
        bool stopping = false;
    };
    static void serve(const std::shared_ptr<Shared>& shared, Work work);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace korvex3d
