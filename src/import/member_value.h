#pragma once
// The value of a member of an imported document, converted from its item by its table row.

#include <cstdint>
#include <string>
#include <string_view>

#include "import/document_layout.h"

namespace korvex::document {

// A member's value as its rule converts it. A text is a view of the item's bytes or of a
// buffer of the Conversions, valid until its next conversion.
struct Value {
    enum class Kind { Absent, Bytes, Text, Unsigned, Signed };
    Kind kind = Kind::Absent;
    std::string_view text;  // Bytes: as the item holds them, maybe not UTF-8; Text: UTF-8
    std::uint64_t number = 0;
    int signedNumber = 0;
    bool plain = false;  // Text: holds nothing that a JSON string escapes
};

// The conversions of one document, with buffers that its texts reuse.
class Conversions {
public:
    // logTexts: texts through textForm, whose escaped form writes a log record.
    Conversions(bool escaped, bool logTexts) : escaped(escaped), logTexts(logTexts) {}

    Value operator()(const ItemView& item, const Rule& rule);

private:
    bool escaped;
    bool logTexts;
    std::string text;
    std::string base64;
};

}  // namespace korvex::document
