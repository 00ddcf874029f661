#pragma once
// The service and its HTTP server together, as korvex3d, the tests and the benchmark run them.

#include <memory>
#include <string>

#include "http_server.h"
#include "routes.h"
#include "service.h"

namespace korvex3d {

class HttpGateway {
public:
    explicit HttpGateway(Settings settings);
    ~HttpGateway() { stop(); }
    HttpGateway(const HttpGateway&) = delete;
    HttpGateway& operator=(const HttpGateway&) = delete;

    // Starts the service and binds the listening socket (port 0: any free one). The port, or 0
    // with `error` set, naming the process that holds the address or the data folder when
    // another does.
    int start(std::string& error);
    // Serves requests on the calling thread until stop().
    void serve() { server_.run(); }
    // From any thread, also before serve() has begun; requests still running are answered first.
    void stop();
    bool serving() const { return server_.running(); }

    Service& service() { return service_; }

private:
    Service service_;
    std::unique_ptr<Router> router_;
    HttpServer server_;
};

}  // namespace korvex3d
