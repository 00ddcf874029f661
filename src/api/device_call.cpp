/*
 * Looks up the handle's record, builds a command from it and runs it on that record; callOf fills
 * in the output rule and task kind from the command table row for the function.
 */
#include "api/device_call.h"

#include "api/connections.h"
#include "link/trace.h"

namespace korvex::api {

int execute(int handle, const RecordCall& call, const CommandFactory& make)
{
    const connections::Record record = connections::find(handle);
    if (!record)
        return korvex3::kNoHandle;
    // Tracing is tied to this handle for the rest of the call.
    const trace::HandleScope traced(handle);
    const std::unique_ptr<Command> command = make(*record);
    return runOnRecord(*record, *command, call);
}

RecordCall callOf(std::string_view function, quint16 timeout)
{
    RecordCall call;
    call.timeout = timeout;
    // An unknown function name leaves the rule and task at their defaults.
    if (const CommandRow* row = commandOfFunction(function)) {
        call.rule = row->out;
        call.task = row->task;
    }
    return call;
}

}  // namespace korvex::api
