/*
 * Runs one receipt document through the library's receipt engine and turns the engine's JSON
 * outcome into an exit status and a summary. runReceipt hands the engine a StepPrinter observer
 * with two callbacks: the first speaks only before a follow step and returns 0, and the second
 * prints each finished step's result or the register's refusal. If the engine itself returns a
 * failing code, only that code is reported. Otherwise the outcome's "outcome" member chooses
 * fiscalised, failed or unknown, and each of these writes its own line on standard error and
 * builds the summary. receiptCommand then prints that summary on standard output and returns the
 * status.
 */
#include "receipt_runner.h"

#include <ctime>

#include "exit_status.h"
#include "report.h"

namespace korvex3_cli {

namespace {

// The follow deadline handed to korvex3_receipt_run, in milliseconds, so 30000 is 30 seconds.
constexpr korvex3_u32 kFollowDeadlineMs = 30000;

// "2024-06-10 12:00" in the host's local time, for a date in seconds since 1970.
std::string localDate(const nlohmann::json& seconds)
{
    // A missing member, null, a string, a negative number or a fractional number prints as "?"
    // instead of a date.
    if (!seconds.is_number_unsigned())
        return "?";
    const std::time_t time = std::time_t(seconds.get<unsigned long long>());
    std::tm parts{};
    // The buffer starts as "?", so a failed localtime_r leaves that text; strftime only writes
    // over it once the time has been split into parts.
    char text[32] = "?";
    if (localtime_r(&time, &parts))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

// The step as the tool names it: "add-item #2".
std::string label(const std::string& step, int index)
{
    // Only the two repeatable steps get a number, and index is zero-based: index 1 gives "add-item
    // #2", while "close-doc" stays as it is.
    return step == "add-item" || step == "add-text" ? step + " #" + std::to_string(index + 1) : step;
}

// Names an engine step for the progress lines; a step kind not listed here falls back to "fiscal
// document".
std::string label(const korvex3_receipt_step& step)
{
    switch (step.step) {
    case KORVEX3_STEP_OPEN_DOC: return "open-doc";
    case KORVEX3_STEP_ADD_ITEM: return label("add-item", step.index);
    case KORVEX3_STEP_ADD_TEXT: return label("add-text", step.index);
    case KORVEX3_STEP_CLOSE_DOC: return "close-doc";
    case KORVEX3_STEP_FOLLOW: return "status of task " + std::to_string(step.task);
    case KORVEX3_STEP_CANCEL_DOC: return "cancel-doc";
    case KORVEX3_STEP_ENTER: return "enter (the register was outside the emulation mode)";
    case KORVEX3_STEP_READ_DRIVE: return "fiscal drive state";
    default: return "fiscal document";
    }
}

// Prints each step as the engine reports it.
struct StepPrinter {
    Console& console;
    const Connection& connection;

    // The user pointer is this printer and the lambdas capture nothing, so they cast it back; the
    // printer must therefore outlive the engine run, which runReceipt ensures by keeping it on its
    // own stack.
    korvex3_receipt_observer observer()
    {
        return {this,
                [](void* user, const korvex3_receipt_step* step) {
                    auto& self = *static_cast<StepPrinter*>(user);
                    // Only a follow step gets words here, telling the user the close is not
                    // resent; every other step passes silently, and 0 is what goes back to the
                    // engine.
                    if (step->step == KORVEX3_STEP_FOLLOW)
                        self.console.err << "close-doc went out as task " << step->task
                                         << "; it is not sent again: asking the register about task " << step->task
                                         << '\n';
                    return 0;
                },
                [](void* user, const korvex3_receipt_step* step) { static_cast<StepPrinter*>(user)->print(*step); }};
    }

    void print(const korvex3_receipt_step& step)
    {
        // A task id of 0 is treated as none, so no "(task …)" suffix is added.
        const std::string task = step.task != 0 ? " (task " + std::to_string(step.task) + ")" : "";
        console.err << label(step) << ": ";
        // The step's text is read as the register's verdict only when the exchange itself
        // succeeded.
        const auto verdict = step.result == korvex3::kOk ? korvex3_calls::verdictOf(step.text) : std::nullopt;
        // There are three cases. A failed exchange, or text with no readable verdict, prints the
        // result line. A nonzero response prints the refusal. Response 0 prints "ok".
        if (step.result != korvex3::kOk || !verdict)
            console.err << resultLine(step.result, connection.where, step.text ? std::optional<std::string>(step.text)
                                                                                : std::nullopt)
                        << task << '\n';
        else if (verdict->response != 0)
            printRefusal(console, *verdict);
        else
            console.err << "ok" << task << '\n';
    }
};

ReceiptOutcome fiscalised(Console& console, const nlohmann::json& outcome)
{
    // Each of the four keys is copied as found, or as JSON null when the outcome lacks it, so the
    // summary always carries all four.
    nlohmann::json summary = {{"fiscalised", true}, {"task_id", outcome.value("task_id", nlohmann::json())}};
    for (const char* key : {"fd_number", "fd_date", "fd_sign"})
        summary[key] = outcome.value(key, nlohmann::json());
    // dump() keeps the JSON form, so a missing number prints as null and a string sign keeps its
    // quotes.
    console.err << "receipt fiscalised: fiscal document " << summary["fd_number"].dump() << " of "
                << localDate(summary["fd_date"]) << ", fiscal sign " << summary["fd_sign"].dump()
                << (outcome.value("proved_from_drive", false) ? " (proved from the fiscal drive)" : "") << '\n';
    return {kExitSuccess, summary};
}

ReceiptOutcome failed(Console& console, const nlohmann::json& outcome)
{
    // step and index come from the outcome; with neither present the label is empty and the index
    // defaults to 0.
    const std::string step = label(outcome.value("step", std::string()), outcome.value("index", 0));
    nlohmann::json summary = {{"fiscalised", false}, {"step", step}, {"result", outcome.value("result", 0)}};
    // These members are copied only when present, so the summary leaves them out rather than
    // setting them to null.
    for (const char* key : {"task_id", "response", "extended"})
        if (outcome.contains(key))
            summary[key] = outcome[key];
    summary["cancelled"] = outcome.value("cancelled", false);
    console.err << "receipt not fiscalised: step " << step << " failed ("
                << outcome.value("words", std::string()) << ")"
                << (summary["cancelled"].get<bool>() ? "; the document was cancelled"
                                                     : "; if a document is still open, cancel it with `korvex3 cancel-doc`")
                << '\n';
    // The exit status depends on the result code and on whether the register answered with a
    // response at all.
    return {exitStatusOf(summary["result"].get<int>(), outcome.contains("response")), summary};
}

ReceiptOutcome unknown(Console& console, const nlohmann::json& outcome)
{
    // task_id is kept as raw JSON, so the suggested query command shows it exactly as the engine
    // gave it, or null when it is missing.
    const nlohmann::json task = outcome.value("task_id", nlohmann::json());
    console.err << "what became of the receipt is unknown: " << outcome.value("why", std::string())
                << ". Do not close it again; ask with `korvex3 query " << task.dump() << "`\n";
    // fiscalised is null, not false, because neither success nor failure is known; the exit status
    // says the same.
    nlohmann::json summary = {{"fiscalised", nullptr}, {"task_id", task}};
    if (outcome.contains("evidence"))
        summary["evidence"] = outcome["evidence"];
    return {kExitOutcomeUnknown, summary};
}

}  // namespace

ReceiptOutcome runReceipt(Console& console, const Connection& connection, const std::string& document)
{
    // printer stays on this frame for the whole engine call, because the observer holds only a
    // pointer to it.
    StepPrinter printer{console, connection};
    const korvex3_receipt_observer observer = printer.observer();
    const char* out = nullptr;
    const int result = korvex3_receipt_run(connection.handle, connection.timeout, document.c_str(),
                                           kFollowDeadlineMs, &observer, out);
    // A failing return means there is no outcome to read; out, when set, only adds text to the
    // result line.
    if (result != korvex3::kOk) {
        const std::optional<std::string> text = out ? std::optional<std::string>(out) : std::nullopt;
        console.err << "receipt: " << resultLine(result, connection.where, text) << '\n';
        return {exitStatusOf(result, false), {{"fiscalised", false}, {"result", result}}};
    }
    const nlohmann::json outcome = korvex3_calls::parsedText(out);
    // Text that does not parse, or is not an object, gives an empty kind and so falls through to
    // unknown, never to fiscalised.
    const std::string kind = outcome.is_object() ? outcome.value("outcome", std::string()) : std::string();
    if (kind == "fiscalised")
        return fiscalised(console, outcome);
    if (kind == "failed")
        return failed(console, outcome);
    return unknown(console, outcome);
}

int receiptCommand(Console& console, const Connection& connection, const std::string& document, bool compact)
{
    const ReceiptOutcome outcome = runReceipt(console, connection, document);
    // The summary goes to standard output even when the run failed, so a caller always gets one
    // JSON object.
    printText(console.out, outcome.summary.dump(), compact);
    return outcome.exitStatus;
}

}  // namespace korvex3_cli
