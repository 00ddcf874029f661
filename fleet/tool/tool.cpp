/*
 * Runs one fleet command from its arguments: the command line is parsed, word counts and job input
 * are checked, the hub is connected and the named command runs. Problems found before connecting
 * return kExitUsage (2), so a bad line never reaches the hub; connection and command failures
 * return kExitFailed (1), and a job whose result does not arrive in time returns kExitNoResult
 * (3). The long-running commands share stopRequested, which SIGINT and SIGTERM set.
 */
#include "tool.h"

#include <csignal>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "command_line.h"
#include "hub_connection.h"
#include "job_send.h"
#include "receipts_feed.h"

namespace korvex3_fleet {

namespace {

using Json = nlohmann::json;

// Handed to runServe and feedReceipts as their stop flag; only requestStop sets it.
std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

// A JSON object from a command-line word, a file or standard input ("-").
bool readObject(const std::string& text, const char* what, Json& object, std::string& error)
{
    // Parsed without exceptions: bad text yields a discarded value, which is not an object, so it
    // falls into the error below just as an array or a number would.
    object = Json::parse(text, nullptr, false);
    if (object.is_object())
        return true;
    error = std::string(what) + " is not a JSON object";
    return false;
}

bool readFileOrInput(const std::string& path, std::istream& in, std::string& text, std::string& error)
{
    std::ostringstream content;
    if (path == "-") {
        // "-" reads all of the given stream, as the receipt command's FILE|- allows.
        content << in.rdbuf();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = "cannot read " + path;
            return false;
        }
        content << file.rdbuf();
    }
    text = content.str();
    return true;
}

// The job of `call` or `receipt` from the command's words; false with `error` set.
bool jobOf(const CommandLine& line, std::istream& in, JobRequest& job, std::string& error)
{
    const bool call = line.command == "call";
    // call takes a target, a name and an optional JSON input; receipt takes a target and a file,
    // exactly two words.
    const std::size_t least = 2, most = call ? 3 : 2;
    if (line.words.size() < least || line.words.size() > most) {
        error = call ? "call takes SHOP/REGISTER NAME [JSON]" : "receipt takes SHOP/REGISTER FILE|-";
        return false;
    }
    if (!splitTarget(line.words[0], job.shop, job.register_, error))
        return false;
    // A given key is passed through unchanged; only an empty one is replaced by freshKey().
    job.key = line.key.empty() ? freshKey() : line.key;
    job.wait = line.wait;
    if (call) {
        // The body starts as a call member holding NAME; the optional third word becomes its input
        // member and must be an object.
        job.body = Json{{member::kCall, line.words[1]}};
        if (line.words.size() == 3 && !readObject(line.words[2], "the call's input", job.body[member::kInput], error))
            return false;
        return true;
    }
    std::string text;
    return readFileOrInput(line.words[1], in, text, error)
        && readObject(text, "the receipt", job.body[member::kReceipt], error);
}

void stopOnSignals()
{
    // Cleared before the handlers go in, so each run starts unstopped.
    stopRequested = false;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
}

int runCommand(const CommandLine& line, const JobRequest& job, const ServeSettings& serve, jsCtx* jetStream,
               std::ostream& out, std::string& error)
{
    if (line.command == "setup")
        return setupHub(jetStream, line.setup, out, error) ? kExitOk : kExitFailed;
    if (line.command == "registers")
        return listRegisters(jetStream, line.registers, out, error) ? kExitOk : kExitFailed;
    if (line.command == "serve") {
        stopOnSignals();
        return runServe(jetStream, serve, stopRequested, out, error) ? kExitOk : kExitFailed;
    }
    if (line.command == "receipts") {
        stopOnSignals();
        return feedReceipts(jetStream, {line.durable, line.follow}, stopRequested, out, error) ? kExitOk : kExitFailed;
    }
    // Any command not matched above is a job to send; kPublishedOnly exits 0 like a result, and
    // only a missed result gets its own status 3.
    switch (sendJob(jetStream, job, out, error)) {
    case JobOutcome::kResult:
    case JobOutcome::kPublishedOnly: return kExitOk;
    case JobOutcome::kNoResultInTime: return kExitNoResult;
    case JobOutcome::kFailed: break;
    }
    return kExitFailed;
}

bool takesNoWords(const CommandLine& line)
{
    return line.command == "setup" || line.command == "registers" || line.command == "receipts"
        || line.command == "serve";
}

}  // namespace

int runFleetTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, std::istream& in)
{
    std::string error;
    const std::optional<CommandLine> line = parseCommandLine(arguments, error);
    if (!line) {
        err << "korvex3-fleet: " << error << "\n\n" << kFleetUsage;
        return kExitUsage;
    }
    if (line->help) {
        out << kFleetUsage;
        return kExitOk;
    }
    // setup, registers, receipts and serve refuse leftover words and name the first one.
    if (takesNoWords(*line) && !line->words.empty()) {
        err << "korvex3-fleet: " << line->command << " takes no argument " << line->words.front() << "\n";
        return kExitUsage;
    }
    JobRequest job;
    ServeSettings serve;
    error = settingsProblem(line->hub);
    // Job input is read before connecting, so a bad file or bad JSON gives a usage exit without
    // touching the hub.
    if (error.empty() && !takesNoWords(*line))
        jobOf(*line, in, job, error);
    if (error.empty() && line->command == "serve")
        serveSettingsOf(line->serve, serve, error);
    if (!error.empty()) {
        err << "korvex3-fleet: " << error << "\n";
        return kExitUsage;
    }
    HubConnection hub;
    // The console runs for months: it starts with the hub down and never stops reconnecting.
    if (!hub.open(line->hub, line->command == "serve", error)) {
        err << "korvex3-fleet: " << error << "\n";
        return kExitFailed;
    }
    const int status = runCommand(*line, job, serve, hub.jetStream(), out, error);
    // On any non-zero status error holds the reason, and it is printed once here.
    if (status != kExitOk)
        err << "korvex3-fleet: " << error << "\n";
    return status;
}

}  // namespace korvex3_fleet
