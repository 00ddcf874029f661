#pragma once
// The value of a member of an imported document, converted from its item by its table row.

#include <cstdint>
#include <string>
#include <string_view>

#include "import/document_layout.h"
#include "import/document_values.h"
#include "tlv/byte_order.h"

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

    // Inline: it runs for each member of each position, and the numbers take a few operations.
    Value operator()(const ItemView& item, const Rule& rule)
    {
        using K = Value::Kind;
        if (!item.value)
            return {};
        const std::string_view bytes(item.value, item.length);
        switch (rule.conversion) {
        case C::Bytes: return {K::Bytes, bytes};
        case C::Text: return textOf(bytes);
        case C::U32: return {K::Unsigned, {}, readLittleEndian(item.value, item.length, 4)};
        case C::U8: return {K::Unsigned, {}, readLittleEndian(item.value, item.length, 1)};
        case C::Sign: {
            const auto sign = fiscalSign(bytes);
            return sign ? Value{K::Unsigned, {}, *sign} : Value{};
        }
        case C::Amount: return {K::Unsigned, {}, amount(bytes)};
        case C::Quantity: return {K::Unsigned, {}, quantity(bytes)};
        case C::TaxCode: return {K::Signed, {}, 0, taxId(unsigned(readLittleEndian(item.value, item.length, 4)))};
        case C::Base64: return base64Of(bytes);
        }
        return {};
    }

private:
    Value textOf(std::string_view bytes);
    Value base64Of(std::string_view bytes);

    bool escaped;
    bool logTexts;
    std::string text;
    std::string base64;
};

}  // namespace korvex::document
