/*
 * Handles the register routes, health and metrics. Calls to a device go through the register's
 * worker: a handler submits a list of named calls and gets a future, or nothing when the queue is
 * full. await then turns that future into outcomes or an answered error. health, metrics and
 * showQueue use only what the service and workers already hold and submit no call, while
 * listRegisters probes only idle registers.
 */
#include "register_handlers.h"

#include "http_reply.h"

namespace korvex3d {

namespace {

// How long the list of registers waits for an idle register to answer.
constexpr std::chrono::seconds kProbeWait{2};

nlohmann::json answersJson(const std::optional<bool>& answered)
{
    // An unknown answer is sent as null, so a client can tell it from false.
    return answered ? nlohmann::json(*answered) : nlohmann::json();
}

nlohmann::json callJson(const korvex3_cli::Outcome& outcome)
{
    // task_id is null when the outcome has none; output is the library text, parsed when it is
    // JSON.
    return {{"result", outcome.code},
            {"message", korvex3_describe(outcome.code)},
            {"task_id", outcome.taskId ? nlohmann::json(*outcome.taskId) : nlohmann::json()},
            {"output", outputJson(outcome.text)}};
}

// The outcomes of calls a worker ran, or nothing after answering the error itself.
std::optional<std::vector<korvex3_cli::Outcome>> await(std::future<std::vector<korvex3_cli::Outcome>>& future,
                                                       HttpResponse& res)
{
    // Blocks until the worker has run the calls. An empty list of outcomes stands for a service
    // that is stopping, and a thrown exception becomes a 500.
    try {
        std::vector<korvex3_cli::Outcome> outcomes = future.get();
        if (!outcomes.empty())
            return outcomes;
        sendError(res, 503, "stopping", "the service is stopping");
    } catch (const std::exception& failure) {
        sendError(res, 500, "journal_failure", failure.what());
    }
    return std::nullopt;
}

}  // namespace

RegisterWorker* registerOf(Service& service, const RouteMatch& match, HttpResponse& res)
{
    // params[0] is the first open part of the path, the register id.
    RegisterWorker* worker = service.worker(match.params[0]);
    if (!worker)
        sendError(res, 404, "unknown_register", "no register is served under the id " + match.params[0]);
    return worker;
}

void queueFull(Service& service, const RegisterWorker& worker, HttpResponse& res)
{
    // Counts the refusal in the metrics before answering.
    service.metrics().rejected(worker.id());
    res.setHeader("Retry-After", "1");
    sendError(res, 503, "queue_full", "register " + worker.id() + " has " + std::to_string(worker.length()) +
                                          " jobs waiting; try again later");
}

void health(Service& service, const HttpRequest&, const RouteMatch&, HttpResponse& res)
{
    int major = 0, minor = 0, build = 0, revision = 0;
    korvex3_version(major, minor, build, revision);
    // Only what the workers already know: health answers at once whatever the registers do.
    nlohmann::json problems = nlohmann::json::array();
    for (const auto& worker : service.workers()) {
        if (const std::string journal = worker->journalError(); !journal.empty())
            problems.push_back({{"register", worker->id()},
                                {"problem", "journal_failure"},
                                {"message", "its work stands still: the journal could not record a change (" +
                                                journal + "); free disk space or fix the journal's folder"}});
        // Compared with false, so an unknown answer (an empty optional) is not listed as a
        // problem.
        if (worker->answered() == false)
            problems.push_back({{"register", worker->id()},
                                {"problem", "not_answering"},
                                {"message", "the register at " + worker->address() + " did not answer its last call"}});
    }
    // The status reads degraded whenever any problem is listed, but the HTTP status stays 200.
    sendJson(res, 200,
             {{"status", problems.empty() ? "ok" : "degraded"},
              {"problems", problems},
              {"registers", service.workers().size()},
              {"library", std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
                              std::to_string(revision)}});
}

void metrics(Service& service, const HttpRequest&, const RouteMatch&, HttpResponse& res)
{
    // The Prometheus text exposition format.
    res.contentType = "text/plain; version=0.0.4";
    res.body = service.metrics().text(service.queueLengths());
}

void listRegisters(Service& service, const HttpRequest&, const RouteMatch&, HttpResponse& res)
{
    // Idle registers are asked at once, all together; a busy one is judged by its last exchange.
    std::vector<std::optional<std::future<std::vector<korvex3_cli::Outcome>>>> probes;
    // A probe is an info call submitted only when the queue is empty; a busy register gets no
    // probe, and a full queue also yields nothing.
    for (const auto& worker : service.workers())
        probes.push_back(worker->length() == 0 ? worker->submitCalls({{"info", {}}}) : std::nullopt);
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // Indexed in the order of the first loop, so the workers list must stay the same between
        // the two loops.
        const RegisterWorker& worker = *service.workers()[i];
        // Each wait lasts up to 2 seconds from its own start. The probe's outcomes are never read:
        // the entry shows answered() as it stands after the wait.
        if (probes[i])
            probes[i]->wait_for(kProbeWait);
        list.push_back({{"id", worker.id()},
                        {"address", worker.address()},
                        {"answers", answersJson(worker.answered())},
                        {"queue", worker.length()}});
    }
    sendJson(res, 200, {{"registers", list}});
}

void showRegister(Service& service, const HttpRequest&, const RouteMatch& match, HttpResponse& res)
{
    RegisterWorker* worker = registerOf(service, match, res);
    if (!worker)
        return;
    // One submission of three calls; the outcomes return in this order, which names[] below must
    // follow.
    auto future = worker->submitCalls({{"info", {}}, {"state", {}}, {"fdstate", {}}});
    if (!future)
        return queueFull(service, *worker, res);
    const auto outcomes = await(*future, res);
    if (!outcomes)
        return;
    // Built after the calls, so answers and queue are read once they have run.
    nlohmann::json body = {{"id", worker->id()}, {"address", worker->address()},
                           {"answers", answersJson(worker->answered())}, {"queue", worker->length()}};
    const char* names[] = {"info", "state", "fdstate"};
    for (std::size_t i = 0; i < outcomes->size(); ++i)
        body[names[i]] = callJson((*outcomes)[i]);
    sendJson(res, 200, body);
}

void callFunction(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res)
{
    RegisterWorker* worker = registerOf(service, match, res);
    if (!worker)
        return;
    const std::string name = match.params[1];
    const korvex3_cli::Subcommand* command = korvex3_cli::findSubcommand(name);
    if (!command)
        return sendError(res, 404, "unknown_call", "no device function is called " + name);
    nlohmann::json body;
    // An empty body is an empty object here, not null as it is for receipts.
    if (!bodyJson(req, res, nlohmann::json::object(), body))
        return;
    CallJob call{name, {}};
    switch (korvex3_cli::argumentOf(*command)) {
    case korvex3_cli::Argument::Json:
        // The body is passed to the library as compact JSON text.
        call.request.json = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        break;
    case korvex3_cli::Argument::Task: {
        const auto task = body.is_object() ? body.find("task_id") : body.end();
        // task_id must be a non-negative integer up to 0xFFFFFFFF: {"task_id": 7} passes, while
        // -1, 4294967296, 7.5 and "7" are refused.
        if (!body.is_object() || task == body.end() || !task->is_number_unsigned() ||
            task->get<std::uint64_t>() > 0xFFFFFFFFu)
            return sendError(res, 400, "bad_task", name + " takes {\"task_id\": n}, n a task id");
        call.request.task = task->get<korvex3_u32>();
        break;
    }
    case korvex3_cli::Argument::None:
        break;
    }
    auto future = worker->submitCalls({call});
    if (!future)
        return queueFull(service, *worker, res);
    // front() holds, because one call was submitted and await returns only a non-empty list.
    if (const auto outcomes = await(*future, res))
        sendJson(res, 200, callJson(outcomes->front()));
}

void showQueue(Service& service, const HttpRequest&, const RouteMatch& match, HttpResponse& res)
{
    RegisterWorker* worker = registerOf(service, match, res);
    if (!worker)
        return;
    nlohmann::json jobs = nlohmann::json::array();
    // A snapshot of the worker's jobs; length is counted from it, not from length().
    for (const JobView& job : worker->jobs())
        jobs.push_back({{"kind", job.kind}, {"what", job.what}, {"queued_ms", job.queuedMs}, {"running", job.running}});
    sendJson(res, 200, {{"register", worker->id()}, {"length", jobs.size()}, {"jobs", jobs}});
}

}  // namespace korvex3d
