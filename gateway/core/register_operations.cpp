/*
 * Builds the JSON answers for the register endpoints. Reads that must reach a register go as
 * CallJob lists to that register's worker through runOnWorker. runOnWorker blocks on the worker's
 * future and turns a refused push, a stopping service (an empty outcome list) or a journal
 * exception into a Failure. callJson shapes each Outcome and adds the library's own text for a
 * refusal. serviceHealth and queueView only read what the workers already hold, while registerList
 * probes idle workers together.
 */
#include "register_operations.h"

#include "calls/verdict.h"
#include "input_rules.h"

namespace korvex3d {

namespace {

// How long the list of registers waits for an idle register to answer.
constexpr std::chrono::seconds kProbeWait{2};

nlohmann::json answersJson(const std::optional<bool>& answered)
{
    // Null until the worker's link has made its first exchange, else true or false.
    return answered ? nlohmann::json(*answered) : nlohmann::json();
}

nlohmann::json callJson(const korvex3_calls::Outcome& outcome)
{
    nlohmann::json answer = {{"result", outcome.code},
                             {"message", korvex3_describe(outcome.code)},
                             {"task_id", outcome.taskId ? nlohmann::json(*outcome.taskId) : nlohmann::json()},
                             {"output", outputJson(outcome.text)}};
    // The register's refusal in the library's words, so that no client keeps its own table.
    const auto verdict = korvex3_calls::verdictOf(outcome);
    // Only a verdict that exists and is not accepted adds refusal; a failed exchange with no
    // verdict has none.
    if (verdict && !verdict->accepted())
        answer["refusal"] = korvex3_describe_response(std::uint32_t(verdict->response), std::uint32_t(verdict->extended));
    return answer;
}

// The calls run by the register's worker, in order.
Result<std::vector<korvex3_calls::Outcome>> runOnWorker(Service& service, RegisterWorker& worker,
                                                      std::vector<CallJob> calls)
{
    // An empty optional means push refused the job, because the worker is stopping or its queue is
    // at capacity; both answer with queueFull.
    auto future = worker.submitCalls(std::move(calls));
    if (!future)
        return queueFull(service, worker);
    try {
        std::vector<korvex3_calls::Outcome> outcomes = future->get();
        // RegisterWorker::stop answers waiting jobs with an empty vector, while a job that ran
        // gives one outcome per call. Since every caller here passes at least one call, an empty
        // result means the service is stopping.
        if (outcomes.empty())
            return Failure{FailureKind::Unavailable, "stopping", "the service is stopping", {}};
        return outcomes;
    } catch (const std::exception& failure) {
        return Failure{FailureKind::Unavailable, "journal_failure",
                       std::string("the journal could not record the call's task (") + failure.what() + ")", {}};
    }
}

}  // namespace

nlohmann::json outputJson(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    // With allow_exceptions false, bad JSON yields a discarded value instead of throwing: the text
    // OK stays the string "OK", while {"a":1} becomes an object.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json(*text) : parsed;
}

std::string libraryVersion()
{
    int major = 0, minor = 0, build = 0, revision = 0;
    korvex3_version(major, minor, build, revision);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
           std::to_string(revision);
}

nlohmann::json serviceHealth(Service& service)
{
    nlohmann::json problems = nlohmann::json::array();
    for (const auto& worker : service.workers()) {
        if (const std::string journal = worker->journalError(); !journal.empty())
            problems.push_back({{"register", worker->id()},
                                {"problem", "journal_failure"},
                                {"message", "its work stands still: the journal could not record a change (" +
                                                journal + "); free disk space or fix the journal's folder"}});
        if (const std::string behind = worker->journalBehind(); !behind.empty())
            problems.push_back({{"register", worker->id()}, {"problem", "journal_behind"}, {"message", behind}});
        // Comparing with false keeps a register that has never been asked out of the problems.
        if (worker->answered() == false)
            problems.push_back({{"register", worker->id()},
                                {"problem", "not_answering"},
                                {"message", "the register at " + worker->address() + " did not answer its last call"}});
    }
    // A single problem of any kind makes the status degraded.
    return {{"status", problems.empty() ? "ok" : "degraded"},
            {"problems", problems},
            {"registers", service.workers().size()},
            {"library", libraryVersion()}};
}

nlohmann::json registerList(Service& service)
{
    std::vector<std::optional<std::future<std::vector<korvex3_calls::Outcome>>>> probes;
    for (const auto& worker : service.workers())
        probes.push_back(worker->length() == 0 ? worker->submitCalls({{"info", {}}}) : std::nullopt);
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const RegisterWorker& worker = *service.workers()[i];
        // All probes were submitted first, so the waits overlap; each waits at most kProbeWait and
        // its result is ignored. answered() is read as it stands then, and an unfinished probe
        // still runs later.
        if (probes[i])
            probes[i]->wait_for(kProbeWait);
        list.push_back({{"id", worker.id()},
                        {"address", worker.address()},
                        {"answers", answersJson(worker.answered())},
                        {"queue", worker.length()}});
    }
    return {{"registers", list}};
}

Result<nlohmann::json> registerView(Service& service, const std::string& registerId)
{
    RegisterWorker* worker = service.worker(registerId);
    if (!worker)
        return unknownRegister(registerId);
    // The three calls go as one job and run back to back, so names pairs with the outcomes by
    // index.
    const auto outcomes = runOnWorker(service, *worker, {{"info", {}}, {"state", {}}, {"fdstate", {}}});
    if (const Failure* failure = std::get_if<Failure>(&outcomes))
        return *failure;
    nlohmann::json body = {{"id", worker->id()}, {"address", worker->address()},
                           {"answers", answersJson(worker->answered())}, {"queue", worker->length()}};
    const char* names[] = {"info", "state", "fdstate"};
    const auto& read = std::get<std::vector<korvex3_calls::Outcome>>(outcomes);
    for (std::size_t i = 0; i < read.size(); ++i)
        body[names[i]] = callJson(read[i]);
    return body;
}

Result<nlohmann::json> runCall(Service& service, const std::string& registerId, const std::string& name,
                               const nlohmann::json& input)
{
    RegisterWorker* worker = service.worker(registerId);
    if (!worker)
        return unknownRegister(registerId);
    const korvex3_calls::Subcommand* command = korvex3_calls::findSubcommand(name);
    if (!command)
        return Failure{FailureKind::NotFound, "unknown_call", "no device function is called " + name, {}};
    // controls lists the paths of the offending texts and is returned with the refusal.
    if (const auto controls = controlCharacterPaths(input); !controls.empty())
        return Failure{FailureKind::Refused, "invalid_input", "texts may not hold control characters", controls};
    CallJob call{name, {}};
    switch (korvex3_calls::argumentOf(*command)) {
    case korvex3_calls::Argument::Json:
        // Indent -1 gives compact text, and replace swaps invalid UTF-8 for U+FFFD instead of
        // throwing.
        call.request.json = input.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        break;
    case korvex3_calls::Argument::Task: {
        const auto task = input.is_object() ? input.find("task_id") : input.end();
        // The id must be an unsigned integer that fits 32 bits; {"task_id": -1} or {"task_id":
        // 4294967296} is refused as bad_task.
        if (!input.is_object() || task == input.end() || !task->is_number_unsigned() ||
            task->get<std::uint64_t>() > 0xFFFFFFFFu)
            return Failure{FailureKind::Malformed, "bad_task", name + " takes {\"task_id\": n}, n a task id", {}};
        call.request.task = task->get<korvex3_u32>();
        break;
    }
    case korvex3_calls::Argument::None:
        break;
    }
    const auto outcomes = runOnWorker(service, *worker, {call});
    if (const Failure* failure = std::get_if<Failure>(&outcomes))
        return *failure;
    // One call gives one outcome, so front is the answer.
    return callJson(std::get<std::vector<korvex3_calls::Outcome>>(outcomes).front());
}

Result<nlohmann::json> queueView(Service& service, const std::string& registerId)
{
    RegisterWorker* worker = service.worker(registerId);
    if (!worker)
        return unknownRegister(registerId);
    nlohmann::json jobs = nlohmann::json::array();
    // jobs() copies the views under the worker's lock, so the list is a snapshot that may already
    // be out of date.
    for (const JobView& job : worker->jobs())
        jobs.push_back({{"kind", job.kind}, {"what", job.what}, {"queued_ms", job.queuedMs}, {"running", job.running}});
    return nlohmann::json{{"register", worker->id()}, {"length", jobs.size()}, {"jobs", jobs}};
}

}  // namespace korvex3d
