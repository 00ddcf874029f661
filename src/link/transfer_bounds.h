#pragma once
// The bounds of one paged transfer (call_bounds.h): its cycles and its whole duration, on top
// of each reply's own deadline.

#include <chrono>
#include <optional>

#include "korvex3/result_codes.h"
#include "link/call_bounds.h"

namespace korvex {

struct TransferBounds {
    using Clock = std::chrono::steady_clock;

    int maxCycles = bounds::kMaxTransferCycles;
    // transferLimit(timeout) unless set (tests set a short one).
    std::optional<std::chrono::milliseconds> duration;

    // Every read of the transfer; the first one starts the clock.
    void reading(quint16 timeout)
    {
        if (!started_)
            end_ = Clock::now() + duration.value_or(bounds::transferLimit(timeout));
        started_ = true;
    }
    // Each reply that asks for another cycle: 0, -11 once maxCycles have run, -4 once the
    // duration has passed.
    int another()
    {
        if (++cycles_ >= maxCycles)
            return korvex3::kReplyOverLimit;
        return started_ && Clock::now() >= end_ ? korvex3::kNoReply : korvex3::kOk;
    }
    void restart()
    {
        cycles_ = 0;
        started_ = false;
    }

private:
    int cycles_ = 0;
    bool started_ = false;
    Clock::time_point end_;
};

}  // namespace korvex
