#include "routes.h"

#include <algorithm>

#include "console.h"
#include "http_reply.h"
#include "receipt_handlers.h"
#include "register_handlers.h"

namespace korvex3d {

namespace {

// Where a route's handler runs: it never waits, not even for a lock a journal write may hold (at
// once, on the event loop), it may wait on the register its path names, or on the journal, a
// queue's lock or several registers.
enum class Runs { AtOnce, OnRegister, OnGeneral };

struct Route {
    const char* method;
    const char* pattern;  // "*" stands for one path segment
    RouteHandler handler;
    Runs runs;
};

const Route kRoutes[] = {
    {"GET", "/v1/health", health, Runs::AtOnce},
    {"GET", "/v1/metrics", metrics, Runs::OnGeneral},
    {"GET", "/v1/registers", listRegisters, Runs::OnGeneral},
    {"GET", "/v1/registers/*", showRegister, Runs::OnRegister},
    {"POST", "/v1/registers/*/calls/*", callFunction, Runs::OnRegister},
    {"GET", "/v1/registers/*/queue", showQueue, Runs::OnGeneral},
    {"POST", "/v1/registers/*/receipts", postReceipt, Runs::OnRegister},
    {"GET", "/v1/registers/*/receipts", listReceipts, Runs::OnGeneral},
    {"GET", "/v1/registers/*/receipts/*", showReceipt, Runs::OnGeneral},
};

// Threads for requests not tied to one register (lists, the journal).
constexpr std::size_t kGeneralLane = 64;
// Beyond a register's queue, room for clients waiting on receipts already queued.
constexpr std::size_t kWaitingClients = 64;

bool matches(const char* pattern, const std::vector<std::string>& parts, RouteMatch& match)
{
    const std::vector<std::string> expected = pathSegments(pattern);
    if (expected.size() != parts.size())
        return false;
    RouteMatch found;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (expected[i] == "*" && !parts[i].empty())
            found.params.push_back(parts[i]);
        else if (expected[i] != parts[i])
            return false;
    }
    match = std::move(found);
    return true;
}

}  // namespace

Router::Router(Service& service, int port)
    : service_(service), access_(service.settings(), port)
{
}

void Router::handle(HttpRequest request, HttpServer::Reply reply)
{
    if (auto refused = access_.refusal(request)) {
        access_.addHeaders(request, *refused);
        return reply(std::move(*refused));
    }
    if (request.path.rfind("/v1/", 0) != 0) {
        HttpResponse response = consoleResponse(request.method, request.path);
        return reply(std::move(response));
    }
    const std::vector<std::string> parts = pathSegments(request.path);
    RouteMatch match;
    const Route* route = nullptr;
    std::string allowed;
    for (const Route& candidate : kRoutes) {
        RouteMatch candidateMatch;
        if (!matches(candidate.pattern, parts, candidateMatch))
            continue;
        allowed += (allowed.empty() ? "" : ", ") + std::string(candidate.method);
        if (request.method == candidate.method) {
            route = &candidate;
            match = std::move(candidateMatch);
        }
    }
    if (!route) {
        HttpResponse response = allowed.empty()
                                    ? errorResponse(404, "not_found", "no such route")
                                    : errorResponse(405, "method_not_allowed", request.method + " is not served here");
        if (!allowed.empty())
            response.setHeader("Allow", allowed);
        access_.addHeaders(request, response);
        return reply(std::move(response));
    }
    if (auto refused = access_.contentRefusal(request)) {
        access_.addHeaders(request, *refused);
        return reply(std::move(*refused));
    }
    Runs runs = route->runs;
    // An unknown register is answered 404 at once, without a lane of its own.
    if (runs == Runs::OnRegister && !service_.worker(match.params.front()))
        runs = Runs::AtOnce;
    auto work = [this, handler = route->handler, request = std::move(request), match, reply]() {
        HttpResponse response;
        try {
            handler(service_, request, match, response);
        } catch (const std::exception& failure) {
            sendError(response, 500, "internal_error", failure.what());
        }
        access_.addHeaders(request, response);
        reply(std::move(response));
    };
    if (runs == Runs::AtOnce)
        return work();
    const bool onRegister = runs == Runs::OnRegister;
    const std::string lane = onRegister ? "register " + match.params.front() : "general";
    if (!lanes_.run(lane, onRegister ? service_.settings().queue + kWaitingClients : kGeneralLane, work)) {
        HttpResponse busy = errorResponse(503, "busy", "too many requests are waiting on " + lane + "; try again");
        busy.setHeader("Retry-After", "1");
        reply(std::move(busy));
    }
}

}  // namespace korvex3d
