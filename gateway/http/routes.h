#pragma once
// Every route of the API in one table, and the one place a request is led to its handler: the
// access checks first, then 404 or 405, then the handler, at once for answers that never wait
// and on the register's lane (or the general one) for those that may.

#include <memory>
#include <string>
#include <vector>

#include "access.h"
#include "http_server.h"
#include "lanes.h"
#include "service.h"

namespace korvex3d {

// The parts of the path a route leaves open, in order (a register id, a call's name, a key).
struct RouteMatch {
    std::vector<std::string> params;
};

using RouteHandler = void (*)(Service&, const HttpRequest&, const RouteMatch&, HttpResponse&);

class Router {
public:
    // `service` must outlive the router; `port` is the one the service listens on.
    Router(Service& service, int port);
    ~Router() { stop(); }

    // The server's handler: answers every request exactly once.
    void handle(HttpRequest request, HttpServer::Reply reply);
    // Waits for the handlers still running; requests after it are answered 503.
    void stop() { lanes_.stop(); }

private:
    Service& service_;
    Access access_;
    Lanes lanes_;
};

}  // namespace korvex3d
