/*
 * Routes every receipt exchange through the observer. Before each step the before hook may stop
 * it, and after the step the after hook receives the result, codes and envelope text. Once a
 * before hook refuses, `stopped` stays set, and every later send or follow returns at once without
 * sending. A reply is read twice: into a Verdict from the frame, and into the envelope's data
 * member from the output text, which is kept through connection.addString. That stored pointer is
 * what both the outcome and the observer's step carry.
 */
#include "receipt/observed_steps.h"

#include "commands/device/task_follow.h"

namespace korvex::receipt {

namespace {

// The parse throws nothing: text that is not JSON, is not an object, or has no data member gives
// null Json.
Json dataOf(const char* text)
{
    const Json envelope = Json::parse(text ? text : "", nullptr, false);
    return envelope.is_object() && envelope.contains("data") ? envelope["data"] : Json();
}

}  // namespace

ObservedSteps::ObservedSteps(ConnectionInfo& record, quint16 replyTimeout, const korvex3_receipt_observer* observer)
    : connection(record), timeout(replyTimeout), observer_(observer)
{
}

bool ObservedSteps::allowed(korvex3_receipt_step& step)
{
    // The before hook is asked only while nothing is stopped; a non-zero answer stops this step
    // and every later one, and the hook is not asked again.
    if (!stopped && observer_ && observer_->before && observer_->before(observer_->user, &step) != 0)
        stopped = true;
    return !stopped;
}

void ObservedSteps::tell(korvex3_receipt_step& step, const StepOutcome& outcome)
{
    step.result = outcome.result;
    step.response = outcome.verdict.response;
    step.extended = outcome.verdict.extended;
    step.text = outcome.text;
    if (observer_ && observer_->after)
        observer_->after(observer_->user, &step);
}

StepOutcome ObservedSteps::send(int step, int index, Command& command, const Json* input, bool counted)
{
    StepOutcome outcome;
    // The task id is taken before the observer is asked, so the observer sees the id the request
    // will carry, and the id is taken even when the step is then stopped.
    outcome.task = counted ? connection.takeTaskId() : 0;
    korvex3_receipt_step told{step, index, outcome.task, 0, 0, 0, nullptr, 0};
    if (!allowed(told)) {
        outcome.stopped = true;
        return outcome;
    }
    outcome.result = command.run(timeout, outcome.task, input ? QByteArray::fromStdString(input->dump()) : QByteArray());
    outcome.sent = command.sent;
    if (!command.output.isEmpty())
        outcome.text = connection.addString(command.output);
    // Verdict and data are filled only when the exchange itself succeeded; otherwise the verdict
    // stays 0/0, and accepted() still fails through the result.
    if (outcome.result == korvex3::kOk) {
        outcome.verdict = verdictOf(command);
        outcome.data = dataOf(outcome.text);
    }
    // Only the drive read fills last_document, so the observer learns the drive's last number on
    // that step.
    if (step == KORVEX3_STEP_READ_DRIVE && outcome.data.is_object())
        told.last_document = outcome.data.value("fd_last_doc", 0u);
    tell(told, outcome);
    return outcome;
}

StepOutcome ObservedSteps::follow(quint32 task, std::chrono::milliseconds deadline)
{
    StepOutcome outcome;
    outcome.task = task;
    korvex3_receipt_step told{KORVEX3_STEP_FOLLOW, 0, task, 0, 0, 0, nullptr, 0};
    if (!allowed(told)) {
        outcome.stopped = true;
        return outcome;
    }
    // A closing's task usually ends within a moment of its reply: ask again soon, then back off.
    const FollowPolicy policy{std::chrono::steady_clock::now() + deadline, std::chrono::milliseconds(1),
                              KORVEX3_FOLLOW_FAILURES, std::chrono::milliseconds(200)};
    const FollowEnd end = followTask(connection, connection.port, timeout, task, policy);
    outcome.result = end.result;
    // `sent` is set whatever followTask returned.
    outcome.sent = true;
    if (end.result == korvex3::kOk) {
        outcome.verdict = end.verdict;
        outcome.text = connection.addString(end.envelope);
        outcome.data = dataOf(outcome.text);
    }
    tell(told, outcome);
    return outcome;
}

}  // namespace korvex::receipt
