/*
 * Converts one reply item's raw bytes into a number or a text, as its dictionary type says.
 */
#include "tlv/item_member.h"

#include <QTextCodec>

#include "tlv/byte_order.h"
#include "tlv/tlv_dictionary.h"

namespace korvex {

ItemMember itemMember(quint16 type, const char* bytes, int length, const QTextCodec* codec)
{
    ItemMember member;
    if (type == tlv_type::kBytes) {
        member.kind = ItemMember::Kind::Text;
        // Without a codec the bytes are kept unchanged, whether or not they are UTF-8.
        member.text = codec ? codec->toUnicode(bytes, length).toUtf8().toStdString() : std::string(bytes, std::size_t(length));
    } else if (tlv_type::isNumeric(type)) {
        member.kind = ItemMember::Kind::Number;
        // The type code is also the byte width; a shorter item reads only its own bytes.
        member.number = readLittleEndian(bytes, std::size_t(length), type);
    }
    return member;
}

}  // namespace korvex
