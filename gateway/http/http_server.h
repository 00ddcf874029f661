#pragma once
// The HTTP server: one event loop thread reads every connection's requests within the bounds of
// HttpLimits and hands each whole request to the handler, which answers when it is ready, from
// any thread. A slow answer keeps only its own connection waiting.

#include <functional>
#include <memory>
#include <string>

#include "http_limits.h"
#include "http_message.h"

namespace korvex3d {

struct HttpServerState;

class HttpServer {
public:
    using Reply = std::function<void(HttpResponse)>;
    // Called on the event loop thread; must not block. `reply` is called exactly once.
    using Handler = std::function<void(HttpRequest, Reply)>;

    HttpServer(HttpLimits limits, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket, alone: no other socket may share the address (port 0: any
    // free one). The port, or 0 with `error` set.
    int bind(const std::string& host, int port, std::string& error);
    // Serves on the calling thread until stop() has closed every connection.
    void run();
    // Closes the listening socket and every connection; run() then returns. From any thread;
    // destroy the server only after run() has returned.
    void stop();
    bool running() const;

private:
    std::shared_ptr<HttpServerState> state_;
};

}  // namespace korvex3d
