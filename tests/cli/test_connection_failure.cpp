// What the tool finds out about a connection that the library could not make: refused, no
// such host, or nothing answering in time. Loopback listeners only, and names no resolver sees.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "connection_failure.h"

namespace cli_tests {
namespace {

using korvex3_cli::NoConnection;
using korvex3_cli::probeConnection;

// A loopback listener that never accepts, its one-place queue taken by a first client: the
// kernel drops every further connection request unanswered.
class FullListener {
public:
    FullListener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(listener_, 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        queued_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(queued_, reinterpret_cast<sockaddr*>(&address), size);
    }
    ~FullListener()
    {
        ::close(queued_);
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    int queued_ = -1;
    std::uint16_t port_ = 0;
};

TEST(ConnectionProbe, ListenerThatNeverAnswersTimesOutWithinTheBound)
{
    FullListener listener;
    EXPECT_EQ(probeConnection("127.0.0.1", listener.port(), 300).kind, NoConnection::TimedOut);
}

TEST(ConnectionProbe, PortWithoutListenerIsRefused)
{
    const std::uint16_t port = FullListener().port();  // closed again: nothing listens there
    EXPECT_EQ(probeConnection("127.0.0.1", port, 1000).kind, NoConnection::Refused);
    EXPECT_EQ(probeConnection("::1", port, 1000).kind, NoConnection::Refused);
}

TEST(ConnectionProbe, NamesNoResolverCanLookUpAreNoSuchHostWithoutAsking)
{
    for (const std::string& name : {std::string(), std::string(64, 'a') + ".example", std::string("a..b"),
                                   std::string("shop register"), std::string(254, 'a')}) {
        const auto probe = probeConnection(name, 8080, 1000);
        EXPECT_EQ(probe.kind, NoConnection::NoSuchHost) << name;
        EXPECT_EQ(probe.detail, "not a valid host name") << name;
    }
}

}  // namespace
}  // namespace cli_tests
