#pragma once
// A TCP listener that serves every accepted connection on a thread of its own, until stop().
// At most kMaxConnections are served at once, so a flood cannot exhaust threads; a connection
// that sends nothing for the idle time-out is closed, and when the limit is reached a new
// connection takes the place of the one that has waited longest for a request, so idle or
// half-sent connections never lock a working client out.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "sim/net/link.h"

namespace korvex::sim {

class Server {
public:
    static constexpr std::size_t kMaxConnections = 64;
    using Serve = std::function<void(Link&)>;

    Server() = default;
    ~Server() { stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and listens on host:port (port 0: an ephemeral port); false with `error` set.
    bool listen(const std::string& host, std::uint16_t port, std::string& error);
    // Starts accepting; `serve` runs once per connection, on that connection's thread, and
    // its Link gives up on a peer that sends nothing for `idleTimeout`.
    void start(Serve serve, std::chrono::milliseconds idleTimeout);
    // Wakes every wait, closes every connection and joins all threads. Idempotent.
    void stop();

    std::uint16_t port() const { return port_; }

private:
    struct Connection {
        int socket;
        std::thread thread;
        std::atomic<bool> done{false};
        std::atomic<std::int64_t> waitingSince{0};  // see Link
        bool evicted = false;
    };

    void acceptLoop();
    void reapFinished();
    // Under lock_: true when a new connection may be served, evicting the longest idle one
    // when the limit is reached.
    bool makeRoom();

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    Serve serve_;
    std::chrono::milliseconds idleTimeout_{0};
    std::thread acceptor_;
    std::mutex lock_;
    std::list<Connection> connections_;
};

}  // namespace korvex::sim
