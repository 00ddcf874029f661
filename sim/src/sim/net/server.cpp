/*
 * Accepts TCP connections on one acceptor thread and runs the serve callback for each on its own
 * thread, tracked in a list of Connection records guarded by lock_. The byte stop() writes to the
 * wake pipe is never read, so the pipe stays readable and ends the acceptor's poll and every Link
 * wait at once. Connection threads mark themselves done; before each admission the acceptor joins
 * and closes those, and makeRoom evicts the longest-idle connection once kMaxConnections are
 * served.
 */
#include "sim/net/server.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex::sim {

bool Server::listen(const std::string& host, std::uint16_t port, std::string& error)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = "not an IPv4 address: " + host;
        return false;
    }
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // errno is left by whichever step failed and goes into the message; SO_REUSEADDR lets the port
    // be bound again soon after an earlier listener on it closed.
    if (listener_ < 0 || setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0
        || pipe2(wake_, O_CLOEXEC) != 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t length = sizeof address;
    // With port 0 the kernel picks the port, so the bound address is read back to learn it.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

void Server::start(Serve serve, std::chrono::milliseconds idleTimeout)
{
    serve_ = std::move(serve);
    idleTimeout_ = idleTimeout;
    acceptor_ = std::thread([this] { acceptLoop(); });
}

void Server::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        // The wake descriptor is checked before the listener, so no pending connection is accepted
        // once stop() has begun.
        if (fds[0].revents & POLLIN)
            return;
        if (!(fds[1].revents & POLLIN))
            continue;
        const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        const int on = 1;
        // Each reply the serving thread writes goes out at once instead of waiting to be
        // coalesced.
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Called before lock_ is taken here, because it takes lock_ itself.
        reapFinished();
        std::lock_guard<std::mutex> guard(lock_);
        if (!makeRoom()) {
            close(socket);
            continue;
        }
        // A std::list keeps each Connection at a fixed address while others are erased, so the
        // thread may hold a reference to its own record.
        Connection& connection = connections_.emplace_back();
        connection.socket = socket;
        connection.thread = std::thread([this, &connection] {
            Link link(connection.socket, wake_[0], idleTimeout_, connection.waitingSince);
            serve_(link);
            shutdown(connection.socket, SHUT_RDWR);  // the peer sees the end now, not at the next reaping
            // Set last, so the reaper only joins threads that have finished serving; the socket is
            // closed by the reaper, not here.
            connection.done = true;
        });
    }
}

bool Server::makeRoom()
{
    std::size_t served = 0;
    Connection* longestIdle = nullptr;
    for (Connection& connection : connections_) {
        if (connection.evicted || connection.done)
            continue;
        ++served;
        const std::int64_t since = connection.waitingSince;
        // The smallest nonzero waitingSince is the connection that has waited longest; 0 means it
        // is being answered and cannot be chosen. With 64 served and waits since 50 and 100, the
        // one since 50 is evicted.
        if (since != 0 && (!longestIdle || since < longestIdle->waitingSince))
            longestIdle = &connection;
    }
    if (served < kMaxConnections)
        return true;
    if (!longestIdle)
        return false;  // every connection is being answered: the newcomer is the one turned away
    // Its wait for a request ends at once; its thread finishes and is reaped like any other.
    longestIdle->evicted = true;
    // Only shutdown: its thread still uses the descriptor, which is closed when that thread is
    // reaped.
    shutdown(longestIdle->socket, SHUT_RDWR);
    return true;
}

void Server::reapFinished()
{
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        close(it->socket);
        it = connections_.erase(it);
    }
}

void Server::stop()
{
    if (wake_[1] >= 0) {
        const char byte = 1;
        while (write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    // The acceptor is joined first, so no connection is added while the rest are shut down and
    // joined.
    if (acceptor_.joinable())
        acceptor_.join();
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (Connection& connection : connections_) {
            shutdown(connection.socket, SHUT_RDWR);
            if (connection.thread.joinable())
                connection.thread.join();
            close(connection.socket);
        }
        connections_.clear();
    }
    // Each descriptor becomes -1, so a second stop(), as from the destructor, skips the write and
    // every close.
    const auto closeOnce = [](int& fd) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    };
    closeOnce(listener_);
    closeOnce(wake_[0]);
    closeOnce(wake_[1]);
}

}  // namespace korvex::sim
