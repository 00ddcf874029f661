#include "import/member_value.h"

#include "import/document_values.h"
#include "tlv/byte_order.h"

namespace korvex::document {

Value Conversions::operator()(const ItemView& item, const Rule& rule)
{
    using K = Value::Kind;
    if (!item.value)
        return {};
    const std::string_view bytes(item.value, item.length);
    switch (rule.conversion) {
    case C::Bytes: return {K::Bytes, bytes};
    case C::Text:
        if (logTexts)
            text = textForm(bytes, escaped);
        else
            textFormInto(text, bytes, escaped);
        return {K::Text, text};
    case C::U32: return {K::Unsigned, {}, readLittleEndian(item.value, item.length, 4)};
    case C::U8: return {K::Unsigned, {}, readLittleEndian(item.value, item.length, 1)};
    case C::Sign: {
        const auto sign = fiscalSign(bytes);
        return sign ? Value{K::Unsigned, {}, *sign} : Value{};
    }
    case C::Amount: return {K::Unsigned, {}, amount(bytes)};
    case C::Quantity: return {K::Unsigned, {}, quantity(bytes)};
    case C::TaxCode:
        return {K::Signed, {}, 0, taxId(unsigned(readLittleEndian(item.value, item.length, 4)))};
    case C::Base64:
        base64 = QByteArray::fromRawData(item.value, item.length).toBase64();
        return {K::Text, std::string_view(base64.constData(), std::size_t(base64.size()))};
    }
    return {};
}

}  // namespace korvex::document
