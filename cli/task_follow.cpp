/*
 * Waits for one register task through korvex3_follow_task, passing the limits in milliseconds, and
 * classifies the last answer. An accepted answer is Finished, a running one is StillRunning, and
 * any other verdict is Failed. A failing code or an unreadable answer leaves the default NoAnswer,
 * with only lastCode set.
 */
#include "task_follow.h"

#include "korvex3/korvex3.h"

namespace korvex3_cli {

FollowResult followTask(Console& console, int handle, korvex3_u16 timeout, korvex3_u32 task,
                        const FollowLimits& limits)
{
    console.err << "task " << task << ": asking the register until it has finished it\n";
    FollowResult result;
    const char* out = nullptr;
    result.lastCode = korvex3_follow_task(handle, timeout, task, korvex3_u32(limits.deadline.count()),
                                          korvex3_u32(limits.pause.count()), out);
    const auto verdict = result.lastCode == korvex3::kOk ? verdictOf(out) : std::nullopt;
    if (!verdict)
        return result;
    result.verdict = *verdict;
    // Accepted is tested first, then running; every other verdict counts as Failed.
    result.end = verdict->accepted()  ? FollowResult::End::Finished
                 : verdict->running() ? FollowResult::End::StillRunning
                                      : FollowResult::End::Failed;
    return result;
}

}  // namespace korvex3_cli
