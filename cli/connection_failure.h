#pragma once
// Why no TCP connection came about. The library's -2 says only that none did; the words for
// the user come from asking the system again: does the name resolve, does the port refuse,
// or does nothing answer at all.

#include <cstdint>
#include <string>

namespace korvex3_cli {

enum class NoConnection { Refused, NoSuchHost, TimedOut, Unreachable, Other, ConnectsNow };

struct ConnectionProbe {
    NoConnection kind = NoConnection::Other;
    std::string detail;  // the system's words, e.g. "Name or service not known"
};

// One connection attempt to `host`:`port` that gives up after `boundMs`; the connection is
// closed again at once. A name that is no valid host name is judged without the resolver.
ConnectionProbe probeConnection(const std::string& host, std::uint16_t port, int boundMs);

// "connection refused by 127.0.0.1:1: ..." for `address` as "host:port" or "[v6]:port",
// saying what happened and what to check.
std::string noConnectionWords(const std::string& address);

}  // namespace korvex3_cli
