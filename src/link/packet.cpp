/*
 * Builds request frames and checks and reads reply frames. make works out the body size from the
 * items it will write and returns nothing when any 16-bit length field would overflow. It then
 * writes the header, the items and the CRC into one buffer of exactly that size. validate looks at
 * the magic, the announced length and the CRC, in that order. parse runs validate first and
 * changes the members only when the frame is whole, by reading the command, response, extended and
 * body items.
 */
#include "link/packet.h"

#include <cstring>

#include "base/identity.h"
#include "base/log.h"
#include "link/crc32.h"
#include "link/frame_format.h"
#include "tlv/byte_order.h"
#include "tlv/tags.h"
#include "tlv/tlv_items.h"
#include "tlv/tlv_parser.h"

namespace tag = korvex::tag;

namespace {

// Major goes in the top byte, minor in the next, and build is added in the low bits: for example,
// 3, 1 and build 7 give 0x03010007.
constexpr quint32 kClientVersion = (quint32(korvex::kVersionMajor) << 24) + (quint32(korvex::kVersionMinor) << 16) +
                                   quint32(korvex::kVersionBuild);
constexpr int kVersionWidth = 4, kCmdWidth = 2;

// Writes the tag and the length as two little-endian bytes each, then the value, and returns the
// position after it so calls can chain; the caller must have room for 4 + length bytes.
char* putItem(char* out, quint16 tag, const char* value, int length)
{
    out = korvex::putLittleEndian(out, tag, 2);
    out = korvex::putLittleEndian(out, quint64(length), 2);
    std::memcpy(out, value, std::size_t(length));
    return out + length;
}

// An empty value counts as no item at all, which matches make leaving out an empty serial and an
// empty payload.
int itemSize(int valueSize) { return valueSize == 0 ? 0 : frame::kItemHeaderSize + valueSize; }

quint32 crcOf(const char* bytes, std::size_t length)
{
    return korvex::Crc32(reinterpret_cast<const unsigned char*>(bytes), unsigned(length));
}

}  // namespace

QByteArray Packet::make(quint16 cmd, const QString& serial, const QByteArray& payload)
{
    const QByteArray serialBytes = serial.toUtf8();
    // Each item's own two-byte length is checked before the sizes are added up.
    if (serialBytes.size() > frame::kMaxItemValue || payload.size() > frame::kMaxItemValue)
        return {};
    const int bodySize = itemSize(serialBytes.size()) + itemSize(kVersionWidth) + itemSize(kCmdWidth) +
                         itemSize(payload.size());
    if (!payload.isEmpty())
        KORVEX_LOG("prepare to send");
    // The length field holds the body plus the trailer, so the body may reach 65531 bytes and the
    // field then reads 65535.
    if (bodySize > frame::kMaxBody)
        return {};

    // One buffer of the frame's final size, written front to back.
    QByteArray frameBytes(frame::kHeaderSize + bodySize + frame::kTrailerSize, Qt::Uninitialized);
    char* const begin = frameBytes.data();
    char* out = korvex::putLittleEndian(begin, frame::kMagic, 2);
    // The announced length leaves out the four header bytes.
    out = korvex::putLittleEndian(out, quint64(bodySize + frame::kTrailerSize), 2);
    if (!serialBytes.isEmpty())
        out = putItem(out, tag::serial, serialBytes.constData(), serialBytes.size());
    char value[kVersionWidth];
    korvex::putLittleEndian(value, kClientVersion, kVersionWidth);
    out = putItem(out, tag::client_version, value, kVersionWidth);
    korvex::putLittleEndian(value, cmd, kCmdWidth);
    out = putItem(out, tag::cmd, value, kCmdWidth);
    if (!payload.isEmpty())
        out = putItem(out, tag::body, payload.constData(), payload.size());
    // The CRC covers the header and every item written so far and fills the last four bytes.
    // Because the size was worked out in advance, out now sits exactly at the buffer's end.
    korvex::putLittleEndian(out, crcOf(begin, std::size_t(out - begin)), 4);
    return frameBytes;
}

int Packet::validate(const QByteArray& frameBytes)
{
    const char* bytes = frameBytes.constData();
    const std::size_t size = std::size_t(frameBytes.size());
    // With fewer than two bytes the magic reads as 0 and the result is kBadMagic. With two or
    // three bytes and the right magic the length reads as 0, and 2 < 4 gives kIncomplete.
    const auto magic = quint16(size >= 2 ? korvex::readLittleEndian(bytes, 2, 2) : 0);
    const auto length = quint16(size >= 4 ? korvex::readLittleEndian(bytes + 2, 2, 2) : 0);
    if (magic != frame::kMagic)
        return frame::kBadMagic;
    // For example, a length of 10 needs 14 bytes. Extra bytes are not refused here; they end up
    // inside the CRC's coverage, because the trailer is read from the end.
    if (size < std::size_t(length) + frame::kHeaderSize)
        return frame::kIncomplete;
    const std::size_t covered = size - frame::kTrailerSize;  // size >= length + 4 >= 4 here
    const quint32 stated = quint32(korvex::readLittleEndian(bytes + covered, 4, 4));
    return crcOf(bytes, covered) == stated ? frame::kWhole : frame::kBadCrc;
}

int Packet::parse(const QByteArray& frameBytes)
{
    const int check = validate(frameBytes);
    if (check != frame::kWhole)
        return check;
    const std::size_t size = std::size_t(frameBytes.size());
    constexpr std::size_t kFraming = frame::kHeaderSize + frame::kTrailerSize;
    // The body size comes from the bytes given, not from the length field; fewer than eight bytes
    // gives an empty body.
    const std::size_t bodySize = size >= kFraming ? size - kFraming : 0;
    const char* items = frameBytes.constData() + frame::kHeaderSize;
    // The parser is run only for what it writes to the log, and its result is not used.
    if (KORVEX_LOG_ENABLED())  // the reader writes the frame's items to the log
        TLVParser(korvex::deviceDictionary()).parse(QByteArray::fromRawData(items, int(bodySize)));

    // One pass; a repeated item counts with its last occurrence, as in the reader's lookup.
    korvex::ItemView cmdItem, responseItem, extendedItem, bodyItem;
    korvex::ItemWalk walk(items, bodySize);
    for (korvex::ItemView item; walk.next(item);) {
        switch (item.tag) {
        case tag::cmd: cmdItem = item; break;
        case tag::response: responseItem = item; break;
        case tag::extended: extendedItem = item; break;
        case tag::body: bodyItem = item; break;
        default: break;
        }
    }
    // Each field is read from the last occurrence of its tag, at that item's own length, capped at
    // 4 bytes for response and extended and 2 bytes for the command.
    response = quint16(korvex::readLittleEndian(responseItem.value, responseItem.length, 4));
    extended = quint32(korvex::readLittleEndian(extendedItem.value, extendedItem.length, 4));
    cmd = quint16(korvex::readLittleEndian(cmdItem.value, cmdItem.length, 2));
    // The body is copied out, so the packet outlives frameBytes.
    body = QByteArray(bodyItem.value, bodyItem.length);
    return frame::kWhole;
}
