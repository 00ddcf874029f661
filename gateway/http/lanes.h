#pragma once
// Requests that wait on a register run on threads of their own, grouped in lanes: one per
// register and one for the rest. A lane runs a bounded number at once, so clients waiting on a
// silent register hold threads of that register's lane only, and never the others'.

#include <condition_variable>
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
    struct Shared {
        std::mutex lock;
        std::condition_variable idle;
        std::map<std::string, std::size_t> busy;
        std::size_t total = 0;
        bool stopping = false;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace korvex3d
