#include "link/host_addresses.h"

#include <cstring>

#include <QUrl>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

namespace korvex {
namespace {

bool sameAddress(const SocketAddress& a, const SocketAddress& b)
{
    return a.size == b.size && std::memcmp(&a.address, &b.address, a.size) == 0;
}

// A dotted IPv4 literal, the usual address of a register; other literals go to the resolver.
bool dottedIpv4(const QByteArray& host, quint16 port, SocketAddress& out)
{
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.address);
    if (::inet_pton(AF_INET, host.constData(), &v4->sin_addr) != 1)
        return false;
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    out.size = sizeof(sockaddr_in);
    return true;
}

std::vector<SocketAddress> resolve(const QByteArray& name, quint16 port, int flags)
{
    std::vector<SocketAddress> addresses;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        SocketAddress address;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.size = entry->ai_addrlen;
        bool known = false;
        for (const SocketAddress& earlier : addresses)
            known = known || sameAddress(earlier, address);
        if (!known)
            addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

}  // namespace

std::vector<SocketAddress> hostAddresses(const QString& host, quint16 port)
{
    // A register is usually named by one dotted address on every call of a thread: the last
    // one's conversion is kept, and only the port is set again.
    thread_local QString lastDotted;
    thread_local SocketAddress lastAddress;
    if (!lastDotted.isEmpty() && host == lastDotted) {
        SocketAddress address = lastAddress;
        reinterpret_cast<sockaddr_in*>(&address.address)->sin_port = htons(port);
        return {address};
    }
    const QByteArray text = host.toUtf8();
    if (text.contains('\0'))  // the system calls would read only up to it
        return {};
    SocketAddress address;
    if (dottedIpv4(text, port, address)) {
        lastDotted = host;
        lastAddress = address;
        return {address};
    }
    std::vector<SocketAddress> numeric = resolve(text, port, AI_NUMERICHOST);
    if (!numeric.empty())
        return numeric;
    const QByteArray name = QUrl::toAce(host);  // international names in their ASCII form
    return name.isEmpty() ? std::vector<SocketAddress>{} : resolve(name, port, 0);
}

}  // namespace korvex
