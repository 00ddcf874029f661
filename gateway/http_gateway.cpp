/*
 * Starts the service, mounts the routes and binds, yielding the port or 0.
 */
#include "http_gateway.h"

#include "routes.h"

namespace korvex3d {

int HttpGateway::start(std::string& error)
{
    if (!service_.start(error))
        return 0;
    mountRoutes(server_, service_);
    const Settings& s = service_.settings();
    // Both branches give -1 on a failed bind, so one check covers them.
    const int port = s.listenPort == 0 ? server_.bind_to_any_port(s.listenHost)
                                       : (server_.bind_to_port(s.listenHost, s.listenPort) ? s.listenPort : -1);
    if (port <= 0) {
        error = "cannot listen on " + s.listenHost + ":" + std::to_string(s.listenPort);
        return 0;
    }
    return port;
}

}  // namespace korvex3d
