/*
 * Dispatches one exported device call according to the shape of its function pointer: Caller has
 * one overload for each kind of function, and std::visit picks the one that matches what
 * command.function holds. Each overload passes the handle and timeout, adds the JSON text or task
 * from the Request where that shape needs it, and packs the return code, a copy of any result text
 * and any reported task id into an Outcome.
 */
#include "calls/call.h"

namespace korvex3_calls {

namespace {

// Copies the text out at once: it belongs to the connection and goes with korvex3_close.
std::optional<std::string> copied(const char* text)
{
    // A null pointer, meaning no text was handed out, gives nullopt rather than an empty string.
    return text ? std::optional<std::string>(text) : std::nullopt;
}

struct Caller {
    int handle;
    korvex3_u16 timeout;
    // Held by reference: a Caller lives only for the std::visit in call, while the request
    // outlives it.
    const Request& request;

    Outcome operator()(InfoFunction f) const
    {
        const char* out = nullptr;
        const int code = f(handle, timeout, out);
        return {code, copied(out), std::nullopt};
    }
    Outcome operator()(JsonFunction f) const
    {
        const char* out = nullptr;
        const int code = f(handle, timeout, request.json.c_str(), out);
        return {code, copied(out), std::nullopt};
    }
    Outcome operator()(TaskJsonFunction f) const
    {
        const char* out = nullptr;
        korvex3_u32 taskId = 0;
        const int code = f(handle, timeout, taskId, request.json.c_str(), out);
        return {code, copied(out), taskId};
    }
    Outcome operator()(TaskFunction f) const
    {
        const char* out = nullptr;
        korvex3_u32 taskId = 0;
        const int code = f(handle, timeout, taskId, out);
        return {code, copied(out), taskId};
    }
    // Silent functions take no out parameter, so their outcome has neither text nor task id.
    Outcome operator()(SilentFunction f) const { return {f(handle, timeout), std::nullopt, std::nullopt}; }
    Outcome operator()(QueryFunction f) const
    {
        const char* out = nullptr;
        const int code = f(handle, timeout, request.task, out);
        return {code, copied(out), std::nullopt};
    }
};

}  // namespace

Outcome call(const Subcommand& command, int handle, korvex3_u16 timeout, const Request& request)
{
    return std::visit(Caller{handle, timeout, request}, command.function);
}

std::optional<Verdict> verdictOf(const Outcome& outcome)
{
    // The text is judged only when the call returned kOk; any other code yields nullopt without
    // looking at the text.
    return outcome.code == korvex3::kOk ? verdictOf(outcome.text) : std::nullopt;
}

}  // namespace korvex3_calls
