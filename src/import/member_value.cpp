#include "import/member_value.h"

#include <openssl/evp.h>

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
    case C::Text: {
        if (logTexts) {
            text = textForm(bytes, escaped);
            return {K::Text, text};
        }
        const TextForm form = textFormIn(text, bytes, escaped);
        return {K::Text, form.text, 0, 0, form.plain};
    }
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
    case C::Base64: {
        // Encoded into a buffer kept from one item to the next: no allocation per marking code.
        constexpr std::size_t kGroup = 3, kEncodedGroup = 4;
        base64.resize((item.length + kGroup - 1) / kGroup * kEncodedGroup + 1);  // and its terminating zero
        const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                         reinterpret_cast<const unsigned char*>(item.value), item.length);
        return {K::Text, std::string_view(base64.data(), std::size_t(size)), 0, 0, true};
    }
    }
    return {};
}

}  // namespace korvex::document
