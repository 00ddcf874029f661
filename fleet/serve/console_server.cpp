/*
 * Builds the head office console server. The constructor wires the in-memory views into the JSON
 * API. start() binds the port and launches three follower threads: one for the health bucket, and
 * one each for the receipts and results streams read from a day back. handle() puts each request
 * through the access rules before it reaches the built-in files or the API. The followers fill the
 * shared views, tally and recent lists and signal the change feed, while request threads only read
 * them; start() must run before requests arrive, since handle() uses the access object that
 * start() creates, and stop() is run again by the destructor.
 */
#include "console_server.h"

#include <iostream>
#include <sstream>

#include "console.h"
#include "contract.h"
#include "fleet_console_files.h"

namespace korvex3_fleet {

namespace {

using Json = nlohmann::json;

// Receipts and results kept per register for its page; a job just sent is found among them.
constexpr std::size_t kRecentPerRegister = 20;
// How far back the receipts and results streams are read when the console starts, the same day the
// tally's hourly counts span.
constexpr std::chrono::hours kLastDay{24};

// Wall clock in milliseconds since 1970, the same scale as the stored times followStream hands
// out, so the start cutoff and the tally slots line up.
std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "korvex3.<kind>.<shop>.<register>" into its ids; false for another subject.
bool idsOfSubject(std::string_view subject, std::string& shop, std::string& register_)
{
    // Splits on every dot: "korvex3.receipts.s1.r2" gives four tokens, shop "s1" and register
    // "r2"; only the number of tokens is checked, so a shop or register containing a dot makes
    // more than four and the message is passed over.
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (std::size_t dot; (dot = subject.find('.', start)) != std::string_view::npos; start = dot + 1)
        tokens.emplace_back(subject.substr(start, dot - start));
    tokens.emplace_back(subject.substr(start));
    if (tokens.size() != 4)
        return false;
    shop = tokens[2];
    register_ = tokens[3];
    return true;
}

// What a register's page lists of a receipt: the body is the whole record, too much to keep
// for every register of a chain.
Json receiptLine(const Json& body, std::int64_t storedMs)
{
    // The storage time is always present; the other members are copied only when the body has
    // them, and a body that failed to parse has none, leaving just stored_ms.
    Json line = {{"stored_ms", storedMs}};
    for (const char* name : {member::kKey, member::kFdNumber, member::kFdSerial, member::kTotal, "state", "fd_sign"})
        if (body.contains(name))
            line[name] = body[name];
    return line;
}

}  // namespace

std::string serveProblem(const ServeSettings& settings)
{
    // An empty answer means the settings are acceptable; a loopback host may run without a token.
    if (!korvex3d::isLoopback(settings.host) && settings.token.empty())
        return "listening on " + settings.host
             + ", which is not loopback, needs a token (--token-file or KORVEX3_FLEET_TOKEN)";
    return "";
}

ConsoleServer::ConsoleServer(jsCtx* jetStream, ServeSettings settings)
    : jetStream_(jetStream),
      settings_(std::move(settings)),
      registers_(settings_.healthEvery),
      receipts_(kRecentPerRegister),
      results_(kRecentPerRegister),
      server_(korvex3d::HttpLimits{}, [this](korvex3d::HttpRequest request, korvex3d::HttpServer::Reply reply) {
          // Every request goes through handle(), which uses access_, created only in start().
          handle(std::move(request), std::move(reply));
      })
{
    // Hub problems go to standard error unless the caller supplied its own sink.
    if (!settings_.report)
        settings_.report = [](const std::string& problem) { std::cerr << "korvex3-fleet: " << problem << std::endl; };
    accessSettings_.listenHost = settings_.host;
    accessSettings_.token = settings_.token;
    // The job sender's progress text goes to a local stream that is thrown away; the API hears of
    // success only when the outcome is kPublishedOnly.
    ConsoleState state{registers_, tally_, receipts_, results_, changes_,
                       [this](const JobRequest& job, std::string& error) {
                           std::ostringstream said;
                           return sendJob(jetStream_, job, said, error) == JobOutcome::kPublishedOnly;
                       },
                       nowMs};
    api_ = std::make_unique<ConsoleApi>(std::move(state));
}

ConsoleServer::~ConsoleServer() { stop(); }

int ConsoleServer::start(std::string& error)
{
    // Zero or a negative port means the bind failed, with `error` already set by the server.
    const int port = server_.bind(settings_.host, settings_.port, error);
    if (port <= 0)
        return 0;
    // Built with the port actually bound, which differs from settings_.port when port 0 was asked
    // for.
    access_ = std::make_unique<korvex3d::Access>(accessSettings_, port);
    const Follower::Report report = settings_.report;
    // Puts and removals mark a change for live listeners; a reset only empties the view, since the
    // watch delivers every entry again right after it.
    const BucketEvents events{
        [this](const std::string& key, std::string_view value) {
            registers_.put(key, value);
            changes_.changed();
        },
        [this](const std::string& key) {
            registers_.remove(key);
            changes_.changed();
        },
        [this] { registers_.clear(); }};
    bucket_.start([this, events, report](const std::atomic<bool>& stopping) {
        watchBucket(jetStream_, events, stopping, report);
    });
    // Both readers begin one day back; each captures its own mutable position, which survives from
    // round to round, so a reader that reconnects resumes after the last message it saw instead of
    // rereading the day.
    const std::int64_t since = nowMs() - std::chrono::duration_cast<std::chrono::milliseconds>(kLastDay).count();
    receiptsReader_.start([this, report, at = StreamPosition{since, 0}](const std::atomic<bool>& stopping) mutable {
        followStream(jetStream_, kReceiptsStream, at, [this](std::string_view subject, std::string_view body, std::int64_t storedMs) {
            std::string shop, register_;
            if (!idsOfSubject(subject, shop, register_))
                return;
            // Every receipt counts in the tally, even one whose body is not JSON.
            tally_.add(shop, storedMs);
            receipts_.add(shop, register_, receiptLine(Json::parse(body.begin(), body.end(), nullptr, false), storedMs));
            changes_.changed();
        }, stopping, report);
    });
    resultsReader_.start([this, report, at = StreamPosition{since, 0}](const std::atomic<bool>& stopping) mutable {
        followStream(jetStream_, kResultsStream, at, [this](std::string_view subject, std::string_view body, std::int64_t storedMs) {
            std::string shop, register_;
            if (!idsOfSubject(subject, shop, register_))
                return;
            // Parsing without exceptions yields a discarded value for bad JSON, which the object
            // check below drops.
            Json result = Json::parse(body.begin(), body.end(), nullptr, false);
            if (!result.is_object())
                return;
            result["stored_ms"] = storedMs;
            results_.add(shop, register_, std::move(result));
            changes_.changed();
        }, stopping, report);
    });
    return port;
}

void ConsoleServer::stop()
{
    // Closing the feed ends the live event streams; pending jobs are then waited for before the
    // server stops, since their answers still need it.
    changes_.close();
    api_->stopJobs();
    server_.stop();
    // All three followers are asked to stop first and joined afterwards, so their waits overlap
    // instead of adding up.
    for (Follower* follower : {&bucket_, &receiptsReader_, &resultsReader_})
        follower->requestStop();
    for (Follower* follower : {&bucket_, &receiptsReader_, &resultsReader_})
        follower->stop();
}

void ConsoleServer::handle(korvex3d::HttpRequest request, korvex3d::HttpServer::Reply reply)
{
    // Access is checked before anything else, so the console's files are under the same access
    // rules as the API.
    if (auto refused = access_->refusal(request)) {
        access_->addHeaders(request, *refused);
        return reply(std::move(*refused));
    }
    if (request.path.rfind("/v1/", 0) != 0)
        return reply(korvex3d::consoleResponse(korvex3d::fleetConsoleFiles(), request.method, request.path));
    // Body checks apply only to the API; the console's files are served without them.
    if (auto refused = access_->contentRefusal(request)) {
        access_->addHeaders(request, *refused);
        return reply(std::move(*refused));
    }
    // The request and reply are captured by copy because the API may answer later, after this call
    // has returned.
    auto withHeaders = [this, request, reply](korvex3d::HttpResponse response) {
        access_->addHeaders(request, response);
        reply(std::move(response));
    };
    api_->handle(request, std::move(withHeaders));
}

}  // namespace korvex3_fleet
