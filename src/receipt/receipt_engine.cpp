/*
 * Drives a receipt through the register: open, add each item, add each text, read the drive's last
 * document number, close, then follow the closing's task until it settles. Every exchange goes
 * through ObservedSteps. Each answer is a JSON object whose outcome is fiscalised, failed, stopped
 * or unknown. A failure before the closing tries to cancel the document. Once the closing has gone
 * out the engine only asks about it, and falls back to proveFromDrive when the register no longer
 * knows the task. settle picks a journaled receipt up again from the step it was left in.
 */
#include "receipt/receipt_engine.h"

#include <ctime>

#include "base/register_codes.h"
#include "commands/document/command_cancel_doc.h"
#include "commands/document/command_close_doc.h"
#include "commands/document/command_open_doc.h"
#include "commands/fiscal/command_get_fd_state.h"
#include "commands/item/command_add_item.h"
#include "commands/mode/command_enter.h"
#include "commands/text/command_add_text.h"
#include "receipt/drive_proof.h"
#include "receipt/receipt_total.h"

namespace korvex::receipt {

namespace {

template <typename C>
C commandFor(const ConnectionInfo& connection)
{
    return C(connection.host, connection.port, connection.serial);
}

// The fiscal document that holds the receipt, with the total the register booked for it, so
// that accounting need not work the register's rounding out again.
Json fiscalised(quint32 task, const Json& document, bool provedFromDrive, const ReceiptSteps& receipt)
{
    // Null when receiptTotal gives no total.
    const std::optional<std::uint64_t> total = receiptTotal(receipt.items);
    return {{"outcome", "fiscalised"},
            {"task_id", task},
            {"fd_number", document.value("fd_number", Json())},
            {"fd_date", document.value("fd_date", Json())},
            {"fd_sign", document.value("fd_sign", Json())},
            {"total", total ? Json(*total) : Json()},
            {"proved_from_drive", provedFromDrive}};
}

}  // namespace

ReceiptEngine::ReceiptEngine(ConnectionInfo& connection, quint16 timeout, std::chrono::milliseconds deadline,
                             const korvex3_receipt_observer* observer)
    : steps_(connection, timeout, observer), deadline_(deadline)
{
}

// Used for opening and cancelling. When the register answers not-in-emulation, the mode is entered
// in an uncounted step and the same command is sent once more; if entering is not accepted, the
// first outcome is returned.
StepOutcome ReceiptEngine::sendInMode(int step, Command& command, const Json* input)
{
    StepOutcome outcome = steps_.send(step, 0, command, input, true);
    if (outcome.result != korvex3::kOk || outcome.verdict.response != KORVEX3_RESPONSE_NOT_IN_EMULATION)
        return outcome;
    // A refused opening or cancel changed nothing: enter the mode (lost by a restart) and go again.
    auto enter = commandFor<CommandEnter>(steps_.connection);
    const StepOutcome entered = steps_.send(KORVEX3_STEP_ENTER, 0, enter, nullptr, false);
    // The retry is a second counted send, so it carries a fresh task id.
    return entered.accepted() ? steps_.send(step, 0, command, input, true) : outcome;
}

bool ReceiptEngine::cancelDocument()
{
    auto cancel = commandFor<CommandCancelDoc>(steps_.connection);
    return sendInMode(KORVEX3_STEP_CANCEL_DOC, cancel, nullptr).accepted();
}

Json ReceiptEngine::failed(const char* step, int index, const StepOutcome& outcome, bool cancel)
{
    // A stopped step reports as stopped; `cancel` becomes document_may_be_open, since nothing of
    // this step was sent.
    if (outcome.stopped)
        return stopped(step, index, outcome.task, cancel);
    Json failure = {{"outcome", "failed"}, {"step", step}, {"index", index}, {"result", outcome.result}};
    if (outcome.task != 0)
        failure["task_id"] = outcome.task;
    // Result 0 means the register answered, so its codes are described; any other result is
    // described as the exchange's own failure.
    if (outcome.result == korvex3::kOk) {
        failure["response"] = outcome.verdict.response;
        failure["extended"] = outcome.verdict.extended;
        failure["words"] = describeResponse(outcome.verdict.response, outcome.verdict.extended);
    } else {
        failure["words"] = korvex3::describe(outcome.result);
    }
    // The cancel goes out only when asked for; if it fails, `cancelled` is just false.
    failure["cancelled"] = cancel && cancelDocument();
    // The cancel's own step may have been stopped by the observer, which leaves the document
    // possibly open.
    if (steps_.stopped)
        failure["document_may_be_open"] = true;
    return failure;
}

Json ReceiptEngine::stopped(const char* step, int index, quint32 task, bool mayBeOpen) const
{
    return {{"outcome", "stopped"}, {"step", step}, {"index", index}, {"task_id", task},
            {"document_may_be_open", mayBeOpen},
            {"words", "the observer stopped the receipt before this step went out; nothing of it was sent"}};
}

Json ReceiptEngine::run(const ReceiptSteps& receipt)
{
    auto open = commandFor<CommandOpenDoc>(steps_.connection);
    const StepOutcome opened = sendInMode(KORVEX3_STEP_OPEN_DOC, open, &receipt.openDoc);
    if (!opened.accepted()) {
        // A refused opening opened nothing; one whose reply went astray may have.
        return failed("open-doc", 0, opened, opened.result != korvex3::kOk && opened.sent);
    }
    for (std::size_t i = 0; i < receipt.items.size(); ++i) {
        auto item = commandFor<CommandAddItem>(steps_.connection);
        const StepOutcome added = steps_.send(KORVEX3_STEP_ADD_ITEM, int(i), item, &receipt.items[i], true);
        // From here a document is open, so every failure asks for a cancel.
        if (!added.accepted())
            return failed("add-item", int(i), added, true);
    }
    for (std::size_t i = 0; i < receipt.texts.size(); ++i) {
        auto text = commandFor<CommandAddText>(steps_.connection);
        const StepOutcome added = steps_.send(KORVEX3_STEP_ADD_TEXT, int(i), text, &receipt.texts[i], true);
        if (!added.accepted())
            return failed("add-text", int(i), added, true);
    }

    // The drive's last document before the closing: what proves the outcome should the
    // register forget the closing's task.
    auto state = commandFor<CommandGetFdState>(steps_.connection);
    const StepOutcome drive = steps_.send(KORVEX3_STEP_READ_DRIVE, 0, state, nullptr, false);
    if (drive.stopped)
        return stopped("read-drive", 0, 0, true);
    // Left empty when the drive cannot be read; the closing still goes out, but if the register
    // then forgets its task, the outcome can only be unknown.
    std::optional<quint32> lastBefore;
    if (drive.accepted() && drive.data.is_object() && drive.data.contains("fd_last_doc"))
        lastBefore = drive.data.value("fd_last_doc", 0u);

    // The host's clock just before the closing goes out; proveFromDrive builds its date window
    // from it.
    const std::int64_t sentAt = std::time(nullptr);
    auto close = commandFor<CommandCloseDoc>(steps_.connection);
    const StepOutcome closed = steps_.send(KORVEX3_STEP_CLOSE_DOC, 0, close, &receipt.closeDoc, true);
    // A stop, an outright refusal by the register, or a request that did not go out in full ends
    // here. A failed exchange after a full send goes on to resolveClosing, because the closing may
    // have taken effect.
    if (closed.stopped || (closed.result == korvex3::kOk && !closed.accepted()) || !closed.sent)
        return failed("close-doc", 0, closed, true);
    // The closing went out: from here on it is only ever asked about.
    return resolveClosing(receipt, closed.task, lastBefore, sentAt);
}

Json ReceiptEngine::resolveClosing(const ReceiptSteps& receipt, quint32 task, std::optional<quint32> lastBefore,
                                   std::int64_t sentAt)
{
    const StepOutcome followed = steps_.follow(task, deadline_);
    Json unknown = {{"outcome", "unknown"}, {"task_id", task}};
    // The checks run in order: a failed query and a still-running task are unknown, acceptance is
    // fiscalised, a refusal other than unknown-task is failed, and only an unknown task goes to
    // the drive.
    if (followed.stopped)
        return stopped("follow", 0, task, true);
    if (followed.result != korvex3::kOk) {
        unknown["why"] = std::string("the register did not answer about the closing's task: ") +
                         korvex3::describe(followed.result);
        unknown["result"] = followed.result;
        return unknown;
    }
    if (followed.verdict.running()) {
        unknown["why"] = "the register is still working on the closing's task";
        unknown["response"] = followed.verdict.response;
        unknown["extended"] = followed.verdict.extended;
        return unknown;
    }
    if (followed.verdict.accepted()) {
        const Json& data = followed.data.is_object() ? followed.data : Json::object();
        Json outcome = fiscalised(task, data, false, receipt);
        // The task's own status data is kept beside the fiscal fields.
        outcome["status"] = data;
        return outcome;
    }
    if (followed.verdict.response != KORVEX3_RESPONSE_UNKNOWN_TASK)
        return failed("close-doc", 0, followed, true);

    // The drive reads run under the same observer, which may stop them too.
    const DriveProof proof = proveFromDrive(steps_, receipt, lastBefore, sentAt);
    switch (proof.verdict) {
    case DriveProof::Verdict::Fiscalised:
        return fiscalised(task, proof.document.is_object() ? proof.document : Json::object(), true, receipt);
    case DriveProof::Verdict::NotFiscalised: {
        // The failure records the unknown-task codes of the follow and attempts a cancel, then
        // adds the drive's reasons.
        Json failure = failed("close-doc", 0, followed, true);
        failure["why"] = proof.why;
        failure["evidence"] = proof.evidence;
        return failure;
    }
    case DriveProof::Verdict::Stopped:
        return stopped("read-drive", 0, task, true);
    case DriveProof::Verdict::Unknown:
        break;
    }
    unknown["why"] = "the register no longer knows the closing's task and " + proof.why;
    unknown["evidence"] = proof.evidence;
    return unknown;
}

Json ReceiptEngine::settle(const ReceiptSteps& receipt, const InFlight& journal)
{
    // A journal left at close-doc is resolved like a fresh closing. Any earlier step means the
    // closing never went out, so a cancel is sent whatever state the document is in.
    if (journal.step == "close-doc")
        return resolveClosing(receipt, journal.task, journal.lastDocument, journal.sentAt);
    const bool cancelled = cancelDocument();
    // A stopped cancel may leave the document open.
    if (steps_.stopped)
        return stopped("cancel-doc", 0, 0, true);
    return {{"outcome", "failed"}, {"step", journal.step}, {"index", 0}, {"cancelled", cancelled},
            {"words", "the receipt was left in flight before its closing; nothing was fiscalised"}};
}

}  // namespace korvex::receipt
