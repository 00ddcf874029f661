/*
 * Carries one receipt through the library's receipt engine and turns the engine's outcome into the
 * journal's record. run and settle both hand link_.receipt an observer built from this job. Its
 * before hook journals each step that takes a new task id before the step goes out, and it refuses
 * the step when stopping or when the journal write failed. Its after hook reports each exchange to
 * the link and gathers evidence: the last fiscal document number read before the closing, whether
 * a cancel was answered, and whether the mode was entered again. conclude rethrows a journal
 * failure kept from the hooks, then marks the receipt fiscalised, failed or unknown, or returns
 * false to leave it for a later settle.
 */
#include "receipt_job.h"

#include <ctime>

namespace korvex3d {

namespace {

// The journal's and the metrics' name of an engine step.
std::string stepName(int step)
{
    // labelOf, engineStep and conclude compare against "add-item", "add-text" and "close-doc", so
    // renaming those strings here changes their behaviour. An unmapped step such as 12 is named
    // "step 12".
    switch (step) {
    case KORVEX3_STEP_OPEN_DOC: return "open-doc";
    case KORVEX3_STEP_ADD_ITEM: return "add-item";
    case KORVEX3_STEP_ADD_TEXT: return "add-text";
    case KORVEX3_STEP_CLOSE_DOC: return "close-doc";
    case KORVEX3_STEP_FOLLOW: return "query";
    case KORVEX3_STEP_CANCEL_DOC: return "cancel-doc";
    case KORVEX3_STEP_ENTER: return "enter";
    case KORVEX3_STEP_READ_DRIVE: return "fdstate";
    case KORVEX3_STEP_READ_DOCUMENT: return "get-fd";
    default: return "step " + std::to_string(step);
    }
}

// Items and text lines are counted from 1 for people: "add-item #2" is the second item.
std::string labelOf(const std::string& name, int index, bool counted)
{
    // index comes from the engine counted from 0, so index 1 of an add-item becomes "add-item #2".
    return counted ? name + " #" + std::to_string(index + 1) : name;
}

std::string labelOf(const nlohmann::json& outcome)
{
    const std::string name = outcome.value("step", std::string());
    // An outcome without "step" gives an empty, uncounted label. A missing "index" counts as 0.
    return labelOf(name, outcome.value("index", 0), name == "add-item" || name == "add-text");
}

// The engine's name of the step a receipt in flight had reached ("add-item #2": add-item). Any
// step before the closing only means that a document may be open.
std::string engineStep(const ReceiptRecord& record)
{
    // closing-sent maps to close-doc whatever the record's step text says.
    if (record.state == receipt_state::kClosingSent)
        return "close-doc";
    // When there is no " #", find gives npos and the whole name is kept. "add-item #2" becomes
    // add-item, and "enter" falls through to open-doc.
    const std::string name = record.step.substr(0, record.step.find(" #"));
    return name == "add-item" || name == "add-text" ? name : "open-doc";
}

std::optional<std::uint32_t> lastDocumentIn(const char* text)
{
    // A null text parses as an empty string, which is discarded and yields nullopt. Otherwise
    // data.fd_last_doc must be an unsigned JSON number.
    const nlohmann::json envelope = nlohmann::json::parse(text ? text : "", nullptr, false);
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_object())
        return std::nullopt;
    const auto last = envelope["data"].find("fd_last_doc");
    if (last == envelope["data"].end() || !last->is_number_unsigned())
        return std::nullopt;
    return last->get<std::uint32_t>();
}

// An "unknown" outcome the operator must resolve: the fiscal drive was read and proves nothing,
// or there was no record to prove against. Otherwise (no answer, still running, the drive
// unreadable) the register is asked again later.
bool needsOperator(const nlohmann::json& outcome)
{
    const auto evidence = outcome.find("evidence");
    if (evidence == outcome.end() || !evidence->is_object())
        return false;
    // True when the evidence holds last_document_now, or when last_document_before is missing or
    // null. For example, evidence {"last_document_before": 17} with nothing else gives false, and
    // the register is asked again. An outcome with no evidence object also gives false.
    return evidence->contains("last_document_now") || evidence->value("last_document_before", nlohmann::json()).is_null();
}

}  // namespace

nlohmann::json outcomeError(const nlohmann::json& outcome, const std::string& label)
{
    const std::string words = outcome.value("words", std::string());
    nlohmann::json error;
    // The cases are tried in order: an unknown outcome, then an answer from the register (a
    // "response" member), then a nonzero library result, and otherwise an interruption.
    if (outcome.value("outcome", std::string()) == "unknown") {
        const nlohmann::json before = outcome.value("evidence", nlohmann::json::object()).value("last_document_before", nlohmann::json());
        // With last_document_before 17 the message asks for a receipt "after document 17". With no
        // earlier number that phrase is left out.
        error = {{"code", "outcome_unknown"},
                 {"message", "the closing went out but what became of it is not proved (" +
                                 outcome.value("why", std::string("no reason given")) +
                                 "). Do not sell this receipt again: look on the register's fiscal drive for a "
                                 "receipt" + (before.is_null() ? std::string() : " after document " + before.dump()) +
                                 " with this receipt's total, made when it was sent (korvex3d --reconcile lists "
                                 "what the journal does not know), and tell the buyer whether it was made"}};
    } else if (outcome.contains("response")) {
        error = {{"code", "register_refused"},
                 {"response", outcome["response"]},
                 {"extended", outcome["extended"]},
                 {"message", "the register refused " + label + ": response " + outcome["response"].dump() +
                                 ", extended " + outcome["extended"].dump() + " (" + words + ")"}};
    } else if (outcome.value("result", 0) != 0) {
        error = {{"code", "library_failure"}, {"result", outcome["result"]}, {"message", label + ": " + words}};
    } else {
        error = {{"code", "interrupted"},
                 {"message", "the receipt stopped at step " + label +
                                 " before its closing was sent (the service stopped or the register did not answer);"
                                 " the open document was cancelled"}};
    }
    // step, task_id, why and evidence are added after whichever case was chosen, so every error
    // carries them when the outcome has them.
    error["step"] = label;
    for (const char* member : {"task_id", "why", "evidence"})
        if (outcome.contains(member))
            error[member] = outcome[member];
    return error;
}

// The engine gets `this` as its user pointer, which the static hooks cast back to the job.
korvex3_receipt_observer ReceiptJob::observer() { return {this, &ReceiptJob::before, &ReceiptJob::after}; }

int ReceiptJob::before(void* user, const korvex3_receipt_step* step)
{
    auto& job = *static_cast<ReceiptJob*>(user);
    // A nonzero answer refuses the step, so once stopping is set no further step goes out.
    if (job.stopping_)
        return 1;
    try {
        // The exception is kept in journalFailure_ and rethrown by conclude, rather than thrown
        // through the library's callback.
        job.journalStep(*step);
    } catch (...) {
        // Nothing goes out that the journal could not record first.
        job.journalFailure_ = std::current_exception();
        return 1;
    }
    return 0;
}

void ReceiptJob::journalStep(const korvex3_receipt_step& step)
{
    // A cancel attempt is noted before the task check, so one without a new task id still counts.
    if (step.step == KORVEX3_STEP_CANCEL_DOC)
        cancelTried_ = true;
    if (step.task == 0 || step.step == KORVEX3_STEP_FOLLOW)
        return;  // no new task id: nothing that a crash could leave behind
    if (step.step == KORVEX3_STEP_CLOSE_DOC) {
        // From here on, after() no longer overwrites lastDocument_. beginClosing stores the number
        // read before the closing, together with the sending time.
        closingTold_ = true;
        journal_.beginClosing(record_.registerId, record_.key, step.task, lastDocument_, std::time(nullptr));
    } else {
        const std::string name = stepName(step.step);
        journal_.beginStep(record_.registerId, record_.key, receipt_state::kRunning,
                           labelOf(name, step.index, step.step == KORVEX3_STEP_ADD_ITEM || step.step == KORVEX3_STEP_ADD_TEXT),
                           step.task);
    }
    // The link hears of the task only once the journal holds it.
    link_.taskTaken(step.task);
}

void ReceiptJob::after(void* user, const korvex3_receipt_step* step)
{
    auto& job = *static_cast<ReceiptJob*>(user);
    // Every exchange is reported, follow-up queries included.
    job.link_.exchanged(stepName(step->step), step->result, step->response, step->extended);
    const bool accepted = step->result == 0 && step->response == 0;
    if (step->step == KORVEX3_STEP_READ_DRIVE && !job.closingTold_)
        job.lastDocument_ = accepted ? lastDocumentIn(step->text) : std::nullopt;
    else if (step->step == KORVEX3_STEP_CANCEL_DOC)
        job.cancelAnswered_ = step->result == 0;
    else if (step->step == KORVEX3_STEP_ENTER)
        job.enteredMode_ = true;
}

bool ReceiptJob::run()
{
    const korvex3_receipt_observer told = observer();
    return conclude(link_.receipt(false, record_.body, follow_, told), false);
}

bool ReceiptJob::settle()
{
    // The engine is told what the journal knows: the parsed body, the step the receipt had
    // reached, the closing's task id and its sending time. last_document is added only when it is
    // known.
    nlohmann::json inFlight = {{"document", nlohmann::json::parse(record_.body, nullptr, false)},
                               {"step", engineStep(record_)},
                               {"task_id", record_.closeTask},
                               {"sent_at", record_.sentAt}};
    if (record_.lastDocument)
        inFlight["last_document"] = *record_.lastDocument;
    const korvex3_receipt_observer told = observer();
    return conclude(link_.receipt(true, inFlight.dump(), follow_, told), true);
}

bool ReceiptJob::conclude(const korvex3_calls::Outcome& outcome, bool settling)
{
    // A failed journal write wins over any outcome the engine reported.
    if (journalFailure_)
        std::rethrow_exception(journalFailure_);
    // A missing text parses as "", which is discarded and so is not an object.
    const nlohmann::json answer = nlohmann::json::parse(outcome.text.value_or(""), nullptr, false);
    // Invalid fields on a first run mean the library refused the receipt before anything went out,
    // so it fails.
    if (outcome.code == korvex3::kInvalidFields && !settling) {
        journal_.failed(record_.registerId, record_.key,
                        {{"code", "invalid_receipt"}, {"step", ""}, {"fields", answer},
                         {"message", "not a receipt the register would take; nothing was sent"}});
        return true;
    }
    if (outcome.code == korvex3::kInvalidFields) {
        // Asking again would not change the record: an operator must compare it with the register.
        journal_.unknown(record_.registerId, record_.key,
                         {{"code", "outcome_unknown"}, {"step", record_.step}, {"fields", answer},
                          {"message", "the journal's record of this receipt cannot be settled (the members named in "
                                      "fields are missing or wrong); look on the register whether it was fiscalised"}});
        return true;
    }
    // When settling, a register that could not be asked leaves the receipt for the next pass. On a
    // first run, the library's code becomes an open-doc library_failure.
    if (outcome.code != korvex3::kOk || !answer.is_object()) {
        if (settling)
            return false;  // the register could not be asked: again at the next pass
        // Nothing went out: the register could not be reached.
        journal_.failed(record_.registerId, record_.key,
                        outcomeError({{"step", "open-doc"}, {"result", outcome.code},
                                      {"words", korvex3_describe(outcome.code)}}, "open-doc"));
        return true;
    }
    const std::string verdict = answer.value("outcome", std::string());
    if (verdict == "fiscalised") {
        // A total that is not an unsigned JSON number is recorded as 0.
        const nlohmann::json& total = answer.value("total", nlohmann::json());
        fiscalised_ = journal_.fiscalised(record_.registerId, record_.key, answer.value("fd_number", nlohmann::json()),
                                          answer.value("fd_date", nlohmann::json()),
                                          answer.value("fd_sign", nlohmann::json()),
                                          total.is_number_unsigned() ? total.get<std::int64_t>() : 0);
        return true;
    }
    if (verdict == "failed") {
        // A document the register may still hold open keeps the receipt running until settled.
        if ((cancelTried_ && !cancelAnswered_) || answer.value("document_may_be_open", false))
            return false;
        // When a settle failed before the closing, the error names the step the journal recorded,
        // such as "add-item #2", not the engine's step.
        const bool interrupted = settling && answer.value("step", std::string()) != "close-doc";
        journal_.failed(record_.registerId, record_.key, outcomeError(answer, interrupted ? record_.step : labelOf(answer)));
        return true;
    }
    // An unknown outcome becomes final only when the operator must resolve it. Otherwise false
    // returns the receipt for another settle.
    if (verdict == "unknown" && needsOperator(answer)) {
        journal_.unknown(record_.registerId, record_.key, outcomeError(answer, "close-doc"));
        return true;
    }
    return false;  // "stopped", or an outcome the register may still tell
}

}  // namespace korvex3d
