/*
 * Turns a subcommand's command-line arguments into a library request and then runs it.
 * prepareRequest checks the arguments against the kind the command takes: none, a task id, or JSON
 * text given directly, from a file or from standard input. It returns either a request or the
 * words of a usage error. runRequest prints a note before slow commands, makes the call and hands
 * the outcome to report.
 */
#include "run_command.h"

#include "input.h"
#include "whole_number.h"

namespace korvex3_cli {

namespace {

// A line before the calls that keep the register busy for a while.
const char* noteBefore(std::string_view name)
{
    // Every other command gets nullptr, so runRequest prints no note for it.
    if (name == "register")
        return "registering: opening, each long attribute, completing; every step is followed until the "
               "register has done it (--log shows each exchange)";
    if (name == "import-doc" || name == "import-doc2")
        return "importing: the document comes in pieces (--log shows each one)";
    return nullptr;
}

}  // namespace

Prepared prepareRequest(const korvex3_calls::Subcommand& command, const std::vector<std::string>& arguments, std::istream& in)
{
    const std::string name(command.name);
    // This is checked before the argument kind, so two arguments fail the same way for every
    // command.
    if (arguments.size() > 1)
        return {std::nullopt, name + " takes one argument at most"};
    korvex3_calls::Request request;
    switch (korvex3_calls::argumentOf(command)) {
    case korvex3_calls::Argument::None:
        if (!arguments.empty())
            return {std::nullopt, name + " takes no argument"};
        return {request, {}};
    case korvex3_calls::Argument::Task: {
        // A missing argument and text that is not a whole number within the u32 range both lead to
        // the same error.
        const auto task = arguments.empty() ? std::nullopt : wholeNumber<korvex3_u32>(arguments[0]);
        if (!task)
            return {std::nullopt, name + " needs the task id, a number from 0 to 4294967295"};
        request.task = *task;
        return {request, {}};
    }
    case korvex3_calls::Argument::Json:
        // Only JSON commands fall out of the switch and reach the reading below.
        break;
    }
    if (arguments.empty())
        return {request, {}};  // the empty text: the library's own "no parameters"
    Input input = readJsonArgument(arguments[0], in);
    // A read or parse failure comes back in the input's own words.
    if (!input.text)
        return {std::nullopt, input.error};
    request.json = std::move(*input.text);
    return {request, {}};
}

int runRequest(Console& console, const Connection& connection, const korvex3_calls::Subcommand& command,
               const korvex3_calls::Request& request, bool compact)
{
    if (const char* note = noteBefore(command.name))
        console.err << note << '\n';
    const korvex3_calls::Outcome outcome = korvex3_calls::call(command, connection.handle, connection.timeout, request);
    return report(console, outcome, connection.where, compact);
}

}  // namespace korvex3_cli
