/*
 * Turns the result of one library call into the tool's printed output and its exit status. report
 * prints any result text through printText and uses the register's verdict to decide whether the
 * call was refused. It then writes either a plain success line or resultLine's code and words,
 * followed by the task id and any refusal. wordsFor gives the transport codes words that name the
 * address and timeout taken from Where.
 */
#include "report.h"

#include "connection_failure.h"
#include "exit_status.h"
#include "korvex3/korvex3.h"
#include "calls/verdict.h"

namespace korvex3_cli {

namespace {

// Codes about the network name the address, and kNoReply also names the timeout; kInvalidFields
// reads the refused keys from the text; every other code gets the library's own description.
std::string wordsFor(int code, const Where& where, const std::optional<std::string>& text)
{
    switch (code) {
    case korvex3::kNoConnection:
        return noConnectionWords(where.address);
    case korvex3::kNotSent:
        return "the request to " + where.address + " was not written in full";
    case korvex3::kNoReply:
        return "no reply from " + where.address + " within " + std::to_string(where.timeout) + " ms";
    case korvex3::kBadCrc:
    case korvex3::kBadMagic:
        return std::string(korvex3::describe(code)) + " (reply from " + where.address + ")";
    case korvex3::kInvalidFields: {
        const std::string keys = listedKeys(text);
        return keys.empty() ? "input fields refused (this command does not name them; see its --help)"
                            : "input fields refused: " + keys;
    }
    case korvex3::kInvalidAddress:
        return "invalid address " + where.address;
    default:
        return korvex3::describe(code);
    }
}

}  // namespace

// "a, b" for the error list ["a","b"]; empty when the text is not one.
std::string listedKeys(const std::optional<std::string>& text)
{
    if (!text)
        return {};
    // Unparsable text and any JSON that is not an array both give the empty string.
    const nlohmann::json list = korvex3_calls::parsedText(*text);
    if (!list.is_array())
        return {};
    std::string keys;
    for (const auto& key : list) {
        if (!keys.empty())
            keys += ", ";
        // Entries that are not strings are shown in JSON form, so ["a", 3] gives "a, 3".
        keys += key.is_string() ? key.get<std::string>() : key.dump();
    }
    return keys;
}

std::string resultLine(int code, const Where& where, const std::optional<std::string>& text)
{
    return std::to_string(code) + ": " + wordsFor(code, where, text);
}

void printText(std::ostream& out, const std::string& text, bool compact)
{
    // In compact mode the text is not parsed at all and is printed exactly as given.
    const nlohmann::json parsed = compact ? nlohmann::json() : korvex3_calls::parsedText(text);
    if (compact || parsed.is_discarded())
        out << text << '\n';
    else
        out << parsed.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void printRefusal(Console& console, const korvex3_calls::Verdict& verdict)
{
    const char* on = console.highlight ? "\033[1;31m" : "";
    const char* off = console.highlight ? "\033[0m" : "";
    // A task that is still running is reported with the same numbers as a refusal, but in
    // different words.
    const char* words = verdict.running() ? "register: the task is still running" : "register refused";
    console.err << on << words << ": response " << verdict.response << ", extended " << verdict.extended << " ("
                << korvex3_describe_response(korvex3_u32(verdict.response), korvex3_u32(verdict.extended)) << ')'
                << off << '\n';
}

int report(Console& console, const korvex3_calls::Outcome& outcome, const Where& where, bool compact)
{
    if (outcome.text)
        printText(console.out, *outcome.text, compact);
    const auto verdict = korvex3_calls::verdictOf(outcome);
    // A call counts as refused only when a verdict exists and its response is nonzero; a verdict
    // with response 0 is success.
    const bool refused = verdict && verdict->response != 0;
    // Result 0 says only that the exchange worked; the register's own answer follows.
    console.err << (refused ? "0: exchange succeeded" : resultLine(outcome.code, where, outcome.text)) << '\n';
    if (outcome.taskId) {
        console.err << "task id: " << *outcome.taskId;
        if (*outcome.taskId == 0)
            console.err << " (no whole request went out)";
        console.err << '\n';
    }
    if (refused)
        printRefusal(console, *verdict);
    // The refused flag lets a refusal after a successful exchange map to its own exit status
    // instead of success.
    return exitStatusOf(outcome.code, refused);
}

}  // namespace korvex3_cli
