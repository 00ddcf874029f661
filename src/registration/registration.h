#pragma once
// Registering the register with the tax authority is a conversation, not one command:
// open a registration (215), send each long attribute as an item (216), complete it with the
// short attributes (217). The register works on each of the first steps as a task; the
// sequence asks for the task's status every 200 ms until it has finished.

#include <chrono>
#include <optional>
#include <string>

#include <QtGlobal>

#include "base/connection_info.h"
#include "base/export.h"

// What the steps of one registration share.
struct CmdReg {
    // Read time-out of the opening and item steps and of every status query.
    static constexpr quint16 kStepTimeoutMs = 5000;
    static constexpr std::chrono::milliseconds kPollInterval{200};
    // A step run on its own whose task is still unfinished after this long counts as lost: -4.
    static constexpr std::chrono::minutes kWaitLimit{10};

    ConnectionInfo* connection = nullptr;
    quint16 port = 0;
    std::string itemJson;              // {"fd_tag":n,"value":"<Base64>"} of the next item step
    const char* resultText = nullptr;  // kept by the connection; handed out on an early stop
    bool completed = false;            // the last step's task finished with 0/0
    std::chrono::milliseconds waitLimit = kWaitLimit;
    // Set by the whole sequence: no step command or status query starts after it (-4), in
    // place of each step's own waitLimit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// The whole conversation. -1 for a null connection; -8 for json that is null or not JSON (out
// and taskId unwritten), or that holds a field one of the steps would refuse (out null, taskId
// 0); nothing is sent in either case. A step the register refuses or fails stops the sequence with 0 and that verdict's envelope in out; an exchange failure with its code and
// out null. Otherwise out is the completing command's envelope and taskId its task id.
KORVEX3_EXPORT int registration(ConnectionInfo* connection, quint16 port, quint16 timeout, quint32& taskId,
                                const char* json, const char*& out);
// The same with the sequence's overall bound (link/call_bounds.h) given: once `limit` has
// passed since the call began, no step and no status query starts; the call ends with -4,
// out null and taskId unwritten, as for any failed step.
KORVEX3_EXPORT int registration(ConnectionInfo* connection, quint16 port, quint16 timeout, quint32& taskId,
                                const char* json, const char*& out, std::chrono::milliseconds limit);
// One step each: the command with a fresh task id, then status queries with that id until
// the task ends. 0 with `completed` set when it finished; 0 with `resultText` set to the
// refusal (the command's envelope) or the failure (the status query's envelope); an exchange
// code, -4 once `waitLimit` has passed, or -1 without a connection, with `resultText` null.
KORVEX3_EXPORT int beginRegistration(CmdReg& reg);
KORVEX3_EXPORT int addRegistrationItem(CmdReg& reg);
