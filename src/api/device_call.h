#pragma once
// The one pattern behind every exported device function: look the handle up (-1 leaves the
// out-parameters untouched), build the command and run it on the record (link/record_call.h),
// destroy the command (closing its connection).

#include <functional>
#include <memory>

#include "link/record_call.h"

namespace korvex::api {

using korvex::Out;

using CommandFactory = std::function<std::unique_ptr<Command>(const ConnectionInfo&)>;

int execute(int handle, const RecordCall& call, const CommandFactory& make);

template <typename C, typename... Extra>
CommandFactory factory(Extra... extra)
{
    return [=](const ConnectionInfo& c) { return std::make_unique<C>(c.host, c.port, c.serial, extra...); };
}

// Task id 0, input `json` (none when null), result text by `rule`.
template <typename C, typename... Extra>
int plain(int handle, quint16 timeout, const char* json, const char*& out, Out rule, Extra... extra)
{
    return execute(handle, {timeout, json, Task::None, 0, nullptr, &out, rule}, factory<C>(extra...));
}

// Task id from the connection's counter, reported through taskId.
template <typename C>
int counted(int handle, quint16 timeout, quint32& taskId, const char* json, const char*& out, Out rule)
{
    return execute(handle, {timeout, json, Task::Counter, 0, &taskId, &out, rule}, factory<C>());
}

// The caller's task id; no counter is touched.
template <typename C>
int withTask(int handle, quint16 timeout, quint32 task, const char*& out)
{
    return execute(handle, {timeout, nullptr, Task::Fixed, task, nullptr, &out, Out::OnSuccess}, factory<C>());
}

// No input and no result text: only the result code reaches the caller.
template <typename C>
int silent(int handle, quint16 timeout)
{
    return execute(handle, {timeout, nullptr, Task::None, 0, nullptr, nullptr, Out::OnSuccess}, factory<C>());
}

}  // namespace korvex::api
