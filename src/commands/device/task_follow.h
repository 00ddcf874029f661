#pragma once
// Following a task with the status query until the register has finished it: the one loop
// behind the registration's steps, korvex3_follow_task and the receipt engine's closing.

#include <chrono>

#include <QByteArray>

#include "base/connection_info.h"
#include "link/verdict.h"

namespace korvex {

struct FollowPolicy {
    std::chrono::steady_clock::time_point deadline;  // no query starts after it
    std::chrono::milliseconds pause{200};            // between two queries
    int failuresInARow = 1;                          // failed queries that end the follow
    std::chrono::milliseconds longest{0};            // the pause doubles up to this; 0: it stays
};

struct FollowEnd {
    int result = korvex3::kOk;  // 0, or the code of the last failed query
    Verdict verdict;            // the last answer (result 0): running() when the deadline came first
    QByteArray envelope;        // that answer's result text; empty after a failure
};

// Asks about `task` on the register of `connection` (at `port`) until it is no longer running,
// `policy.failuresInARow` queries in a row have failed, or the next query would start after the
// deadline. At least one query is made.
FollowEnd followTask(const ConnectionInfo& connection, quint16 port, quint16 timeout, quint32 task,
                     const FollowPolicy& policy);

}  // namespace korvex
