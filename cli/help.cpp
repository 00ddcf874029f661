/*
 * Writes the tool's help text. printToolHelp gives the whole page: usage, options, input rules,
 * then every library subcommand with its exported function and every tool command with its
 * summary, ending with the exit statuses. printCommandHelp searches the library's subcommand table
 * first and toolCommands only after that, returning false when neither holds the name. The small
 * helpers in the unnamed namespace shape the pieces of a single command's page.
 */
#include "help.h"

#include <iomanip>

#include "arguments.h"
#include "calls/command_table.h"
#include "exit_status.h"
#include "input.h"
#include "receipt_file_help.h"

namespace korvex3_cli {

namespace {

constexpr const char* kUsage =
    "usage: korvex3 [--address HOST[:PORT]] [--timeout MS] [--compact] [--log] [--sim]\n"
    "               [--trace FILE [--trace-mask]] COMMAND [JSON | @FILE | -]\n";

// The commands of the tool itself, beside the library's functions.
struct ToolCommand {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    std::string_view details;
};

// An entry with empty details shows its summary on its own page instead, as "help" does. The
// receipt details end in "The file:" because printCommandHelp follows them with kReceiptFileHelp.
const ToolCommand toolCommands[] = {
    {"receipt", "receipt FILE", "a whole receipt from one JSON file, followed until it is fiscalised",
     "Runs open-doc, the items, the texts and close-doc, then follows the closing task with the status\n"
     "query until the register has fiscalised the receipt, and prints its fiscal document number, date\n"
     "and fiscal sign. On any refusal the open document is cancelled and the failed step named.\n"
     "A closing whose request went out but whose reply was lost is never sent again: the register is\n"
     "asked about its task and the tool says what became of the receipt (exit status 3 when the\n"
     "register cannot tell). Standard output gets {\"fiscalised\": true, \"fd_number\", \"fd_date\",\n"
     "\"fd_sign\", \"task_id\"}, or the failed step.\n"
     "The register must be in the emulation mode with a shift open (enter, open-shift); the\n"
     "simulated register of --sim starts so. Amounts are in 1/10000 rouble (150.00 = 1500000),\n"
     "quantities in 1/10000 of a piece, kg, l... (1 piece = 10000).\n"
     "The file:"},
    {"trace", "trace show FILE", "a protocol trace (--trace, KORVEX3_TRACE, korvex3d) as a transcript",
     "Prints each frame of the pcapng FILE: its time, handle, direction, addresses and command, then\n"
     "its fields as key: value (nested blocks indented, texts from their code page, dates also as\n"
     "dates) and, for a reply, the register's response and extended codes in words. A frame that is\n"
     "not whole (a bad CRC, a wrong magic, cut short) is shown in hex with the reason.\n"
     "Captures of the register's port taken by tcpdump or Wireshark (pcapng) are read the same way."},
    {"demo", "demo", "a guided tour of a whole day against the simulator (or --address)",
     "Each step is printed as the command you would type, then its result. Without --address the\n"
     "register is simulated inside this process, so nothing else is needed."},
    {"help", "help [COMMAND]", "this text, or the help of one command (also: COMMAND --help)", ""},
};

// Every line of `text` is prefixed by four spaces. A trailing newline adds no blank line, because
// the remaining view is empty after it; for example, "a\nb\n" prints two lines.
void indented(std::ostream& out, std::string_view text)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        out << "    " << text.substr(0, end) << '\n';
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

// "doc_kind; one of user_id, user_name, user_inn"
std::string requiredWords(const korvex3_calls::Subcommand& command)
{
    std::string words;
    // Each group is one requirement: a single key must be present, while a group of several names
    // is satisfied by any one of them. Groups are joined by "; ".
    for (const auto& group : korvex3_calls::requiredGroups(command)) {
        words += words.empty() ? "" : "; ";
        words += group.size() > 1 ? "one of " : "";
        for (std::size_t i = 0; i < group.size(); ++i)
            words += (i ? ", " : "") + std::string(group[i]);
    }
    return words;
}

// The argument as a shell takes it: JSON in single quotes (no example holds one).
std::string quoted(std::string_view argument)
{
    // Only text that starts with '{' is quoted. An empty example, or a plain argument such as a
    // task id, is printed unchanged.
    return argument.empty() || argument.front() != '{' ? std::string(argument) : "'" + std::string(argument) + "'";
}

std::string_view argumentWords(const korvex3_calls::Subcommand& command)
{
    // The switch covers every Argument value, and the final return covers Argument::None, which
    // takes no argument.
    switch (korvex3_calls::argumentOf(command)) {
    case korvex3_calls::Argument::Json: return " [JSON | @FILE | -]";
    case korvex3_calls::Argument::Task: return " TASK";
    case korvex3_calls::Argument::None: break;
    }
    return "";
}

}  // namespace

void printToolHelp(std::ostream& out)
{
    out << "korvex3: drive a Korvex fiscal register from the shell through libkorvex3\n\n"
        << kUsage << "\n"
        << "options:\n"
        << "  --address HOST[:PORT]  the register; default " << kDefaultAddress
        << ", port 8080 when not named, IPv6 in brackets\n"
        << "  --timeout MS           how long each reply may take, 0 to 65535; default " << kDefaultTimeoutMs << "\n"
        << "  --compact              print the result text exactly as the library returns it\n"
        << "  --log                  raise the library's log to debug, echo its records here, say where its file is\n"
        << "  --sim                  run against a simulated register inside this process, made ready for\n"
        << "                         the command first (in the emulation mode, a shift open; a document\n"
        << "                         open for the commands that work inside one)\n"
        << "  --trace FILE           write every frame sent and received into FILE (pcapng, for Wireshark,\n"
        << "                         tshark and `korvex3 trace show`); appended to, created with mode 0600\n"
        << "  --trace-mask           in the trace, the buyer's phone or e-mail, name and taxpayer number as *\n\n"
        << "The JSON argument is the text itself, @FILE for a file's content, or - for standard input;\n"
        << "it is checked to be JSON before anything is sent. Without one the library gets an empty text.\n"
        << "A file or standard input over " << kMaxInputBytes << " bytes is refused (exit status 2): one request\n"
        << "travels in one frame of at most 65535 bytes, so no request comes near that size.\n"
        << "Amounts are integers in 1/10000 rouble (150.00 = 1500000), quantities in 1/10000 of a\n"
        << "piece, kg, l... (1 piece = 10000); dates in seconds since 1970-01-01 00:00 UTC.\n\n"
        << "commands (exported function they call):\n";
    // setw(20) with std::left lines the exported names up in one column. A command name of 20
    // characters or more pushes its text to the right.
    for (const korvex3_calls::Subcommand& command : korvex3_calls::subcommands())
        out << "  " << std::left << std::setw(20) << command.name << command.exported << '\n';
    out << "tool commands:\n";
    for (const ToolCommand& command : toolCommands)
        out << "  " << std::left << std::setw(20) << command.synopsis << command.summary << '\n';
    out << "\nOutput: the result text as indented JSON on standard output; on standard error the result\n"
        << "code in words, the task id where there is one, and the register's refusal when its response\n"
        << "is not 0. `korvex3 help COMMAND` tells what a command sends and which keys it takes.\n\n"
        << "exit status:\n"
        << kExitStatusHelp;
}

bool printCommandHelp(std::ostream& out, std::string_view name)
{
    if (const korvex3_calls::Subcommand* command = korvex3_calls::findSubcommand(name)) {
        out << "korvex3 " << command->name << argumentWords(*command) << "\n\n";
        indented(out, command->summary);
        out << "\n  calls " << command->exported << " (" << korvex3_calls::kindOf(*command) << ")\n";
        if (!command->keys.empty()) {
            out << "  JSON keys:\n";
            indented(out, command->keys);
        }
        // Printed only when the command declares required keys, so commands without any get no
        // empty "required" line.
        if (!command->required.empty())
            out << "  required (refused without): " << requiredWords(*command) << '\n';
        out << "  example (against the simulator; --address HOST[:PORT] in place of --sim for a register):\n"
            << "    korvex3 --sim " << command->name;
        if (!command->example.empty())
            out << ' ' << quoted(command->example);
        out << '\n';
        return true;
    }
    for (const ToolCommand& command : toolCommands) {
        if (command.name != name)
            continue;
        out << "korvex3 " << command.synopsis << "\n\n";
        // Tool commands with empty details, such as "help", fall back to their summary here.
        indented(out, command.details.empty() ? command.summary : command.details);
        if (command.name == "receipt")
            out << kReceiptFileHelp << "  example (against the simulator):\n    echo '" << kExampleReceipt
                << "' > receipt.json\n    korvex3 --sim receipt receipt.json\n";
        return true;
    }
    // Reached only when neither the library table nor toolCommands holds `name`.
    return false;
}

}  // namespace korvex3_cli
