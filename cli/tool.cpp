/*
 * Dispatches the tool's command line. runTool parses the arguments, handles help, receipt, demo
 * and trace show itself, and looks up every other name in the subcommand table. For each command
 * the arguments and input are checked before a Session is opened, so a usage error never reaches
 * the register. usageError prints the error with a pointer to --help and returns kExitUsage.
 */
#include "tool.h"

#include "demo.h"
#include "exit_status.h"
#include "help.h"
#include "input.h"
#include "receipt_runner.h"
#include "report.h"
#include "run_command.h"
#include "session.h"
#include "trace_show.h"

namespace korvex3_cli {

namespace {

int usageError(Console& console, const std::string& error)
{
    console.err << "korvex3: " << error << "\n(korvex3 --help lists the commands and options)\n";
    return kExitUsage;
}

int help(Console& console, const std::vector<std::string>& names)
{
    if (names.empty()) {
        printToolHelp(console.out);
        return kExitSuccess;
    }
    // Only the first name is used; an unknown name is a usage error rather than an empty help
    // page.
    return printCommandHelp(console.out, names[0]) ? kExitSuccess
                                                    : usageError(console, "no command " + names[0]);
}

int receipt(Console& console, const Options& options)
{
    if (options.rest.size() != 1)
        return usageError(console, "receipt needs one FILE");
    const Input input = readJsonFile(options.rest[0]);
    if (!input.text)
        return usageError(console, input.error);
    const char* refused = nullptr;
    // The library checks the document before any connection is made, and its text lists the
    // members it refused.
    if (korvex3_check_receipt(input.text->c_str(), refused) != korvex3::kOk)
        return usageError(console, options.rest[0] + " is not a receipt: these members are missing or wrong: " +
                                       listedKeys(std::string(refused)));
    Session session;
    // open returns a value only on failure; nullopt goes on to run the receipt on the open
    // connection.
    if (const auto failed = session.open(console, options, options.sim, simStartFor("receipt")))
        return *failed;
    return receiptCommand(console, session.connection(), *input.text, options.compact);
}

int demo(Console& console, const Options& options)
{
    if (!options.rest.empty())
        return usageError(console, "demo takes no argument");
    Session session;
    // The demo runs against the simulator whenever no address was given, whatever --sim says.
    if (const auto failed = session.open(console, options, !options.addressGiven, simStartFor("demo")))
        return *failed;
    return runDemo(console, session.connection(), options.compact);
}

}  // namespace

int runTool(const std::vector<std::string>& arguments, Console& console, std::istream& in)
{
    const Parsed parsed = parseArguments(arguments);
    if (!parsed.options)
        return usageError(console, parsed.error);
    const Options& options = *parsed.options;
    if (options.help)
        return help(console, options.command.empty() ? std::vector<std::string>{} : std::vector{options.command});
    if (options.command.empty())
        return usageError(console, "no command given");
    if (options.command == "help")
        return help(console, options.rest);
    if (options.command == "receipt")
        return receipt(console, options);
    if (options.command == "demo")
        return demo(console, options);
    if (options.command == "trace") {
        if (options.rest.size() != 2 || options.rest[0] != "show")
            return usageError(console, "trace needs: show FILE");
        // trace show reads a file only, so it opens no session.
        return showTrace(options.rest[1], console.out, console.err);
    }

    const korvex3_calls::Subcommand* command = korvex3_calls::findSubcommand(options.command);
    if (!command)
        return usageError(console, "no command " + options.command);
    // Arguments are prepared before the session, including reading standard input for "-", so a
    // bad argument never opens a connection.
    const Prepared prepared = prepareRequest(*command, options.rest, in);
    if (!prepared.request)
        return usageError(console, prepared.error);
    Session session;
    if (const auto failed = session.open(console, options, options.sim, simStartFor(command->name)))
        return *failed;
    return runRequest(console, session.connection(), *command, *prepared.request, options.compact);
}

}  // namespace korvex3_cli
