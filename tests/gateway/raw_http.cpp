/*
 * A bare-socket HTTP client on loopback for tests that need to send exact bytes and watch how the
 * service answers or closes. RawConnection connects in its constructor and leaves fd_ at -1 when
 * it cannot, after which send reports false, receive returns nothing and closedBy returns true.
 * receive reads until the headers and the Content-Length they announce are in, the peer closes or
 * time runs out; exchange does one request and answer on a fresh connection, and statusOf and
 * bodyOf pick pieces out of such an answer.
 */
#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace gateway_tests {

namespace {

// Content-Length of the headers in `text`, or -1 while they are not all in.
long expectedLength(const std::string& text)
{
    const auto end = text.find("\r\n\r\n");
    if (end == std::string::npos)
        return -1;
    // The header name is matched exactly and case-sensitively, and only before the blank line;
    // without it the body counts as empty.
    const auto at = text.find("Content-Length: ");
    // 16 is the length of "Content-Length: ", so atol reads the digits right after it.
    const long body = at != std::string::npos && at < end ? std::atol(text.c_str() + at + 16) : 0;
    // For example, headers ending at offset 100 with Content-Length 20 make the whole answer 104 +
    // 20 = 124 bytes.
    return long(end + 4) + body;
}

}  // namespace

RawConnection::RawConnection(int port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RawConnection::send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns writing to a peer that has closed into an error return instead of a
        // SIGPIPE.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return fd_ >= 0;
}

std::string RawConnection::receive(std::chrono::milliseconds within)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (fd_ >= 0) {
        const long whole = expectedLength(text);
        // Stops as soon as the announced length is reached; bytes beyond it that came in the same
        // read stay in `text`.
        if (whole >= 0 && long(text.size()) >= whole)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd_, POLLIN, 0};
        // On timeout or a poll error it returns what arrived so far, possibly a partial answer.
        if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

bool RawConnection::closedBy(std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (fd_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd_, POLLIN, 0};
        // Nothing readable before the deadline means the connection is still open.
        if (::poll(&ready, 1, int(std::max<long>(left.count(), 0))) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // Zero or an error from recv means the peer closed; any data read is thrown away and the
        // wait goes on.
        if (n <= 0)
            return true;
    }
    return true;
}

std::string exchange(int port, const std::string& request, std::chrono::milliseconds within)
{
    RawConnection connection(port);
    connection.send(request);
    return connection.receive(within);
}

int statusOf(const std::string& answer)
{
    const auto space = answer.find(' ');
    // "HTTP/1.1 200 OK" gives 200; anything not starting with "HTTP/1." gives 0.
    return answer.rfind("HTTP/1.", 0) == 0 && space != std::string::npos ? std::atoi(answer.c_str() + space + 1) : 0;
}

std::string bodyOf(const std::string& answer)
{
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

}  // namespace gateway_tests
