/*
 * Runs one command for a connection record: it picks the task id, runs the command, then hands out
 * the result text and the task id according to the call's rules.
 */
#include "link/record_call.h"

#include "base/log.h"

namespace korvex {

int runOnRecord(ConnectionInfo& record, Command& command, const RecordCall& call)
{
    const log::CallScope logScope;
    // A Counter task takes a fresh id from the record before the run, even if the request never
    // goes out.
    const quint32 task = call.task == Task::Counter ? record.takeTaskId()
                         : call.task == Task::Fixed ? call.fixedTask
                                                    : 0;
    const QByteArray input = call.json ? QByteArray(call.json) : QByteArray();
    const int result = command.run(call.timeout, task, input);

    if (call.out) {
        // Under OnSuccess only result 0 hands out a text. The other rules hand out any text that
        // is present, whatever the result.
        const bool handOut = call.rule == Out::OnSuccess ? result == korvex3::kOk : !command.output.isEmpty();
        *call.out = handOut ? record.addString(command.output) : nullptr;
        if (handOut)
            KORVEX_LOG("response: {}", *call.out);
        else if (call.rule == Out::WhenPresentElseResult)
            KORVEX_LOG("result: {}", result);
    }
    // The id is reported only when the request was sent, and 0 otherwise.
    if (call.task == Task::Counter && call.taskIdOut)
        *call.taskIdOut = command.sent ? task : 0;
    return result;
}

}  // namespace korvex
