#pragma once
// Name resolution for the exchange. Qt's own lookup runs through a helper object that wants a
// QCoreApplication and warns on standard error without one; hosts of this library often have
// none, so names are resolved here with the system resolver on the calling thread. An address
// literal, the usual case, is converted without the resolver.

#include <vector>

#include <sys/socket.h>

#include <QString>

namespace korvex {

struct SocketAddress {
    sockaddr_storage address{};
    socklen_t size = 0;
};

// The addresses of `host` with `port` in the resolver's order (an address literal as itself);
// empty when the name does not resolve.
std::vector<SocketAddress> hostAddresses(const QString& host, quint16 port);

}  // namespace korvex
