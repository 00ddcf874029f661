/*
 * Converts between JSON members and TLV items by tag, with the parser's dictionary mapping tags to
 * keys and type codes. Each toStream overload wraps the QDataStream in a StreamItems and passes it
 * to a shared item writer, which calls number() or bytes() to emit the item. The getters find the
 * member through memberNamed() and return a fallback when it is absent or of the wrong kind.
 */
#include "tlv/json_parser.h"

#include <cstdint>

#include <QDataStream>

#include "tlv/codecs.h"
#include "tlv/item_writers.h"

using namespace korvex::items;

namespace {

// Items written into a stream, in the stream's byte order (callers set little-endian).
class StreamItems {
public:
    explicit StreamItems(QDataStream& out) : out_(out) {}
    void number(quint16 tag, quint16 width, std::uint64_t bits)
    {
        // The width doubles as the item's length field: on a little-endian stream, a width-2 value
        // of 0x1234 goes out as the tag, then 02 00, then 34 12.
        out_ << tag << width;
        switch (width) {
        case 1: out_ << quint8(bits); break;
        case 2: out_ << quint16(bits); break;
        case 4: out_ << quint32(bits); break;
        default: out_ << quint64(bits); break;
        }
    }
    void bytes(quint16 tag, const char* data, int size)
    {
        out_ << tag << quint16(size);
        // writeRawData puts the bytes with no prefix, whereas streaming a QByteArray would add its
        // own 32-bit length.
        out_.writeRawData(data, size);
    }

private:
    QDataStream& out_;
};

const Json* memberNamed(const TLVDictionary* dictionary, const Json& object, quint16 tag)
{
    const TagDef* def = namedTag(dictionary, tag);
    return def ? memberOf(object, *def) : nullptr;
}

}  // namespace

JsonParser::JsonParser(const TLVDictionary* dictionary) : dictionary(dictionary) {}

bool JsonParser::toStream(const Json& object, quint16 tag, QDataStream& out, const QTextCodec* codec) const
{
    return writeMember(StreamItems(out), dictionary, object, tag, codec);
}

bool JsonParser::toStream(const std::string& text, quint16 tag, QDataStream& out, const QTextCodec* codec) const
{
    return writeTextItem(StreamItems(out), dictionary, text, tag, codec);
}

bool JsonParser::toStream(const QByteArray& bytes, quint16 tag, QDataStream& out) const
{
    return writeBytesItem(StreamItems(out), dictionary, bytes, tag);
}

template <typename T>
bool JsonParser::toStream(const T& value, quint16 tag, QDataStream& out) const
{
    // An int of -1 becomes 0xFFFFFFFFFFFFFFFF here, and number() keeps only the low bytes, so at
    // width 2 it writes FF FF.
    return writeNumberItem(StreamItems(out), dictionary, static_cast<std::uint64_t>(value), tag);
}

// Only these two types are instantiated here, so calling toStream with any other T fails to link.
template KORVEX3_EXPORT bool JsonParser::toStream<int>(const int&, quint16, QDataStream&) const;
template KORVEX3_EXPORT bool JsonParser::toStream<unsigned long long>(const unsigned long long&, quint16,
                                                                       QDataStream&) const;

std::string JsonParser::get(const Json& object, quint16 tag) const
{
    const Json* value = memberNamed(dictionary, object, tag);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

template <typename T>
T JsonParser::get(const Json& object, quint16 tag, T defaultValue) const
{
    const Json* value = memberNamed(dictionary, object, tag);
    std::uint64_t bits = 0;
    // When the member is missing or integerBits rejects it, defaultValue is returned and bits is
    // never read.
    if (!value || !integerBits(*value, bits))
        return defaultValue;
    // Wraps to the width of T (modular conversion of the low bits).
    return static_cast<T>(bits);
}

template KORVEX3_EXPORT int JsonParser::get<int>(const Json&, quint16, int) const;
template KORVEX3_EXPORT unsigned long long JsonParser::get<unsigned long long>(const Json&, quint16,
                                                                                unsigned long long) const;

std::string JsonParser::getEncoded(const Json& object, quint16 tag, const QTextCodec* codec) const
{
    return korvex::encodedText(get(object, tag), codec);
}

// The pointer converts to bool, so a key that holds JSON null still counts as present.
bool JsonParser::contains(const Json& object, quint16 tag) const { return memberNamed(dictionary, object, tag); }
