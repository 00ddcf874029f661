#pragma once
// One reply item as the JSON member that TLVParser::toJson sets for it, shared by the value
// tree and by the text written without one.

#include <cstdint>
#include <string>

#include <QtGlobal>

class QTextCodec;

namespace korvex {

struct ItemMember {
    enum class Kind { None, Number, Text };
    Kind kind = Kind::None;
    std::uint64_t number = 0;  // the first `type` bytes, least significant first
    std::string text;          // the bytes as they are, or through the code page into UTF-8
};

// An item of dictionary type `type`: a number for the numeric types, a text for bytes (type 0),
// nothing for any other type. `codec` may be null.
ItemMember itemMember(quint16 type, const char* bytes, int length, const QTextCodec* codec);

}  // namespace korvex
