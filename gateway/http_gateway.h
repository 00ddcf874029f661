#pragma once
// The service and its HTTP server together, as korvex3d, the tests and the benchmark run them.

#include <string>

#include <httplib.h>

#include "service.h"

namespace korvex3d {

class HttpGateway {
public:
    explicit HttpGateway(Settings settings) : service_(std::move(settings)) {}
    ~HttpGateway() { stop(); }  // the service stops after the server, its routes' user
    HttpGateway(const HttpGateway&) = delete;
    HttpGateway& operator=(const HttpGateway&) = delete;

    // Starts the service and binds the listening socket (port 0: any free one). The port, or 0
    // with `error` set.
    int start(std::string& error);
    // Serves requests on the calling thread until stop(); returns when the last request is done.
    void serve() { server_.listen_after_bind(); }
    // A stop before serve() has begun is lost: wait for serving() first.
    void stop() { server_.stop(); }
    bool serving() const { return server_.is_running(); }

    Service& service() { return service_; }

private:
    Service service_;
    httplib::Server server_;
};

}  // namespace korvex3d
