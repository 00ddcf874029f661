/*
 * Turns the program's words into Arguments: the options, the faults and whether help was asked
 * for. Three words stand alone (--help or -h, --verbose, --unregistered); every other word takes
 * the next word as its value. Values are checked by serialText and numberIn, and faults by
 * parseFault. The first refusal ends parsing, with `error` set and no Arguments returned. kUsage
 * is the text describing the same options.
 */
#include "sim/cli/arguments.h"

#include <algorithm>
#include <charconv>

#include "sim/faults/fault_text.h"

namespace korvex::sim {

// Of the defaults this text names, only the port's 8080 is set in parseArguments.
const char* const kUsage =
    "usage: korvex3-sim [--host 127.0.0.1] [--port 8080] [--state FILE] [--verbose]\n"
    "                   [--serial S] [--fd-serial S]\n"
    "                   [--task-delay MS] [--import-piece BYTES] [--idle-timeout MS] [--unregistered]\n"
    "                   [--fault FAULT]... [--replay FILE]\n"
    "\n"
    "A simulated Korvex register. It listens on the loopback address unless --host names another.\n"
    "  --state FILE        keep the fiscal drive, the shift and the goods in FILE across restarts\n"
    "  --serial S          the register's serial number (1 to 32 ASCII letters and digits)\n"
    "  --fd-serial S       its fiscal drive's; both are kept in a new state file, and a state file\n"
    "                      holding other ones is refused\n"
    "  --verbose           print one line per request and per reply\n"
    "  --task-delay MS     how long a task reports \"not finished\" (default 20)\n"
    "  --import-piece N    document bytes per import reply (default 256)\n"
    "  --idle-timeout MS   close a connection that sends nothing for this long (default 10000)\n"
    "  --unregistered      start as a register that must be registered first\n"
    "  --replay FILE       answer with the replies recorded in the pcapng trace FILE (korvex3 --trace,\n"
    "                      KORVEX3_TRACE, korvex3d --trace-dir), matched in order by command; each\n"
    "                      request that differs from the recorded one is reported on standard error\n"
    "  --fault FAULT        misbehave; FAULT is KIND[:ARG[:ARG]][@COUNT], COUNT a number or *:\n"
    "                      delay:MS  split:PIECES:MS (PIECES 0: byte by byte)  bad-crc  bad-magic\n"
    "                      silent  close  close-mid  overlong  endless-more  endless-status\n";

namespace {

bool serialText(const std::string& text)
{
    // Letters and digits are tested by explicit ASCII ranges, so any byte outside them is refused,
    // including non-ASCII UTF-8. "AB12" passes; "", "A-1" and a 33-character text fail.
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

bool numberIn(const std::string& text, long low, long high, long& value)
{
    // The whole text must be the number. "80x" fails because `end` stops at 'x', and "+5" fails
    // because from_chars takes no plus sign. "-1" parses but falls below a low of 0. `value` may
    // be written even when the result is false, so callers use it only on true.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

}  // namespace

std::optional<Arguments> parseArguments(const std::vector<std::string>& words, std::string& error)
{
    Arguments arguments;
    Options& options = arguments.options;
    // The port is set before the loop, so a later --port overrides it. A repeated option keeps its
    // last value, while each --fault adds another fault.
    options.port = 8080;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "-h") {
            arguments.help = true;
            continue;
        }
        if (word == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (word == "--unregistered") {
            options.registered = false;
            continue;
        }
        // Reached only by words that need a value. An unknown word, or a valued option given last
        // ("--port" alone), is refused here.
        if (i + 1 >= words.size()) {
            error = "unknown option or missing value: " + word;
            return std::nullopt;
        }
        // The pre-increment consumes the value so the loop skips it. Any word is taken as the
        // value, so "--host --verbose" sets the host to "--verbose".
        const std::string& value = words[++i];
        long number = 0;
        if (word == "--host") {
            options.host = value;
        } else if (word == "--state") {
            options.stateFile = value;
        } else if (word == "--replay") {
            options.replay = value;
        } else if (word == "--serial" && serialText(value)) {
            options.serial = value;
        } else if (word == "--fd-serial" && serialText(value)) {
            options.fdSerial = value;
        } else if (word == "--port" && numberIn(value, 0, 65535, number)) {
            // The cast cannot wrap because numberIn has held the value to 0..65535. Port 0 is
            // accepted.
            options.port = std::uint16_t(number);
        } else if (word == "--task-delay" && numberIn(value, 0, 86'400'000, number)) {
            options.settings.taskDelay = std::chrono::milliseconds(number);
        } else if (word == "--import-piece" && numberIn(value, 1, 60000, number)) {
            options.settings.importPieceSize = int(number);
        } else if (word == "--idle-timeout" && numberIn(value, 1, 86'400'000, number)) {
            options.idleTimeout = std::chrono::milliseconds(number);
        } else if (word == "--fault") {
            const std::optional<Fault> fault = parseFault(value, error);
            // parseFault has already written the reason into `error`, so it is returned unchanged.
            if (!fault)
                return std::nullopt;
            arguments.faults.push_back(*fault);
        } else {
            error = "unknown option or bad value: " + word + " " + value;
            return std::nullopt;
        }
    }
    // --help does not stop the loop, so a bad option after it is still refused.
    return arguments;
}

}  // namespace korvex::sim
