/*
 * Ties the service to its HTTP server: start claims the data folder, binds, starts the service and
 * only then builds the router that the server's handler forwards every request to.
 */
#include "http_gateway.h"

namespace korvex3d {

namespace {

HttpLimits limitsOf(const Settings& settings)
{
    // Only the body size and the connection count come from the settings; every other bound keeps
    // its HttpLimits default.
    HttpLimits limits;
    limits.bodyBytes = settings.bodyLimit;
    limits.connections = settings.connections;
    return limits;
}

}  // namespace

HttpGateway::HttpGateway(Settings settings)
    : service_(std::move(settings)),
      server_(limitsOf(service_.settings()), [this](HttpRequest request, HttpServer::Reply reply) {
          router_->handle(std::move(request), std::move(reply));
      })
{
}

int HttpGateway::start(std::string& error)
{
    // The folder and the address before anything talks to a register: a second copy stops here.
    if (!service_.claimFolder(error))
        return 0;
    const Settings& s = service_.settings();
    const int port = server_.bind(s.listenHost, s.listenPort, error);
    if (port <= 0) {
        // When a fixed port is taken, the process holding it is named in place of the socket
        // error; for port 0 none is looked up.
        const std::string holder = s.listenPort > 0 ? listenerOf(s.listenPort) : std::string();
        error = "cannot listen on " + s.listenHost + ":" + std::to_string(s.listenPort) + ": " +
                (holder.empty() ? error : "the address is in use by " + holder +
                                              "; korvex3d must be the only program serving its registers");
        return 0;
    }
    if (!service_.start(error))
        return 0;
    router_ = std::make_unique<Router>(service_, port);
    return port;
}

void HttpGateway::stop()
{
    server_.stop();
    service_.stop();
    if (router_)
        router_->stop();
}

}  // namespace korvex3d
