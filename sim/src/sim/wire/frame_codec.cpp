/*
 * Turns bytes into requests and replies. decodeRequest checks a whole frame and pulls out the
 * command, serial, body and task id. encodeReply builds a reply frame with its length and CRC.
 * FrameSplitter cuts complete frames off the front of the incoming bytes.
 */
#include "sim/wire/frame_codec.h"

#include "link/crc32.h"
#include "link/frame_format.h"
#include "link/packet.h"
#include "tlv/byte_order.h"
#include "sim/response_codes.h"
#include "sim/wire/item_writer.h"
#include "tlv/tags.h"

namespace korvex::sim {
namespace {

// Room for the body item beside items 8 and 30 within the frame's 16-bit length.
inline constexpr int kMaxReplyPayload = frame::kMaxBody - 3 * frame::kItemHeaderSize - 2 - 4;

quint32 crcOf(const QByteArray& bytes)
{
    return Crc32(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
}

}  // namespace

Request decodeRequest(const QByteArray& frameBytes)
{
    Request request;
    // A frame that fails validation comes back with only `intact` set to false; its other fields
    // keep their defaults.
    request.intact = Packet::validate(frameBytes) == frame::kWhole;
    if (!request.intact)
        return request;
    TLVParser body(korvex::deviceDictionary());
    // The items lie between the header and the CRC trailer.
    body.parse(frameBytes.mid(frame::kHeaderSize, frameBytes.size() - frame::kHeaderSize - frame::kTrailerSize));
    if (body.count(tag::cmd) > 0)
        request.cmd = quint16(readLittleEndian(body.value(tag::cmd), 2));
    if (body.count(tag::serial) > 0)
        request.serial = body.value(tag::serial);
    request.payload = body.value(tag::body);
    request.fields.parse(request.payload);
    if (request.fields.count(tag::task_id) > 0)
        request.taskId = request.fields.get<unsigned int>(tag::task_id, 0);
    return request;
}

QByteArray encodeReply(const Reply& reply)
{
    // An oversized body is answered with a kReplyTooLarge error instead; that reply has no body,
    // so the recursion stops there.
    if (reply.body.size() > kMaxReplyPayload)
        return encodeReply(Reply::error(response::kReplyTooLarge));
    ItemWriter items;
    items.u16(tag::response, reply.response).u32(tag::extended, reply.extended);
    if (!reply.body.isEmpty())
        items.bytes(tag::body, reply.body);
    QByteArray bytes;
    appendLittleEndian(bytes, frame::kMagic, 2);
    // The length field counts the items and the trailer, not the header.
    appendLittleEndian(bytes, std::uint64_t(items.data().size() + frame::kTrailerSize), 2);
    bytes.append(items.data());
    // The CRC covers everything before it, header included.
    appendLittleEndian(bytes, crcOf(bytes), 4);
    return bytes;
}

FrameSplitter::Result FrameSplitter::next(QByteArray& frameBytes)
{
    // Checked as soon as two bytes arrive, so a stream that does not start with the magic is
    // refused without waiting for a full header.
    if (buffer_.size() >= 2 && readLittleEndian(buffer_, 2) != frame::kMagic)
        return Result::kGarbage;
    if (buffer_.size() < frame::kHeaderSize)
        return Result::kNeedMore;
    // Because the length excludes the header, a field of 10 means a frame of kHeaderSize + 10
    // bytes.
    const int size = int(readLittleEndian(buffer_.constData() + 2, 2, 2)) + frame::kHeaderSize;
    if (buffer_.size() < size)
        return Result::kNeedMore;
    frameBytes = buffer_.left(size);
    buffer_.remove(0, size);
    return Result::kFrame;
}

}  // namespace korvex::sim
