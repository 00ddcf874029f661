// Lanes: a lane's bound holds while threads are reused, and stopping waits for work handed to
// a resting thread as for work on a new one.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "lanes.h"

namespace {

using namespace std::chrono_literals;
using korvex3d::Lanes;

// Blocks the work that waits on it until opened.
class Gate {
public:
    void pass() { opened_.wait(); }
    void open() { release_.set_value(); }

private:
    std::promise<void> release_;
    std::shared_future<void> opened_ = release_.get_future().share();
};

// A lane's place is freed a moment after its work returns: tries for a second.
bool runWhenFree(Lanes& lanes, const std::string& lane, std::size_t limit, const std::function<void()>& work)
{
    for (int tries = 0; tries < 1000; ++tries) {
        if (lanes.run(lane, limit, work))
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(Lanes, KeepTheirBoundWhileThreadsAreReused)
{
    Lanes lanes;
    // Later rounds run on the threads the first one started, resting between rounds.
    for (int round = 0; round < 3; ++round) {
        Gate gate;
        std::atomic<int> done{0};
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(runWhenFree(lanes, "r1", 2, [&] { gate.pass(); ++done; })) << "round " << round;
        EXPECT_FALSE(lanes.run("r1", 2, [] {})) << "round " << round;
        std::promise<void> other;
        EXPECT_TRUE(lanes.run("general", 1, [&] { other.set_value(); })) << "round " << round;
        EXPECT_EQ(other.get_future().wait_for(5s), std::future_status::ready) << "round " << round;
        gate.open();
        while (done < 2)
            std::this_thread::sleep_for(1ms);
    }
}

TEST(Lanes, StopWaitsForWorkHandedToARestingThread)
{
    std::atomic<bool> finished{false};
    {
        Lanes lanes;
        std::promise<void> first;
        ASSERT_TRUE(lanes.run("r1", 1, [&] { first.set_value(); }));
        first.get_future().wait();
        std::this_thread::sleep_for(20ms);  // its thread rests now
        ASSERT_TRUE(lanes.run("r1", 1, [&] {
            std::this_thread::sleep_for(100ms);
            finished = true;
        }));
        lanes.stop();
        EXPECT_TRUE(finished);
        EXPECT_FALSE(lanes.run("r1", 1, [] {}));
    }
    EXPECT_TRUE(finished);
}

}  // namespace
