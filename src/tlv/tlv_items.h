#pragma once
// Walks a flat payload of TLV items where it lies: no copy and no index, for readers that want
// a few tags of one pass. TLVParser records the same items.

#include <cstddef>

#include <QtGlobal>

#include "tlv/byte_order.h"

namespace korvex {

struct ItemView {
    quint16 tag = 0;
    quint16 length = 0;
    const char* value = nullptr;  // `length` bytes inside the walked payload; null for none
};

// for (ItemView item; walk.next(item);) visits each whole item of bytes[0, size) in payload
// order. A trailing fragment shorter than an item header, or an item whose value runs past
// the end, ends the walk.
class ItemWalk {
public:
    ItemWalk(const char* bytes, std::size_t size) : bytes(bytes), size(size) {}

    bool next(ItemView& item)
    {
        if (size - pos < kItemHeader)
            return false;
        const auto tag = quint16(readLittleEndian(bytes + pos, 2, 2));
        const auto length = quint16(readLittleEndian(bytes + pos + 2, 2, 2));
        if (size - pos - kItemHeader < length) {
            pos = size;
            return false;
        }
        item = ItemView{tag, length, bytes + pos + kItemHeader};
        pos += kItemHeader + length;
        return true;
    }

private:
    static constexpr std::size_t kItemHeader = 4;
    const char* bytes;
    std::size_t size;
    std::size_t pos = 0;
};

// True when bytes[0, size) is one or more whole items and nothing else: how a block of items
// is told from a text or bytes where the dictionary says only "bytes". `filled`: every item
// has a value too, which keeps a small number such as 01 00 00 00 from passing for a block.
inline bool isItemSequence(const char* bytes, std::size_t size, bool filled = false)
{
    std::size_t pos = 0;
    while (pos < size) {
        if (size - pos < 4)
            return false;
        const std::uint64_t length = readLittleEndian(bytes + pos + 2, 2, 2);
        if (filled && length == 0)
            return false;
        pos += 4 + length;
    }
    return size > 0 && pos == size;
}

}  // namespace korvex
