#pragma once
// The rules by which JsonParser writes items (tag, 16-bit length, value), for any place the
// items go: a QDataStream (JsonParser::toStream) or the end of a byte array (ByteArrayItems,
// how requests are built in place). `Items` has number(tag, width, bits) and
// bytes(tag, data, size). Every writer returns false and writes nothing when it refuses.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <QByteArray>

#include "tlv/codecs.h"
#include "tlv/json.h"
#include "tlv/tlv_dictionary.h"

class QTextCodec;

namespace korvex::items {

using TagDef = TLVDictionary::TagDef;

inline constexpr int kMaxItemLength = std::numeric_limits<quint16>::max();

// The low 64 bits of a JSON number or boolean, by the one rule every numeric reader shares:
// integers wrap (two's complement), floats are truncated toward zero, booleans are 1 or 0.
// A float outside [-2^63, 2^64), NaN included, has no such bits and is not usable.
bool integerBits(const Json& value, std::uint64_t& bits);
// The float part of that rule.
bool floatBits(double value, std::uint64_t& bits);

// The text of a JSON string; false for any other value.
inline bool textOf(const Json& value, std::string_view& text)
{
    if (!value.is_string())
        return false;
    text = value.get_ref<const std::string&>();
    return true;
}

// The tag's row when the tag has a name; unnamed tags are unknown.
inline const TagDef* namedTag(const TLVDictionary* dictionary, quint16 tag)
{
    const TagDef* def = dictionary ? dictionary->find(tag) : nullptr;
    return def && !def->name.empty() ? def : nullptr;
}

// The member of `object` under the row's key; null when absent or `object` is no object.
inline const Json* memberOf(const Json& object, const TagDef& def)
{
    if (!object.is_object())
        return nullptr;
    const auto member = object.find(def.name);
    return member == object.end() ? nullptr : &*member;
}

// Items appended to a byte array, little-endian, each in one append.
class ByteArrayItems {
public:
    explicit ByteArrayItems(QByteArray& out) : out_(out) {}
    void number(quint16 tag, quint16 width, std::uint64_t bits)
    {
        char item[4 + 8];
        header(item, tag, width);
        for (int i = 0; i < width; ++i)
            item[4 + i] = char(bits >> (8 * i));
        out_.append(item, 4 + width);
    }
    void bytes(quint16 tag, const char* data, int size)
    {
        char item[4];
        header(item, tag, quint16(size));
        out_.append(item, 4);
        out_.append(data, size);
    }

private:
    static void header(char* at, quint16 tag, quint16 length)
    {
        at[0] = char(tag);
        at[1] = char(tag >> 8);
        at[2] = char(length);
        at[3] = char(length >> 8);
    }
    QByteArray& out_;
};

template <class Items>
bool writeBytes(Items& items, quint16 tag, const char* data, int size)
{
    if (size > kMaxItemLength)
        return false;
    items.bytes(tag, data, size);
    return true;
}

template <class Items>
bool writeText(Items& items, quint16 tag, std::string_view text, const QTextCodec* codec)
{
    const int size = int(text.size());
    if (encodesAsIs(text.data(), size, codec))
        return writeBytes(items, tag, text.data(), size);
    const QByteArray encoded = encodeText(text.data(), size, codec);
    return writeBytes(items, tag, encoded.constData(), encoded.size());
}

// The member writer once the member is found: `value` is what the object holds under the
// key of `def` (null when absent). A string for type 0, a number or boolean for 1/2/4/8.
// `Value` is a Json or any type with textOf() and integerBits() overloads of its own.
template <class Items, class Value>
bool writeValue(Items& items, quint16 tag, const TagDef& def, const Value* value, const QTextCodec* codec)
{
    if (!value)
        return false;
    std::string_view text;
    if (textOf(*value, text))
        return def.type == tlv_type::kBytes && writeText(items, tag, text, codec);
    std::uint64_t bits = 0;
    if (!tlv_type::isNumeric(def.type) || !integerBits(*value, bits))
        return false;
    items.number(tag, def.type, bits);
    return true;
}

template <class Items>
bool writeMember(Items items, const TLVDictionary* dictionary, const Json& object, quint16 tag,
                 const QTextCodec* codec)
{
    const TagDef* def = namedTag(dictionary, tag);
    return def && writeValue(items, tag, *def, memberOf(object, *def), codec);
}

// Non-empty text as a type-0 item.
template <class Items>
bool writeTextItem(Items items, const TLVDictionary* dictionary, const std::string& text, quint16 tag,
                   const QTextCodec* codec)
{
    const TagDef* def = text.empty() ? nullptr : namedTag(dictionary, tag);
    return def && def->type == tlv_type::kBytes && writeText(items, tag, text, codec);
}

// Non-empty bytes, unchanged, as a type-0 item.
template <class Items>
bool writeBytesItem(Items items, const TLVDictionary* dictionary, const QByteArray& bytes, quint16 tag)
{
    const TagDef* def = bytes.isEmpty() ? nullptr : namedTag(dictionary, tag);
    return def && def->type == tlv_type::kBytes && writeBytes(items, tag, bytes.constData(), bytes.size());
}

// An integer at the width of the tag's numeric type code.
template <class Items>
bool writeNumberItem(Items items, const TLVDictionary* dictionary, std::uint64_t bits, quint16 tag)
{
    const TagDef* def = namedTag(dictionary, tag);
    if (!def || !tlv_type::isNumeric(def->type))
        return false;
    items.number(tag, def->type, bits);
    return true;
}

}  // namespace korvex::items
