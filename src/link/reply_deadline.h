#pragma once
// The deadline of one reply frame (call_bounds.h): each wait for data is the caller's time-out,
// cut short where the frame's deadline is nearer.

#include <algorithm>
#include <chrono>

#include "link/call_bounds.h"

namespace korvex {

class ReplyDeadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReplyDeadline(quint16 timeout) : timeout_(timeout), end_(Clock::now() + bounds::replyDeadline(timeout)) {}

    bool passed() const { return Clock::now() >= end_; }
    // Milliseconds the next wait may last: at most the time-out, never past the deadline.
    int nextWait() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
        return int(std::clamp<long long>(left, 0, timeout_));
    }

private:
    quint16 timeout_;
    Clock::time_point end_;
};

}  // namespace korvex
