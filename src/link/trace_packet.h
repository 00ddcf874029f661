#pragma once
// A traced frame as an IP packet: synthetic IPv4 or IPv6 and TCP headers around the frame's
// bytes, so that Wireshark and tshark open a trace as an ordinary capture of the connection.

#include <sys/socket.h>

#include <QByteArray>

namespace korvex::trace {

// One side of the connection: the address and port as the socket reports them.
struct Endpoint {
    sockaddr_storage address{};
};

// The TCP segment `payload` from `from` to `to` at sequence `seq`, acknowledging `ack`, in its
// IP packet (the family of `from`; both ends share it). Checksums are filled in.
QByteArray ipPacket(const Endpoint& from, const Endpoint& to, quint32 seq, quint32 ack, const QByteArray& payload);

}  // namespace korvex::trace
