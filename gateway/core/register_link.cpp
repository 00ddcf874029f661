#include "register_link.h"

#include "settings.h"
#include "calls/verdict.h"

namespace korvex3d {

namespace {

bool takesTask(const korvex3_calls::Subcommand& command)
{
    return std::holds_alternative<korvex3_calls::TaskJsonFunction>(command.function) ||
           std::holds_alternative<korvex3_calls::TaskFunction>(command.function);
}

// Result codes of a failed exchange: the register may be out of reach.
bool unreachable(int code)
{
    return code < 0 && code != korvex3::kInvalidFields && code != korvex3::kNullInput && code != korvex3::kNoHandle;
}

// The register's own trace, a file a day (the library puts the date into the name).
void startTrace(int handle, const std::string& id, const TraceSettings& trace)
{
    if (trace.dir.empty())
        return;
    korvex3_set_trace_mask(trace.mask ? 1 : 0);
    korvex3_set_handle_trace(handle, (trace.dir + "/" + id + "-%Y-%m-%d.pcapng").c_str());
}

}  // namespace

std::optional<Answer> answerOf(const korvex3_calls::Outcome& outcome)
{
    if (outcome.code != 0)
        return std::nullopt;
    const auto verdict = korvex3_calls::verdictOf(outcome.text);
    if (!verdict)
        return std::nullopt;
    return Answer{verdict->response, verdict->extended, verdict->data};
}

RegisterLink::RegisterLink(std::string id, std::string address, korvex3_u16 timeout, TraceSettings trace,
                           Journal& journal, Metrics& metrics)
    : id_(std::move(id)),
      address_(std::move(address)),
      timeout_(timeout),
      trace_(std::move(trace)),
      journal_(journal),
      metrics_(metrics)
{
}

RegisterLink::~RegisterLink()
{
    if (handle_ > 0)
        korvex3_close(handle_);
}

int RegisterLink::ensureOpen()
{
    if (handle_ > 0)
        return 0;
    const char* info = nullptr;
    const int handle = korvex3_open(address_.c_str(), timeout_, info);
    metrics_.call(id_, "open", handle > 0 ? 0 : handle, 0);
    answered_ = handle > 0;
    if (handle <= 0)
        return handle;
    handle_ = handle;
    startTrace(handle_, id_, trace_);
    if (nextTask_ == 0)
        nextTask_ = journal_.highestTask(id_) + 1;
    return 0;
}

korvex3_calls::Outcome RegisterLink::call(const korvex3_calls::Subcommand& command, const korvex3_calls::Request& request,
                                        const std::string& key, const char* state, const std::string& step)
{
    const bool counted = takesTask(command);
    if (const int failure = ensureOpen())
        return {failure, std::nullopt, counted ? std::optional<korvex3_u32>(0) : std::nullopt};
    if (counted) {
        const std::uint32_t task = nextTask_;
        const std::uint32_t used = command.name == "register" ? KORVEX3_REGISTRATION_TASKS : 1;
        if (key.empty())
            journal_.recordTask(id_, task + used - 1, std::string(command.name));
        else
            journal_.beginStep(id_, key, state, step, task);
        nextTask_ += used;
        korvex3_set_next_task(handle_, task);
    }
    return record(std::string(command.name), korvex3_calls::call(command, handle_, timeout_, request));
}

korvex3_calls::Outcome RegisterLink::query(std::uint32_t task)
{
    korvex3_calls::Request request;
    request.task = task;
    return call(*korvex3_calls::findSubcommand("query"), request);
}

korvex3_calls::Outcome RegisterLink::record(const std::string& function, const korvex3_calls::Outcome& outcome)
{
    const auto answer = answerOf(outcome);
    // "Still running" answers a status query as it should: a poll, not a refusal.
    const bool running = answer && answer->response == KORVEX3_RESPONSE_RUNNING && answer->extended == KORVEX3_EXTENDED_RUNNING;
    metrics_.call(id_, function, outcome.code, answer && !running ? std::int64_t(answer->response) : 0);
    answered_ = !unreachable(outcome.code);
    return outcome;
}

void RegisterLink::freeTexts()
{
    if (handle_ > 0)
        korvex3_free_texts(handle_);
}

}  // namespace korvex3d
