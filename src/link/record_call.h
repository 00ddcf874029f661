#pragma once
// The pattern behind every exported device function once its connection record is found:
// take the task id, run the command, hand the result text out by the function's rule, report
// the task id. The registration's completing step is run the same way.

#include "base/connection_info.h"
#include "link/command.h"

namespace korvex {

// When a result text reaches the caller through `out`.
enum class Out {
    OnSuccess,              // only on result 0
    WhenPresent,            // whenever there is a text, also the error list of -8
    WhenPresentElseResult,  // WhenPresent, and "result: <code>" is logged when there is none
};

// Where the task id comes from.
enum class Task {
    None,     // 0
    Counter,  // the connection's next one, reported through taskIdOut when the request went out
    Fixed,    // the caller's
};

struct RecordCall {
    quint16 timeout = 0;
    const char* json = nullptr;  // null counts as empty text
    Task task = Task::None;
    quint32 fixedTask = 0;
    quint32* taskIdOut = nullptr;  // written for Task::Counter
    const char** out = nullptr;    // null: the result text is dropped
    Out rule = Out::OnSuccess;
};

int runOnRecord(ConnectionInfo& record, Command& command, const RecordCall& call);

}  // namespace korvex
