/*
 * Parses the tool's arguments in two getopt_long passes. The first reads the connection options up
 * to the first plain word, which becomes the command. The second reads the command's own options
 * and words from there on. Options are applied straight into a CommandLine, whose nested requests
 * each command uses. After parsing, help returns at once; otherwise the command must be known and
 * each command option given must be listed for it in kCommandOptions.
 */
#include "command_line.h"

#include <getopt.h>

#include <charconv>
#include <map>

#include "duration.h"
#include "ids.h"
#include "receipts_feed.h"

namespace korvex3_fleet {

const char* const kFleetUsage =
    "usage: korvex3-fleet --server URL... [--user NAME --password-file FILE | --creds FILE]\n"
    "                     [--ca FILE] [--cert FILE --key FILE] [--domain NAME] COMMAND\n"
    "\n"
    "commands:\n"
    "  setup [--replicas N] [--duplicate-window DURATION] [--force]\n"
    "      make the streams and the health bucket (DURATION as 90s, 10m, 2h; default 10m)\n"
    "  registers [--shop S] [--alerts] [--json] [--health-every SECONDS]\n"
    "      every register's health, with its alerts\n"
    "  call SHOP/REGISTER NAME [JSON] [--key K] [--wait SECONDS]\n"
    "  receipt SHOP/REGISTER FILE|- [--key K] [--wait SECONDS]\n"
    "      send a job and wait for its result (default 30 s; 0 sends only)\n"
    "  receipts [--durable NAME] [--follow]\n"
    "      fiscalised receipts as JSON lines, from where that reader stopped\n";

namespace {

// Codes start at 1000 so none can equal a character getopt_long returns, such as '?' or ':'.
enum Option {
    kServer = 1000, kUser, kPasswordFile, kCreds, kCa, kCert, kKeyFile, kDomain, kHelp,
    kReplicas, kDuplicateWindow, kForce, kShop, kAlerts, kJson, kHealthEvery, kJobKey, kWait, kDurable, kFollow,
    kListen, kTokenFile
};

// Before the command: the connection's. "--key" there is the client certificate's key file.
const option kHubOptions[] = {
    {"server", required_argument, nullptr, kServer},
    {"user", required_argument, nullptr, kUser},
    {"password-file", required_argument, nullptr, kPasswordFile},
    {"creds", required_argument, nullptr, kCreds},
    {"ca", required_argument, nullptr, kCa},
    {"cert", required_argument, nullptr, kCert},
    {"key", required_argument, nullptr, kKeyFile},
    {"domain", required_argument, nullptr, kDomain},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// After the command: the command's. "--key" there is the job's key.
const option kJobOptions[] = {
    {"replicas", required_argument, nullptr, kReplicas},
    {"duplicate-window", required_argument, nullptr, kDuplicateWindow},
    {"force", no_argument, nullptr, kForce},
    {"shop", required_argument, nullptr, kShop},
    {"alerts", no_argument, nullptr, kAlerts},
    {"json", no_argument, nullptr, kJson},
    {"health-every", required_argument, nullptr, kHealthEvery},
    {"key", required_argument, nullptr, kJobKey},
    {"wait", required_argument, nullptr, kWait},
    {"durable", required_argument, nullptr, kDurable},
    {"follow", no_argument, nullptr, kFollow},
    {"listen", required_argument, nullptr, kListen},
    {"token-file", required_argument, nullptr, kTokenFile},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// The options each command takes, beside the connection's.
const std::map<std::string, std::set<std::string>> kCommandOptions = {
    {"setup", {"replicas", "duplicate-window", "force"}},
    {"registers", {"shop", "alerts", "json", "health-every"}},
    {"call", {"key", "wait"}},
    {"receipt", {"key", "wait"}},
    {"receipts", {"durable", "follow"}},
    {"serve", {"listen", "token-file", "health-every"}},
};

// The whole text must be a base-10 number within [low, high]: "5" passes, while "5s", " 5", "+5"
// and "" do not; "-1" parses but falls below any low of 0 or more.
std::optional<long> numberIn(const char* text, long low, long high)
{
    long value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [stop, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || stop != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// Applies one command option; its problem in words, or empty.
std::string applyCommandOption(int code, const char* value, CommandLine& line)
{
    // A field is set even when its value is rejected, to 0 or the raw text. A non-empty return
    // stops parsing, though, and parseCommandLine then returns nothing, so such a field is not
    // used.
    switch (code) {
    case kReplicas: {
        const auto replicas = numberIn(value, 1, 5);
        line.setup.replicas = int(replicas.value_or(0));
        return replicas ? "" : "--replicas takes 1 to 5";
    }
    case kDuplicateWindow: {
        const auto window = parseDuration(value);
        line.setup.duplicateWindow = window.value_or(std::chrono::seconds(0));
        return window ? "" : "--duplicate-window takes a duration such as 90s, 10m or 2h";
    }
    case kForce: line.setup.force = true; return "";
    case kShop: line.registers.shop = value; return validId(value) ? "" : std::string("--shop takes ") + kIdRule;
    case kAlerts: line.registers.alertsOnly = true; return "";
    case kJson: line.registers.json = true; return "";
    case kHealthEvery: {
        const auto seconds = numberIn(value, 1, 86400);
        line.registers.healthEvery = std::chrono::seconds(seconds.value_or(0));
        // One --health-every fills both the registers and the serve requests, since either command
        // may take it.
        line.serve.healthEvery = line.registers.healthEvery;
        return seconds ? "" : "--health-every takes 1 to 86400 seconds";
    }
    case kJobKey: line.key = value; return validKey(value) ? "" : std::string("--key takes ") + kKeyRule;
    case kWait: {
        const auto seconds = numberIn(value, 0, 86400);
        line.wait = std::chrono::seconds(seconds.value_or(0));
        return seconds ? "" : "--wait takes 0 to 86400 seconds";
    }
    case kDurable: line.durable = value; return validId(value) ? "" : std::string("--durable takes ") + kIdRule;
    case kFollow: line.follow = true; return "";
    // The address and the token file are taken as given; nothing here checks them.
    case kListen: line.serve.listen = value; return "";
    case kTokenFile: line.serve.tokenFile = value; return "";
    default: return "unknown option";
    }
}

// Connection options get no checks here. Each --server adds a server; every other option keeps its
// last value.
void applyHubOption(int code, const char* value, HubSettings& hub)
{
    switch (code) {
    case kServer: hub.servers.push_back(value); break;
    case kUser: hub.user = value; break;
    case kPasswordFile: hub.passwordFile = value; break;
    case kCreds: hub.credsFile = value; break;
    case kCa: hub.caFile = value; break;
    case kCert: hub.certFile = value; break;
    case kKeyFile: hub.keyFile = value; break;
    case kDomain: hub.domain = value; break;
    default: break;
    }
}

// Runs getopt_long over `argv` from `optind` on; false with `error` set on a bad option.
template <typename Apply>
bool readOptions(std::vector<char*>& argv, const char* shortOptions, const option* options, Apply apply,
                 std::string& error)
{
    // getopt's own messages are turned off, and failures are reported through `error` instead.
    opterr = 0;
    for (;;) {
        int index = 0;
        // The count leaves out the trailing null pointer that getopt_long needs at the end of
        // argv.
        const int code = getopt_long(int(argv.size() - 1), argv.data(), shortOptions, options, &index);
        if (code == -1)
            return true;
        // With a leading ':' in the short options, a missing value returns ':' and an unknown
        // option returns '?'. argv[optind - 1] is then taken as the offending word.
        if (code == '?' || code == ':') {
            error = (code == ':' ? "an option lacks its value: " : "unknown option ") + std::string(argv[optind - 1]);
            return false;
        }
        // `name` is the long option's name from the table; the command pass records it to check
        // that it fits the command.
        error = apply(code, options[index].name, optarg);
        if (!error.empty())
            return false;
    }
}

}  // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments, std::string& error)
{
    CommandLine line;
    // The default reader name is set first, so a --durable given later overrides it.
    line.durable = kDefaultReceiptsReader;
    std::vector<std::string> words = arguments;
    // A program name goes in front, since getopt_long starts reading at the second slot.
    words.insert(words.begin(), "korvex3-fleet");
    std::vector<char*> argv;
    // argv points into `words`, which must outlive both passes.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    optind = 0;  // glibc: start over, as a second parse in one process needs
    const auto hubOption = [&line](int code, const char*, const char* value) {
        if (code == kHelp)
            line.help = true;
        else
            applyHubOption(code, value, line.hub);
        return std::string();
    };
    // "+": the first word that is not an option is the command; what follows is the command's.
    if (!readOptions(argv, "+:", kHubOptions, hubOption, error))
        return std::nullopt;
    // When plain words remain, optind points at the first one: for "--user u registers --json" it
    // is 3, and the command is "registers".
    if (optind < int(argv.size() - 1))
        line.command = argv[optind];
    const int commandAt = optind;

    // The second pass starts at the command word, which sits in the first slot that getopt skips.
    // With no command, optind can be at the trailing null, so the start is clamped and the program
    // name is put in front instead.
    std::vector<char*> rest(argv.begin() + std::min<int>(commandAt, int(argv.size() - 1)), argv.end());
    if (line.command.empty())
        rest.insert(rest.begin(), argv[0]);
    optind = 0;
    const auto commandOption = [&line](int code, const char* name, const char* value) {
        if (code == kHelp) {
            line.help = true;
            return std::string();
        }
        line.given.insert(name);
        return applyCommandOption(code, value, line);
    };
    // Without '+', GNU getopt_long by default moves plain words behind the options, so options may
    // follow the words, as in "call s/r ping --wait 5".
    if (!readOptions(rest, ":", kJobOptions, commandOption, error))
        return std::nullopt;
    // After that reordering, the plain words lie from optind to just before the trailing null.
    line.words.assign(rest.begin() + optind, rest.end() - 1);
    // Help skips the command checks, so "--help" works alone or with any command.
    if (line.help)
        return line;
    const auto allowed = kCommandOptions.find(line.command);
    if (allowed == kCommandOptions.end()) {
        error = line.command.empty() ? "no command given" : "unknown command " + line.command;
        return std::nullopt;
    }
    // An option that belongs to another command is refused: "setup --shop x" gives "setup takes no
    // --shop".
    for (const std::string& name : line.given) {
        if (!allowed->second.count(name)) {
            error = line.command + " takes no --" + name;
            return std::nullopt;
        }
    }
    return line;
}

}  // namespace korvex3_fleet
