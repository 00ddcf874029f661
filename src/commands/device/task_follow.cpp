/*
 * Runs one CommandQuery object again and again for a task, keeping the last verdict and envelope,
 * with a pause between rounds that can grow.
 */
#include "commands/device/task_follow.h"

#include <algorithm>
#include <thread>

#include "base/log.h"
#include "commands/device/command_query.h"

namespace korvex {

FollowEnd followTask(const ConnectionInfo& connection, quint16 port, quint16 timeout, quint32 task,
                     const FollowPolicy& policy)
{
    using Clock = std::chrono::steady_clock;
    CommandQuery query(connection.host, port, connection.serial);
    FollowEnd end;
    int failures = 0;
    std::chrono::milliseconds pause = policy.pause;
    for (;;) {
        end.result = query.run(timeout, task, {});
        if (end.result == korvex3::kOk) {
            // Only failures in a row count: a good answer resets the counter.
            failures = 0;
            end.verdict = verdictOf(query);
            end.envelope = query.output;
            KORVEX_LOG("status of task {}: {}", task, query.output.toStdString());
            if (!end.verdict.running())
                return end;
        } else {
            end.envelope.clear();
            if (++failures >= policy.failuresInARow)
                return end;
        }
        // The deadline is checked before sleeping, so no query starts after it; the last answer
        // then still reads as running.
        if (Clock::now() + pause > policy.deadline)
            return end;
        std::this_thread::sleep_for(pause);
        // With pause 200 ms and longest 1000 ms the pauses are 200, 400, 800, 1000, 1000; with
        // longest 0, max keeps 200.
        pause = std::max(pause, std::min(pause * 2, policy.longest));
    }
}

}  // namespace korvex
