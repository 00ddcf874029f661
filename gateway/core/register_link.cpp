/*
 * Wraps one register's library handle. It opens the handle lazily on the first call, gives
 * task-taking calls ids the journal has recorded before they go out, runs the library's receipt
 * engine and counts exchanges in the metrics. nextTask_ is seeded once, from the journal's highest
 * task plus one, on the first successful open, and only grows after that; taskTaken moves it past
 * ids the receipt engine used. answered_ follows the last open or counted exchange.
 */
#include "register_link.h"

#include "settings.h"
#include "calls/verdict.h"

namespace korvex3d {

namespace {

bool takesTask(const korvex3_calls::Subcommand& command)
{
    // Only the two task variants of a subcommand's function take a task id; any other function
    // goes out without one.
    return std::holds_alternative<korvex3_calls::TaskJsonFunction>(command.function) ||
           std::holds_alternative<korvex3_calls::TaskFunction>(command.function);
}

// Result codes of a failed exchange: the register may be out of reach.
bool unreachable(int code)
{
    // A zero or positive code counts as reached, and so do kInvalidFields, kNullInput and
    // kNoHandle; any other negative code does not.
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
    // A handle is valid only when positive; 0 means the link was never opened or its open failed.
    if (handle_ > 0)
        korvex3_close(handle_);
}

int RegisterLink::ensureOpen()
{
    if (handle_ > 0)
        return 0;
    const char* info = nullptr;
    const int handle = korvex3_open(address_.c_str(), timeout_, info);
    // A failed open is counted with its negative code and a successful one as 0, and answered_
    // records which it was.
    metrics_.call(id_, "open", handle > 0 ? 0 : handle, 0);
    answered_ = handle > 0;
    if (handle <= 0)
        return handle;
    handle_ = handle;
    startTrace(handle_, id_, trace_);
    // Seeded only on the first successful open, so a later reopen keeps counting instead of
    // rereading the journal; a journal highest of 41 gives 42.
    if (nextTask_ == 0)
        nextTask_ = journal_.highestTask(id_) + 1;
    return 0;
}

korvex3_calls::Outcome RegisterLink::call(const korvex3_calls::Subcommand& command, const korvex3_calls::Request& request)
{
    const bool counted = takesTask(command);
    // A task-taking call whose open failed reports 0 as its task id and records nothing in the
    // journal.
    if (const int failure = ensureOpen())
        return {failure, std::nullopt, counted ? std::optional<korvex3_u32>(0) : std::nullopt};
    if (counted) {
        const std::uint32_t task = nextTask_;
        // A registration takes a block of KORVEX3_REGISTRATION_TASKS consecutive ids, any other
        // call one. The journal records the block's last id before the call goes out; with
        // nextTask_ at 42 and one id, 42 is recorded and 43 comes next.
        const std::uint32_t used = command.name == "register" ? KORVEX3_REGISTRATION_TASKS : 1;
        journal_.recordTask(id_, task + used - 1, std::string(command.name));
        nextTask_ += used;
        korvex3_set_next_task(handle_, task);
    }
    const korvex3_calls::Outcome outcome = korvex3_calls::call(command, handle_, timeout_, request);
    const auto answer = korvex3_calls::verdictOf(outcome);
    // Without a verdict, response and extended are counted as 0.
    exchanged(std::string(command.name), outcome.code, answer ? answer->response : 0, answer ? answer->extended : 0);
    return outcome;
}

korvex3_calls::Outcome RegisterLink::receipt(bool settle, const std::string& json, std::chrono::milliseconds follow,
                                           const korvex3_receipt_observer& observer)
{
    if (const int failure = ensureOpen())
        return {failure, std::nullopt, std::nullopt};
    korvex3_set_next_task(handle_, nextTask_);
    const char* out = nullptr;
    // follow is passed as milliseconds cut to 32 bits.
    const auto deadline = korvex3_u32(follow.count());
    const int code = settle ? korvex3_receipt_settle(handle_, timeout_, json.c_str(), deadline, &observer, out)
                            : korvex3_receipt_run(handle_, timeout_, json.c_str(), deadline, &observer, out);
    // out is copied into the string here, so freeTexts may later release the library's text. This
    // path counts no exchange and has no task id.
    return {code, out ? std::optional<std::string>(out) : std::nullopt, std::nullopt};
}

void RegisterLink::exchanged(const std::string& function, int code, std::uint64_t response, std::uint64_t extended)
{
    // "Still running" answers a status query as it should: a poll, not a refusal.
    const bool running = response == KORVEX3_RESPONSE_RUNNING && extended == KORVEX3_EXTENDED_RUNNING;
    // A still-running answer and any failed code are counted with response 0, so status polls do
    // not show up as refusals.
    metrics_.call(id_, function, code, code == 0 && !running ? std::int64_t(response) : 0);
    answered_ = !unreachable(code);
}

void RegisterLink::freeTexts()
{
    if (handle_ > 0)
        korvex3_free_texts(handle_);
}

}  // namespace korvex3d
