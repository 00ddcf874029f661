// Following a task to its end, for hosts: the loop the registration and the receipt engine use.
#include "api/connections.h"
#include "base/log.h"
#include "commands/device/task_follow.h"
#include "korvex3/korvex3.h"

// deadline and pause are counted in milliseconds.
KORVEX3_API int korvex3_follow_task(int handle, korvex3_u16 timeout, korvex3_u32 task, korvex3_u32 deadline,
                                    korvex3_u32 pause, const char*& out)
{
    const auto record = korvex::connections::find(handle);
    if (!record)
        return korvex3::kNoHandle;
    const korvex::log::CallScope logScope;
    // The deadline becomes a steady_clock point, so wall-clock changes do not move it; for
    // example, deadline 30000 ends the follow 30 s after this line.
    const korvex::FollowPolicy policy{std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline),
                                      std::chrono::milliseconds(pause), KORVEX3_FOLLOW_FAILURES};
    const korvex::FollowEnd end = korvex::followTask(*record, record->port, timeout, task, policy);
    // out points at a copy held by the record only on kOk; on any other result it is nullptr, so
    // callers check the code before reading it.
    out = end.result == korvex3::kOk ? record->addString(end.envelope) : nullptr;
    return end.result;
}
