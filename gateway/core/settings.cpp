/*
 * Turns the command line and an optional JSON file into one Settings value. Every named setting,
 * from either source, goes through apply, which assigns it or returns an error text; the empty
 * text means success. Values are applied in the order they are met, so a later scalar overrides an
 * earlier one, while registers, CORS origins and server names accumulate. checkSettings then tests
 * what needs several settings together, and dataFolder resolves where the journal lives.
 */
#include "settings.h"

#include <arpa/inet.h>
#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace korvex3d {

// The JSON keys listed under --config are the same fourteen that configFrom accepts.
const char* const kUsage =
    "usage: korvex3d [--listen HOST:PORT] [--data DIR] (--register ID=HOST:PORT ... | --config FILE | --sim N)\n"
    "                [--token-file FILE] [--cors-origin ORIGIN]... [--server-name NAME]... [--timeout MS]\n"
    "                [--wait MS] [--queue N] [--body-limit BYTES] [--max-connections N]\n"
    "                [--trace-dir DIR [--trace-mask]]\n"
    "       korvex3d --reconcile [--accept] [--data DIR] (--register ID=HOST:PORT ... | --config FILE)\n"
    "\n"
    "Serves fiscal registers over HTTP (see korvex3d(8)).\n"
    "  --listen HOST:PORT     where to listen (default 127.0.0.1:8480); other than loopback needs a token\n"
    "  --data DIR             the journal's folder (default $XDG_DATA_HOME/korvex3d or ~/.local/share/korvex3d)\n"
    "  --register ID=HOST:PORT  a register to serve under ID; may repeat\n"
    "  --config FILE          the settings as JSON: listen, data, registers {ID: HOST:PORT}, sim, token_file,\n"
    "                         cors_origins, server_names, timeout_ms, wait_ms, queue, body_limit,\n"
    "                         max_connections, trace_dir, trace_mask\n"
    "  --sim N                N simulated registers in this process, sim1 ... simN, ready for sales\n"
    "  --token-file FILE      clients send \"Authorization: Bearer TOKEN\", TOKEN the first line of FILE;\n"
    "                         or the environment's KORVEX3D_TOKEN (never on the command line, where\n"
    "                         every user can read it)\n"
    "  --cors-origin ORIGIN   a web origin allowed to call the API from a browser; may repeat\n"
    "  --server-name NAME     a Host name (NAME or NAME:PORT) clients use besides the addresses; may repeat\n"
    "  --timeout MS           reply time-out of each call to a register (default 5000)\n"
    "  --wait MS              how long a receipt post waits for the outcome before 202 (default 10000)\n"
    "  --queue N              jobs a register's queue holds (default 64)\n"
    "  --body-limit BYTES     largest request body (default 262144)\n"
    "  --max-connections N    HTTP connections open at once (default 4096); more are refused at once\n"
    "  --trace-dir DIR        every frame to and from each register into DIR/ID-YYYY-MM-DD.pcapng, a new\n"
    "                         file each day, mode 0600 (read with Wireshark or `korvex3 trace show`)\n"
    "  --trace-mask           in the traces, the buyer's phone or e-mail, name and taxpayer number as *\n"
    "  --reconcile            no HTTP: list, per register, the sale documents on its fiscal drive that the\n"
    "                         journal does not know; exit status 0 when there are none, 1 otherwise\n"
    "  --accept               with --reconcile: record each register's last document as known, so that\n"
    "                         its receipts run again (after an operator has checked those documents)\n"
    "\n"
    "In a fleet of shops (see docs/fleet.md): --fleet URL (repeats), --shop ID, --fleet-user NAME,\n"
    "--fleet-password-file FILE, --fleet-creds FILE, --fleet-ca FILE, --fleet-cert FILE, --fleet-key FILE,\n"
    "--fleet-domain NAME, --health-every SECONDS (default 60).\n";

namespace {

bool number(const std::string& text, long low, long high, long& value)
{
    // from_chars parses base 10 and takes no leading spaces or '+'. The whole text must be
    // consumed and the bounds are inclusive, so "80x", "" and " 80" all fail.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

std::string listenFrom(const std::string& text, Settings& s)
{
    // The last colon is taken, so "[::1]:8480" splits into "[::1]" and "8480"; port 0 is accepted.
    const auto colon = text.rfind(':');
    long port = 0;
    if (colon == std::string::npos || !number(text.substr(colon + 1), 0, 65535, port))
        return "--listen takes HOST:PORT, not " + text;
    std::string host = text.substr(0, colon);
    // The brackets of an IPv6 host are removed, which leaves "::1" for isLoopback and the
    // listener.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty())
        return "--listen names no host: " + text;
    s.listenHost = host;
    s.listenPort = int(port);
    return {};
}

std::string registerFrom(const std::string& id, const std::string& address, Settings& s)
{
    if (!validRegisterId(id))
        return "a register id is 1 to 64 letters, digits, '-', '_' or '.': " + id;
    if (address.empty())
        return "register " + id + " has no address";
    // Registers from the command line and from a config file land in the same list, so a duplicate
    // is caught across both.
    if (std::any_of(s.registers.begin(), s.registers.end(), [&](const auto& r) { return r.id == id; }))
        return "register " + id + " is named twice";
    s.registers.push_back({id, address});
    return {};
}

// A token as an editor or `echo` leaves it: the line end (CRLF too) and spaces around it are not part of it.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // "  abc\r\n" gives "abc"; text of only blanks gives the empty string.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string tokenFrom(const std::string& path, Settings& s)
{
    std::ifstream file(path);
    std::string line;
    // Only the first line counts. The assignment inside the condition stores the trimmed line, and
    // an empty result is reported as no token.
    if (!file || !std::getline(file, line) || (s.token = trimmed(line)).empty())
        return "no token in " + path;
    return {};
}

// One setting by its name, from the command line or the config file.
std::string apply(const std::string& name, const std::string& value, Settings& s)
{
    // One number is shared by every numeric branch. When number() rejects a value, its branch is
    // skipped and the chain ends at the final "bad value" error: "--queue 0" fails that way.
    long n = 0;
    if (name == "listen")
        return listenFrom(value, s);
    if (name == "data")
        s.dataDir = value;
    else if (name == "register") {
        const auto equals = value.find('=');
        if (equals == std::string::npos)
            return "--register takes ID=HOST:PORT, not " + value;
        return registerFrom(value.substr(0, equals), value.substr(equals + 1), s);
    } else if (name == "sim" && number(value, 1, 16, n))
        s.simulated = int(n);
    else if (name == "token")
        return "--token would show the token to every user of this machine in the process list; put it in a "
               "file for --token-file, or in the environment's KORVEX3D_TOKEN";
    else if (name == "token-file")
        return tokenFrom(value, s);
    else if (name == "cors-origin")
        s.corsOrigins.push_back(value);
    else if (name == "server-name" && !value.empty()) {
        // Server names are lower-cased here so that later Host comparisons can match them without
        // regard to case; an empty name falls through to "bad value".
        std::string lower = value;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        s.serverNames.push_back(lower);
    } else if (name == "max-connections" && number(value, 16, 1000000, n))
        s.connections = std::size_t(n);
    else if (name == "timeout" && number(value, 1, 65535, n))
        s.timeout = korvex3_u16(n);
    else if (name == "wait" && number(value, 0, 600000, n))
        s.wait = std::chrono::milliseconds(n);
    else if (name == "queue" && number(value, 1, 100000, n))
        s.queue = std::size_t(n);
    else if (name == "body-limit" && number(value, 1024, 64L * 1024 * 1024, n))
        s.bodyLimit = std::size_t(n);
    else if (name == "trace-dir" && !value.empty())
        s.trace.dir = value;
    else if (name == "trace-mask" && (value == "true" || value == "false"))
        s.trace.mask = value == "true";
    else if (name == "reconcile" || name == "accept")
        (name == "reconcile" ? s.reconcile : s.accept) = true;
    else
        return "bad value for --" + name + ": " + value;
    return {};
}

std::string configFrom(const std::string& path, Settings& s)
{
    std::ifstream file(path);
    if (!file)
        return "cannot read " + path;
    std::stringstream text;
    text << file.rdbuf();
    // Parsing without exceptions gives a discarded value on bad JSON, which is not an object and
    // fails the check below.
    const nlohmann::json config = nlohmann::json::parse(text.str(), nullptr, false);
    if (!config.is_object())
        return path + " is not a JSON object";
    // Numbers and texts alike go through the same checks as on the command line.
    const std::pair<const char*, const char*> names[] = {
        {"listen", "listen"},   {"data", "data"},         {"sim", "sim"},         {"token_file", "token-file"},
        {"timeout_ms", "timeout"}, {"wait_ms", "wait"},   {"queue", "queue"},     {"body_limit", "body-limit"},
        {"max_connections", "max-connections"}, {"trace_dir", "trace-dir"}, {"trace_mask", "trace-mask"}};
    for (const auto& [member, name] : names) {
        const auto found = config.find(member);
        if (found == config.end())
            continue;
        // Non-text values are dumped as JSON text, so 5000 becomes "5000" and true becomes "true".
        // The string "5000" works as well, while 5000.5 fails number().
        const std::string value = found->is_string() ? found->get<std::string>() : found->dump();
        if (std::string error = apply(name, value, s); !error.empty())
            return path + ": " + error;
    }
    if (const auto registers = config.find("registers"); registers != config.end()) {
        if (!registers->is_object())
            return path + ": \"registers\" maps ids to HOST:PORT";
        // Config registers pass the same id, address and duplicate checks as --register.
        for (const auto& [id, address] : registers->items()) {
            if (!address.is_string())
                return path + ": the address of register " + id + " is not a text";
            if (std::string error = registerFrom(id, address.get<std::string>(), s); !error.empty())
                return path + ": " + error;
        }
    }
    for (const auto& [member, name] : {std::pair{"cors_origins", "cors-origin"}, std::pair{"server_names", "server-name"}}) {
        const auto list = config.find(member);
        if (list == config.end())
            continue;
        if (!list->is_array())
            return path + ": \"" + member + "\" is a list of texts";
        // Items that are not texts are skipped without error; texts go through apply like repeated
        // flags.
        for (const auto& item : *list)
            if (item.is_string())
                if (std::string error = apply(name, item.get<std::string>(), s); !error.empty())
                    return path + ": " + error;
    }
    // Unknown keys are reported only after every known one has been applied. "config", "token",
    // "reconcile" and "accept" are not among them, so a file cannot nest another or carry those.
    for (const auto& [member, value] : config.items()) {
        (void)value;
        static const char* const known[] = {"listen",     "data",         "sim",          "token_file",
                                            "timeout_ms", "wait_ms",      "queue",        "body_limit",
                                            "registers",  "cors_origins", "server_names", "max_connections",
                                            "trace_dir",  "trace_mask"};
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return member == k; }))
            return path + ": unknown setting \"" + member + "\"";
    }
    return {};
}

}  // namespace

bool validRegisterId(const std::string& id)
{
    // The length is 1 to 64. isalnum takes the byte as unsigned char and follows the current
    // locale.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

bool isLoopback(const std::string& host)
{
    // Only the exact name "localhost" counts; no other name is resolved.
    if (host == "localhost")
        return true;
    in_addr v4{};
    // Any 127.x.x.x counts, judged by the top byte in host order.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // For IPv6, only ::1 passes IN6_IS_ADDR_LOOPBACK.
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

ParsedSettings parseSettings(int argc, char** argv)
{
    // The long options have a null flag and val 0, so getopt_long returns 0 and stores the table
    // index. --help and -h return 'h' instead.
    static const option serviceOptions[] = {
        {"listen", required_argument, nullptr, 0},      {"data", required_argument, nullptr, 0},
        {"register", required_argument, nullptr, 0},    {"config", required_argument, nullptr, 0},
        {"sim", required_argument, nullptr, 0},         {"token", required_argument, nullptr, 0},
        {"token-file", required_argument, nullptr, 0},  {"cors-origin", required_argument, nullptr, 0},
        {"timeout", required_argument, nullptr, 0},     {"wait", required_argument, nullptr, 0},
        {"queue", required_argument, nullptr, 0},       {"body-limit", required_argument, nullptr, 0},
        {"server-name", required_argument, nullptr, 0}, {"max-connections", required_argument, nullptr, 0},
        {"trace-dir", required_argument, nullptr, 0},   {"trace-mask", no_argument, nullptr, 0},
        {"reconcile", no_argument, nullptr, 0},         {"accept", no_argument, nullptr, 0},
        {"help", no_argument, nullptr, 'h'}};
    std::vector<option> options(std::begin(serviceOptions), std::end(serviceOptions));
    for (const char* fleetFlag : korvex3_fleet::kFleetFlags)
        options.push_back({fleetFlag, required_argument, nullptr, 0});
    // getopt_long needs the table to end with an all-null entry, so it is appended after the fleet
    // flags.
    options.push_back({nullptr, 0, nullptr, 0});
    Settings s;
    // The environment's token is set first, so a --token-file met later replaces it.
    if (const char* token = std::getenv("KORVEX3D_TOKEN"))
        s.token = trimmed(token);
    // optind is reset so a second call parses from the start again. opterr = 0 keeps getopt_long
    // from printing its own messages, since errors are returned as text.
    optind = 1;
    opterr = 0;
    for (;;) {
        int index = -1;
        const int c = getopt_long(argc, argv, "h", options.data(), &index);
        if (c == -1)
            break;
        if (c == 'h') {
            s.help = true;
            continue;
        }
        if (c != 0)
            return {std::nullopt, "unknown option or missing value: " + std::string(argv[optind - 1])};
        const std::string name = options[index].name;
        const std::string value = optarg ? optarg : "true";  // the flags without a value
        const std::optional<std::string> fleetError = korvex3_fleet::applyFleetFlag(name, value, s.fleet);
        // A fleet flag is applied first. An optional that holds a value means the flag was
        // handled, its text the error, and an empty text means it went through. No value hands the
        // name to --config or apply.
        const std::string error = fleetError ? *fleetError : name == "config" ? configFrom(value, s) : apply(name, value, s);
        if (!error.empty())
            return {std::nullopt, error};
    }
    // Any operand left over after the options is rejected.
    if (optind < argc)
        return {std::nullopt, std::string("unexpected argument: ") + argv[optind]};
    return {s, {}};
}

std::string checkSettings(const Settings& s)
{
    // With --help no other check applies, so help prints even for settings that would fail.
    if (s.help)
        return {};
    if (!isLoopback(s.listenHost) && s.token.empty())
        return "listening on " + s.listenHost + ", which is not loopback, needs a token (--token-file or KORVEX3D_TOKEN)";
    if (s.registers.empty() && s.simulated == 0)
        return "no register to serve: name one with --register ID=HOST:PORT, --config FILE or --sim N";
    if (!s.trace.dir.empty() && !std::filesystem::is_directory(s.trace.dir))
        return "--trace-dir " + s.trace.dir + " is not a folder";
    if (s.trace.mask && s.trace.dir.empty())
        return "--trace-mask needs --trace-dir";
    std::vector<std::string> ids;
    for (const RegisterAddress& r : s.registers)
        ids.push_back(r.id);
    // The simulators are not in s.registers yet, since they are added when the service starts, so
    // their ids are built here as sim1 to simN for the fleet check.
    for (int i = 1; i <= s.simulated; ++i)
        ids.push_back("sim" + std::to_string(i));
    if (std::string problem = korvex3_fleet::fleetSettingsProblem(s.fleet, ids); !problem.empty())
        return problem;
    if (s.accept && !s.reconcile)
        return "--accept goes with --reconcile";
    // Reconciling needs real registers; --sim alone is refused.
    if (s.reconcile && s.registers.empty())
        return "--reconcile compares registers named with --register ID=HOST:PORT or --config FILE";
    return {};
}


std::string dataFolder(const Settings& s)
{
    if (!s.dataDir.empty())
        return s.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/korvex3d";
    const char* home = std::getenv("HOME");
    // With neither variable set, the path falls back to the working folder:
    // "./.local/share/korvex3d".
    return std::string(home && *home ? home : ".") + "/.local/share/korvex3d";
}

}  // namespace korvex3d
