#include "link/trace_mask.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "link/crc32.h"
#include "link/frame_format.h"
#include "link/packet.h"
#include "tlv/byte_order.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"
#include "tlv/tlv_items.h"

namespace korvex::trace {
namespace {

// Blocks inside blocks: the deepest the register's replies go is body > list > item.
constexpr int kMaxDepth = 8;

// The fiscal drive's own tags for the same members, in the documents it hands back (fdtag,
// get-fd, import): the buyer's phone or e-mail 1008, name 1227, taxpayer number 1228.
constexpr quint16 kDriveBuyerTags[] = {1008, 1227, 1228};

int lengthAt(const char* at) { return int(readLittleEndian(at, 2, 2)); }

// Blocks are bytes to the device dictionary. The drive's documents nest under tags it lacks, or
// under a document type that happens to be a number's tag, then longer than the number.
bool mayNest(quint16 tag, int length)
{
    const TLVDictionary::TagDef* row = deviceDictionary()->find(tag);
    return !row || row->type == tlv_type::kBytes || length > row->type;
}

void maskItems(char* bytes, int size, int depth)
{
    for (int pos = 0; size - pos >= frame::kItemHeaderSize;) {
        const auto tag = quint16(readLittleEndian(bytes + pos, 2, 2));
        const int declared = lengthAt(bytes + pos + 2);
        const int length = std::min(declared, size - pos - frame::kItemHeaderSize);
        char* value = bytes + pos + frame::kItemHeaderSize;
        // A block cut short by the frame's end is walked as far as it goes: better a stray
        // asterisk in a text than a buyer's name left in a reply that broke off.
        const bool cut = declared > length;
        if (isPersonal(tag))
            std::memset(value, '*', std::size_t(length));
        else if (depth < kMaxDepth && mayNest(tag, length) && (cut || isItemSequence(value, std::size_t(length))))
            maskItems(value, length, depth + 1);
        pos += frame::kItemHeaderSize + length;
    }
}

}  // namespace

bool isPersonal(quint16 tag)
{
    return tag == tag::client_contact || tag == tag::client_name || tag == tag::client_inn ||
           std::find(std::begin(kDriveBuyerTags), std::end(kDriveBuyerTags), tag) != std::end(kDriveBuyerTags);
}

QByteArray maskedFrame(const QByteArray& frameBytes)
{
    const int bodySize = frameBytes.size() - frame::kHeaderSize - frame::kTrailerSize;
    if (bodySize <= 0)
        return frameBytes;
    const bool intact = Packet::validate(frameBytes) == frame::kWhole;
    QByteArray masked = frameBytes;
    maskItems(masked.data() + frame::kHeaderSize, bodySize, 0);
    if (intact) {
        const quint32 crc = korvex::Crc32(reinterpret_cast<const unsigned char*>(masked.constData()),
                                          unsigned(masked.size() - frame::kTrailerSize));
        putLittleEndian(masked.data() + masked.size() - frame::kTrailerSize, crc, 4);
    }
    return masked;
}

}  // namespace korvex::trace
