#include "link/tcp_connection.h"

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "link/frame_format.h"
#include "link/host_addresses.h"

namespace korvex {
namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// poll() that goes on after a signal with what is left of `ms`: the revents, 0 when the time
// ran out, -1 on an error.
int waitFor(int fd, short events, int ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, msUntil(end));
        if (ready > 0)
            return entry.revents;
        if (ready == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

// A connect to one address, waited for at most `ms` inside the call (the send time-out bounds a
// blocking connect): one system call fewer than a non-blocking connect and a poll. Every later
// read and write is non-blocking by its flags.
int connectTo(const SocketAddress& to, int ms)
{
    const int fd = ::socket(to.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const timeval limit{ms / 1000, (ms % 1000) * 1000};
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to.address), to.size) == 0)
        return fd;
    // A signal leaves the connection under way; wait for it as a non-blocking connect would.
    if (errno == EINTR && waitFor(fd, POLLOUT, ms) > 0) {
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

TcpConnection::~TcpConnection() { close(); }

bool TcpConnection::connect(const QString& host, quint16 port, int timeoutMs)
{
    close();
    flow_.reset();
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (const SocketAddress& address : hostAddresses(host, port)) {
        const int left = msUntil(end);
        if (left <= 0)
            break;
        if ((fd_ = connectTo(address, left)) >= 0)
            return true;
    }
    return false;
}

qint64 TcpConnection::write(const QByteArray& bytes)
{
    if (fd_ < 0)
        return -1;
    pending_.append(bytes);  // shares the bytes when nothing is pending: no copy
    if (!flushPending())
        return -1;
    if (trace::on())
        trace::record(fd_, traceFlow(), trace::Direction::Request, bytes);
    return bytes.size();
}

qint64 TcpConnection::sendSome(const char* bytes, qint64 size)
{
    for (;;) {
        // MSG_NOSIGNAL: a register that hung up must not end the host with SIGPIPE.
        const ssize_t sent = ::send(fd_, bytes, std::size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0)
            return sent;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

bool TcpConnection::flushPending()
{
    while (!pending_.isEmpty()) {
        const qint64 sent = sendSome(pending_.constData(), pending_.size());
        if (sent < 0)
            return false;
        if (sent == 0)
            return true;  // the socket is full: the rest waits for room
        if (sent == pending_.size())
            pending_.clear();  // the usual case, without remove()'s reallocation
        else
            pending_.remove(0, int(sent));
    }
    return true;
}

bool TcpConnection::waitForData(int ms)
{
    if (fd_ < 0)
        return false;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const short events = pending_.isEmpty() ? POLLIN : short(POLLIN | POLLOUT);
        const int ready = waitFor(fd_, events, msUntil(end));
        if (ready <= 0)
            return false;
        if (ready & (POLLIN | POLLHUP | POLLERR))
            return true;
        if (!flushPending())
            return true;  // the read that follows reports the broken connection
    }
}

qint64 TcpConnection::readAvailable(QByteArray& into)
{
    if (fd_ < 0)
        return -1;
    char piece[16384];
    qint64 total = 0;
    // More than a frame's worth is already a bad frame; a peer that floods is not read further.
    while (total <= frame::kMaxFrame) {
        const ssize_t got = ::recv(fd_, piece, sizeof piece, MSG_DONTWAIT);
        if (got > 0) {
            into.append(piece, int(got));
            total += got;
            if (std::size_t(got) < sizeof piece)
                return total;
        } else if (got == 0) {
            return total;
        } else if (errno == EINTR) {
            continue;
        } else {
            return total > 0 || errno == EAGAIN || errno == EWOULDBLOCK ? total : -1;
        }
    }
    return total;
}

trace::Flow& TcpConnection::traceFlow()
{
    if (!flow_)
        flow_ = std::make_unique<trace::Flow>();
    return *flow_;
}

void TcpConnection::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

}  // namespace korvex
