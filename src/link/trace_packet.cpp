/*
 * Builds synthetic packets. tcpSegment lays out a 20-byte TCP header with push and ack set and a
 * full window, then checksums it with its pseudo-header; ipPacket puts an IPv6 or IPv4 header in
 * front, chosen by the family of from. Every multi-byte field is written big-endian, and checksums
 * are summed in 16-bit words by sumOf, then folded and complemented by folded.
 */
#include "link/trace_packet.h"

#include <netinet/in.h>

#include <cstring>

namespace korvex::trace {
namespace {

constexpr int kIpv4Header = 20;
constexpr int kTcpHeader = 20;
constexpr unsigned char kTcpProtocol = 6;
constexpr unsigned char kPushAck = 0x18;

// Most significant byte first, over bytes that must already exist: 0x1234 at width 2 gives 0x12,
// 0x34.
void putBigEndian(QByteArray& out, int at, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        out[at + i] = char((value >> (8 * (width - 1 - i))) & 0xFF);
}

// The ones' complement sum of the Internet checksum, not yet folded.
quint32 sumOf(const char* bytes, int size, quint32 sum = 0)
{
    // A sum may be passed in, so the pseudo-header's sum is carried into the segment's; an odd
    // last byte counts as the high half of a word.
    for (int i = 0; i + 1 < size; i += 2)
        sum += quint32(static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    if (size % 2)
        sum += quint32(static_cast<unsigned char>(bytes[size - 1]) << 8);
    return sum;
}

quint16 folded(quint32 sum)
{
    // Carries are added back until 16 bits remain: 0x2ABCD gives 0xABCD + 2 = 0xABCF, complemented
    // to 0x5430.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum & 0xFFFF);
}

quint16 portOf(const Endpoint& end)
{
    // Anything but AF_INET6 is read as IPv4, so both ends must carry the same family for the
    // pseudo-header to match the IP header.
    if (end.address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(end.address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(end.address).sin_port);
}

QByteArray addressBytes(const Endpoint& end)
{
    if (end.address.ss_family == AF_INET6) {
        const auto& six = reinterpret_cast<const sockaddr_in6&>(end.address);
        return QByteArray(reinterpret_cast<const char*>(&six.sin6_addr), 16);
    }
    const auto& four = reinterpret_cast<const sockaddr_in&>(end.address);
    return QByteArray(reinterpret_cast<const char*>(&four.sin_addr), 4);
}

QByteArray tcpSegment(const Endpoint& from, const Endpoint& to, quint32 seq, quint32 ack, const QByteArray& payload)
{
    QByteArray tcp(kTcpHeader, '\0');
    putBigEndian(tcp, 0, portOf(from), 2);
    putBigEndian(tcp, 2, portOf(to), 2);
    putBigEndian(tcp, 4, seq, 4);
    putBigEndian(tcp, 8, ack, 4);
    // The high nibble is the header length in 32-bit words: 20 / 4 = 5, giving 0x50.
    tcp[12] = char((kTcpHeader / 4) << 4);
    tcp[13] = char(kPushAck);
    putBigEndian(tcp, 14, 0xFFFF, 2);  // window
    tcp.append(payload);
    // The pseudo-header: both addresses, the protocol and the segment's length.
    const QByteArray pseudo = addressBytes(from) + addressBytes(to);
    quint32 sum = sumOf(pseudo.constData(), pseudo.size());
    // The pseudo-header's zero byte and protocol, and the TCP length, added as words.
    sum += kTcpProtocol + quint32(tcp.size());
    // The checksum field is still zero while it is summed, as the checksum requires.
    putBigEndian(tcp, 16, folded(sumOf(tcp.constData(), tcp.size(), sum)), 2);
    return tcp;
}

}  // namespace

QByteArray ipPacket(const Endpoint& from, const Endpoint& to, quint32 seq, quint32 ack, const QByteArray& payload)
{
    const QByteArray tcp = tcpSegment(from, to, seq, ack, payload);
    const QByteArray source = addressBytes(from);
    const QByteArray target = addressBytes(to);
    if (from.address.ss_family == AF_INET6) {
        QByteArray ip(8, '\0');
        ip[0] = char(0x60);
        // IPv6's length counts only what follows its 40-byte header: the 8 fixed bytes and the two
        // 16-byte addresses.
        putBigEndian(ip, 4, quint32(tcp.size()), 2);
        ip[6] = char(kTcpProtocol);
        ip[7] = char(64);  // hop limit
        return ip + source + target + tcp;
    }
    QByteArray ip(12, '\0');
    ip[0] = char(0x45);
    // The IPv4 total counts its own 20 bytes as well; 0x45 above is version 4 with five words of
    // header.
    putBigEndian(ip, 2, quint32(kIpv4Header + tcp.size()), 2);
    ip[6] = char(0x40);  // don't fragment
    ip[8] = char(64);    // time to live
    ip[9] = char(kTcpProtocol);
    ip += source + target;
    // Summed over the 20 header bytes once the addresses are in and while the checksum field is
    // still zero.
    putBigEndian(ip, 10, folded(sumOf(ip.constData(), kIpv4Header)), 2);
    return ip + tcp;
}

}  // namespace korvex::trace
