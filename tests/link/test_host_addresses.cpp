// Turning a register's host text into socket addresses; nothing here connects.
#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include "link/host_addresses.h"

namespace {

// "address port" of each result, e.g. "127.0.0.1 8080" or "::1 8080".
std::vector<std::string> texts(const std::vector<korvex::SocketAddress>& addresses)
{
    // Each address is turned back into text by family. Anything that is not AF_INET is read as
    // IPv6, and the port is converted from network byte order.
    std::vector<std::string> out;
    for (const korvex::SocketAddress& a : addresses) {
        // INET6_ADDRSTRLEN is large enough for the text of either family.
        char text[INET6_ADDRSTRLEN] = {};
        quint16 port = 0;
        if (a.address.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a.address);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a.address);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        out.push_back(std::string(text) + " " + std::to_string(port));
    }
    return out;
}

// A host text and every "address port" text it must give, in order. An empty list means no
// addresses.
struct HostCase {
    const char* what;
    QString host;
    std::vector<std::string> addresses;
};

TEST(HostAddresses, LiteralsAndBadTexts)
{
    // "127.1" expands to 127.0.0.1. A NUL inside the text gives no address at all rather than the
    // address before it, and the length 11 keeps both the NUL and the trailing x.
    const HostCase cases[] = {
        {"dotted IPv4", "127.0.0.1", {"127.0.0.1 8080"}},
        {"IPv6", "::1", {"::1 8080"}},
        {"short IPv4 form, as the resolver reads it", "127.1", {"127.0.0.1 8080"}},
        {"empty", "", {}},
        {"a NUL inside the text", QString::fromLatin1("127.0.0.1\0x", 11), {}},
    };
    for (const HostCase& c : cases)
        EXPECT_EQ(texts(korvex::hostAddresses(c.host, 8080)), c.addresses) << c.what;
}

// One thread asking for several hosts and ports in turn: each answer is its own.
TEST(HostAddresses, EachCallGetsItsOwnAddressAndPort)
{
    // Calls made one after another on one thread: no call may carry over the address or port of an
    // earlier one.
    const struct {
        QString host;
        quint16 port;
        std::vector<std::string> addresses;
    } calls[] = {
        {"127.0.0.1", 1, {"127.0.0.1 1"}}, {"127.0.0.1", 2, {"127.0.0.1 2"}}, {"127.0.0.2", 2, {"127.0.0.2 2"}},
        {"::1", 3, {"::1 3"}},             {"127.0.0.1", 4, {"127.0.0.1 4"}},
    };
    for (const auto& call : calls)
        EXPECT_EQ(texts(korvex::hostAddresses(call.host, call.port)), call.addresses)
            << call.host.toStdString() << " " << call.port;
}

TEST(HostAddresses, ANameGivesEachAddressOnceWithThePort)
{
    // localhost may give IPv4, IPv6 or both, so any of these is accepted as long as at least one
    // address comes back.
    const std::vector<std::string> found = texts(korvex::hostAddresses("localhost", 9));
    ASSERT_FALSE(found.empty());
    for (const std::string& address : found)
        EXPECT_TRUE(address == "127.0.0.1 9" || address == "::1 9") << address;
    // The set has as many members as the list only when no address is listed twice.
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()).size(), found.size());
}

}  // namespace
