#include "receipt_job.h"

#include <thread>

#include "receipt_plan.h"

namespace korvex3d {

namespace {

constexpr std::uint64_t kTaskRunning = 3;
constexpr std::uint64_t kTaskRunningExtended = 103;

bool accepted(const korvex3_calls::Outcome& outcome)
{
    const auto answer = answerOf(outcome);
    return answer && answer->response == 0;
}

// May the request have reached the register, so that a document may be open?
bool mayHaveArrived(const korvex3_calls::Outcome& outcome)
{
    return outcome.code == korvex3::kOk || outcome.taskId.value_or(0) != 0;
}

}  // namespace

nlohmann::json stepError(const std::string& step, const korvex3_calls::Outcome& outcome)
{
    if (const auto answer = answerOf(outcome)) {
        return {{"code", "register_refused"},
                {"step", step},
                {"response", answer->response},
                {"extended", answer->extended},
                {"message", "the register refused " + step + ": response " + std::to_string(answer->response) +
                                ", extended " + std::to_string(answer->extended)}};
    }
    return {{"code", "library_failure"},
            {"step", step},
            {"result", outcome.code},
            {"message", step + ": " + korvex3_describe(outcome.code)}};
}

korvex3_calls::Outcome ReceiptJob::step(const char* state, const std::string& label, std::string_view name,
                                      const nlohmann::json& json)
{
    korvex3_calls::Request request;
    request.json = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return link_.call(*korvex3_calls::findSubcommand(name), request, record_.key, state, label);
}

bool ReceiptJob::run()
{
    const auto planned = korvex3_cli::planReceipt(nlohmann::json::parse(record_.body, nullptr, false));
    if (!planned.plan)
        return fail({{"code", "invalid_receipt"}, {"step", ""}, {"message", planned.error}}, false);
    const korvex3_cli::ReceiptPlan& plan = *planned.plan;

    const auto open = step(receipt_state::kRunning, "open-doc", "open-doc", plan.openDoc);
    if (!accepted(open))
        return fail(stepError("open-doc", open), open.code != korvex3::kOk && mayHaveArrived(open));
    const auto lines = [&](const std::vector<nlohmann::json>& jsons, const char* name) {
        for (std::size_t i = 0; i < jsons.size(); ++i) {
            const std::string label = std::string(name) + " #" + std::to_string(i + 1);
            const auto outcome = step(receipt_state::kRunning, label, name, jsons[i]);
            if (!accepted(outcome))
                return std::optional<nlohmann::json>(stepError(label, outcome));
        }
        return std::optional<nlohmann::json>();
    };
    if (auto error = lines(plan.items, "add-item"))
        return fail(*error, true);
    if (auto error = lines(plan.texts, "add-text"))
        return fail(*error, true);

    const auto close = step(receipt_state::kClosingSent, "close-doc", "close-doc", plan.closeDoc);
    const std::uint32_t task = close.taskId.value_or(0);
    if (close.code == korvex3::kOk)
        return accepted(close) ? follow(task) : fail(stepError("close-doc", close), true);
    if (task == 0)
        return fail(stepError("close-doc", close), true);  // the closing never left
    return follow(task);
}

bool ReceiptJob::settle()
{
    if (record_.state == receipt_state::kClosingSent)
        return follow(record_.closeTask);
    if (!cancel())
        return false;
    journal_.failed(record_.registerId, record_.key,
                    {{"code", "interrupted"},
                     {"step", record_.step},
                     {"message", "the receipt stopped at step " + record_.step +
                                     " before its closing was sent (the service stopped or the register did not answer);"
                                     " the open document was cancelled"}});
    return true;
}

bool ReceiptJob::follow(std::uint32_t task)
{
    const auto deadline = std::chrono::steady_clock::now() + bounds_.within;
    // A task usually ends within a millisecond or two of its reply: ask again soon, then back off.
    std::chrono::milliseconds pause{1};
    int failures = 0;
    for (;;) {
        const auto outcome = link_.query(task);
        const auto answer = answerOf(outcome);
        if (!answer) {
            if (++failures >= bounds_.failuresInARow)
                return false;
        } else if (answer->response == 0 && answer->extended == 0) {
            const nlohmann::json& data = answer->data.is_object() ? answer->data : nlohmann::json::object();
            journal_.fiscalised(record_.registerId, record_.key, data.value("fd_number", nlohmann::json()),
                                data.value("fd_date", nlohmann::json()), data.value("fd_sign", nlohmann::json()));
            return true;
        } else if (answer->response != kTaskRunning || answer->extended != kTaskRunningExtended) {
            // The register did not do the closing (or never received it): nothing was fiscalised.
            nlohmann::json error = stepError("close-doc", outcome);
            error["task_id"] = task;
            return fail(error, true);
        } else {
            failures = 0;
        }
        if (std::chrono::steady_clock::now() + pause > deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
    }
}

bool ReceiptJob::cancel()
{
    const auto outcome = step(receipt_state::kRunning, "cancel-doc", "cancel-doc", nlohmann::json::object());
    return answerOf(outcome).has_value();
}

bool ReceiptJob::fail(nlohmann::json error, bool cancelDocument)
{
    // A document the register may still hold open keeps the receipt running until settled.
    if (cancelDocument && !cancel())
        return false;
    journal_.failed(record_.registerId, record_.key, error);
    return true;
}

}  // namespace korvex3d
