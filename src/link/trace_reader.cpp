/*
 * Reads a pcapng file block by block, keeping the link types of the current section's interfaces.
 * Each enhanced packet has its link header stripped by ipOf and its TCP payload and ends taken by
 * tcpOf. A comment written in this recorder's form gives handle and direction; otherwise the
 * direction follows whether the destination port is registerPort. FrameJoiner joins payloads per
 * ordered pair of ends into frames for take. Only files whose first block is a little-endian
 * section header are read.
 */
#include "link/trace_reader.h"

#include <arpa/inet.h>

#include <map>
#include <tuple>

#include <QFile>

#include "link/frame_format.h"
#include "link/pcapng_format.h"
#include "link/packet.h"
#include "tlv/byte_order.h"

namespace korvex::trace {
namespace {

using namespace pcapng;

// A block above this is a damaged file, not a packet of ours.
constexpr quint32 kMaxBlock = 1 << 24;

quint32 bigEndian(const char* at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

std::string endText(const QByteArray& address, quint32 port)
{
    char text[INET6_ADDRSTRLEN] = "";
    const bool six = address.size() == 16;
    inet_ntop(six ? AF_INET6 : AF_INET, address.constData(), text, sizeof text);
    return six ? "[" + std::string(text) + "]:" + std::to_string(port) : std::string(text) + ":" + std::to_string(port);
}

struct Segment {
    std::string from;
    std::string to;
    quint32 fromPort = 0;
    quint32 toPort = 0;
    QByteArray payload;
};

// The TCP payload of an IP packet; false for anything else.
bool tcpOf(const QByteArray& ip, Segment& segment)
{
    if (ip.isEmpty())
        return false;
    const int version = static_cast<unsigned char>(ip[0]) >> 4;
    int header = 0;
    int total = 0;
    QByteArray source, target;
    if (version == 4 && ip.size() >= 20) {
        // The header length is the low nibble in 32-bit words: 0x45 gives 20.
        header = (ip[0] & 0x0F) * 4;
        total = int(bigEndian(ip.constData() + 2, 2));
        if (ip[9] != 6)
            return false;
        source = ip.mid(12, 4);
        target = ip.mid(16, 4);
    } else if (version == 6 && ip.size() >= 40) {
        header = 40;
        // The next header must be TCP directly; extension headers are not followed, so such
        // packets are dropped.
        total = 40 + int(bigEndian(ip.constData() + 4, 2));
        if (ip[6] != 6)
            return false;
        source = ip.mid(8, 16);
        target = ip.mid(24, 16);
    } else {
        return false;
    }
    // A total beyond the captured bytes is cut to them, so a truncated capture yields the payload
    // that is there.
    total = std::min(total, int(ip.size()));
    if (header < 20 || total < header + 20)
        return false;
    const char* tcp = ip.constData() + header;
    const int tcpHeader = (static_cast<unsigned char>(tcp[12]) >> 4) * 4;
    // The TCP header must be at least 20 bytes and lie wholly inside the packet.
    if (tcpHeader < 20 || header + tcpHeader > total)
        return false;
    segment.fromPort = bigEndian(tcp, 2);
    segment.toPort = bigEndian(tcp + 2, 2);
    segment.from = endText(source, segment.fromPort);
    segment.to = endText(target, segment.toPort);
    segment.payload = ip.mid(header + tcpHeader, total - header - tcpHeader);
    return true;
}

// The IP packet inside a captured packet of the interface's link type.
QByteArray ipOf(quint16 linkType, const QByteArray& packet)
{
    switch (linkType) {
    case kLinkRawIp:
        return packet;
    case kLinkEthernet:
        // Ethernet headers are 14 bytes and Linux cooked headers 16; other link types give an
        // empty array, which tcpOf refuses.
        return packet.size() > 14 ? packet.mid(14) : QByteArray();
    case kLinkCooked:
        return packet.size() > 16 ? packet.mid(16) : QByteArray();
    default:
        return {};
    }
}

// "handle 3 reply" -> 3 and Reply.
void readComment(const QByteArray& comment, TracedFrame& frame, bool& directionGiven)
{
    // Anything but exactly three words beginning with "handle" leaves the frame as it was, and an
    // unknown third word leaves directionGiven false.
    const QList<QByteArray> words = comment.split(' ');
    if (words.size() != 3 || words[0] != "handle")
        return;
    bool number = false;
    const int handle = words[1].toInt(&number);
    if (number)
        frame.handle = handle;
    directionGiven = words[2] == "request" || words[2] == "reply";
    frame.direction = words[2] == "reply" ? Direction::Reply : Direction::Request;
}

// Options are walked at padded lengths until the end option or one that overruns the block; the
// first comment wins.
QByteArray commentOf(const QByteArray& options)
{
    for (int at = 0; at + 4 <= options.size();) {
        const auto code = quint16(readLittleEndian(options.constData() + at, 2, 2));
        const int length = int(readLittleEndian(options.constData() + at + 2, 2, 2));
        if (code == kOptionEnd || at + 4 + length > options.size())
            break;
        if (code == kOptionComment)
            return options.mid(at + 4, length);
        at += 4 + ((length + 3) & ~3);
    }
    return {};
}

// take_ refers to readTrace's argument, so a joiner must not outlive that call.
class FrameJoiner {
public:
    FrameJoiner(const std::function<void(const TracedFrame&)>& take, quint16 registerPort)
        : take_(take), registerPort_(registerPort)
    {
    }

    void add(TracedFrame frame, const Segment& segment, bool directionGiven)
    {
        // Segments without payload, such as bare acknowledgements, add nothing.
        if (segment.payload.isEmpty())
            return;
        if (!directionGiven)
            frame.direction = segment.toPort == registerPort_ ? Direction::Request : Direction::Reply;
        frame.from = segment.from;
        frame.to = segment.to;
        // Keyed by both ends in order, so two connections, or the two directions of one, never mix
        // their bytes.
        QByteArray& joined = pending_[{segment.from, segment.to}];
        joined.append(segment.payload);
        // Whole or broken, the frame ends here; only a frame still short waits for more.
        if (Packet::validate(joined) == frame::kIncomplete && joined.size() < frame::kMaxFrame)
            return;
        // The frame carries the time, handle and direction of the segment that completed it.
        frame.bytes = joined;
        joined.clear();
        take_(frame);
    }

private:
    const std::function<void(const TracedFrame&)>& take_;
    quint16 registerPort_;
    std::map<std::pair<std::string, std::string>, QByteArray> pending_;
};

}  // namespace

bool readTrace(const std::string& path, const std::function<void(const TracedFrame&)>& take, std::string& error,
               quint16 registerPort)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<quint16> linkTypes;
    FrameJoiner joiner(take, registerPort);
    bool first = true;
    for (;;) {
        const QByteArray head = file.read(8);
        // An empty read at a block boundary is the end of the file; bytes still waiting in the
        // joiner are not handed out.
        if (head.isEmpty())
            return true;
        const auto type = quint32(readLittleEndian(head, 4));
        const auto length = quint32(readLittleEndian(head.constData() + 4, 4, 4));
        if (first && type != kSectionHeader) {
            error = path + " is not a little-endian pcapng file";
            return false;
        }
        // Twelve is the smallest block, type and two lengths; larger lengths must be multiples of
        // four and at most 16 MiB.
        if (head.size() < 8 || length < 12 || length % 4 != 0 || length > kMaxBlock) {
            error = path + " is damaged: a block of " + std::to_string(length) + " bytes";
            return false;
        }
        const QByteArray body = file.read(length - 12);
        // The trailing copy of the length is read past, not compared.
        file.read(4);
        if (body.size() != int(length - 12)) {
            error = path + " ends inside a block";
            return false;
        }
        if (first && readLittleEndian(body, 4) != kByteOrderMagic) {
            error = path + " is not a little-endian pcapng file";
            return false;
        }
        first = false;
        if (type == kSectionHeader) {
            // Interface numbers count from zero again in each section.
            linkTypes.clear();
        } else if (type == kInterfaceDescription && body.size() >= 2) {
            linkTypes.push_back(quint16(readLittleEndian(body, 2)));
        } else if (type == kEnhancedPacket && body.size() >= 20) {
            const auto interface = quint32(readLittleEndian(body, 4));
            const auto captured = quint32(readLittleEndian(body.constData() + 12, 4, 4));
            // A packet naming an unknown interface or claiming more bytes than its block holds is
            // skipped.
            if (interface >= linkTypes.size() || 20 + captured > quint32(body.size()))
                continue;
            TracedFrame frame;
            // High and low halves are joined and taken as microseconds, the resolution this
            // library writes.
            frame.microseconds = std::int64_t(readLittleEndian(body.constData() + 4, 4, 4) << 32 |
                                              readLittleEndian(body.constData() + 8, 4, 4));
            bool directionGiven = false;
            // Options follow the 20 fixed bytes and the packet data padded to four bytes.
            readComment(commentOf(body.mid(20 + int((captured + 3) & ~3u))), frame, directionGiven);
            Segment segment;
            if (tcpOf(ipOf(linkTypes[interface], body.mid(20, int(captured))), segment))
                joiner.add(frame, segment, directionGiven);
        }
    }
}

}  // namespace korvex::trace
