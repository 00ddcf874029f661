#pragma once
// The one pattern behind every exported device function: look the handle up (-1 leaves the
// out-parameters untouched), build the command and run it on the record (link/record_call.h),
// destroy the command (closing its connection). When the text is handed out and where the task
// id comes from is the function's row of the command table; each function passes its __func__.

#include <functional>
#include <memory>
#include <string_view>

#include "link/command_table.h"
#include "link/record_call.h"

namespace korvex::api {

using CommandFactory = std::function<std::unique_ptr<Command>(const ConnectionInfo&)>;

int execute(int handle, const RecordCall& call, const CommandFactory& make);

// The rule and task kind of `function` from the command table, the rest left to fill in.
RecordCall callOf(std::string_view function, quint16 timeout);

template <typename C, typename... Extra>
CommandFactory factory(Extra... extra)
{
    return [=](const ConnectionInfo& c) { return std::make_unique<C>(c.host, c.port, c.serial, extra...); };
}

// Input `json` (none when null), the result text through `out`.
template <typename C, typename... Extra>
int plain(std::string_view function, int handle, quint16 timeout, const char* json, const char*& out,
          Extra... extra)
{
    RecordCall call = callOf(function, timeout);
    call.json = json;
    call.out = &out;
    return execute(handle, call, factory<C>(extra...));
}

// The task id reported through taskId.
template <typename C>
int counted(std::string_view function, int handle, quint16 timeout, quint32& taskId, const char* json,
            const char*& out)
{
    RecordCall call = callOf(function, timeout);
    call.json = json;
    call.taskIdOut = &taskId;
    call.out = &out;
    return execute(handle, call, factory<C>());
}

// The caller's task id; no counter is touched.
template <typename C>
int withTask(std::string_view function, int handle, quint16 timeout, quint32 task, const char*& out)
{
    RecordCall call = callOf(function, timeout);
    call.fixedTask = task;
    call.out = &out;
    return execute(handle, call, factory<C>());
}

// No input and no result text: only the result code reaches the caller.
template <typename C>
int silent(std::string_view function, int handle, quint16 timeout)
{
    return execute(handle, callOf(function, timeout), factory<C>());
}

}  // namespace korvex::api
