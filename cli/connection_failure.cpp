#include "connection_failure.h"

#include "whole_number.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex3_cli {

namespace {

// The library waits this long for a connection before it gives up with -2.
constexpr int kLibraryConnectMs = 30000;
// The second attempt only has to tell a refusal from silence.
constexpr int kProbeMs = 2000;

bool hostNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// An ASCII name that no resolver can look up: an empty or over-long label, or a character
// that no host name has. Non-ASCII names go to the resolver as they are.
bool impossibleHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return true;
    std::size_t label = 0;
    for (const char c : host) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (c == '.') {
            if (label == 0)
                return true;
            label = 0;
        } else if (!hostNameCharacter(c) && c != ':' && c != '_' && c != '%') {
            return true;
        } else if (++label > 63) {
            return true;
        }
    }
    return false;
}

// A non-blocking connect to one address, waited for at most `ms`: 0 when it connected, else
// the errno it failed with (ETIMEDOUT when nothing answered in time).
int connectOnce(const addrinfo& to, int ms)
{
    const int fd = ::socket(to.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::connect(fd, to.ai_addr, to.ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd entry{fd, POLLOUT, 0};
            int ready;
            do
                ready = ::poll(&entry, 1, ms);
            while (ready < 0 && errno == EINTR);
            socklen_t size = sizeof error;
            if (ready <= 0)
                error = ETIMEDOUT;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    ::close(fd);
    return error;
}

NoConnection kindOf(int error)
{
    switch (error) {
    case 0: return NoConnection::ConnectsNow;
    case ECONNREFUSED: return NoConnection::Refused;
    case ETIMEDOUT: return NoConnection::TimedOut;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EADDRNOTAVAIL: return NoConnection::Unreachable;
    default: return NoConnection::Other;
    }
}

struct HostAndPort {
    std::string host;
    std::string port;
};

// "host:port" or "[v6]:port" taken apart; port 8080 when none is named.
HostAndPort split(const std::string& address)
{
    if (!address.empty() && address.front() == '[') {
        const auto bracket = address.find(']');
        if (bracket != std::string::npos) {
            const bool named = bracket + 1 < address.size() && address[bracket + 1] == ':';
            return {address.substr(1, bracket - 1), named ? address.substr(bracket + 2) : "8080"};
        }
    }
    const auto colon = address.rfind(':');
    if (colon == std::string::npos)
        return {address, "8080"};
    return {address.substr(0, colon), address.substr(colon + 1)};
}

}  // namespace

ConnectionProbe probeConnection(const std::string& host, std::uint16_t port, int boundMs)
{
    if (impossibleHostName(host))
        return {NoConnection::NoSuchHost, "not a valid host name"};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found))
        return {NoConnection::NoSuchHost, ::gai_strerror(failed)};
    // The last address's outcome speaks, as the library also tries them in turn.
    int error = ETIMEDOUT;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
        if ((error = connectOnce(*entry, boundMs)) == 0)
            break;
    ::freeaddrinfo(found);
    return {kindOf(error), std::strerror(error)};
}

std::string noConnectionWords(const std::string& address)
{
    const auto [host, port] = split(address);
    const ConnectionProbe probe = probeConnection(host, wholeNumber<std::uint16_t>(port).value_or(0), kProbeMs);
    switch (probe.kind) {
    case NoConnection::Refused:
        return "connection refused by " + address + ": nothing listens on port " + port +
               " there; check that the register is on and that " + port + " is its port (8080 unless set otherwise)";
    case NoConnection::NoSuchHost:
        return "no such host \"" + host + "\" (" + probe.detail +
               "): check the name in --address, or give the register's IP address";
    case NoConnection::TimedOut:
        return "no answer from " + address + " within " + std::to_string(kLibraryConnectMs) +
               " ms (timed out): check the address, that the register is on and on this network, and that no "
               "firewall drops the connection";
    case NoConnection::Unreachable:
        return address + " cannot be reached (" + probe.detail + "): check the address and this machine's network";
    case NoConnection::ConnectsNow:
        return "no TCP connection to " + address + ", though a second try just now connected: the register may "
               "have been starting or busy; try again";
    case NoConnection::Other:
        break;
    }
    return "no TCP connection to " + address + " (" + probe.detail + "): check the address and that the register is on";
}

}  // namespace korvex3_cli
