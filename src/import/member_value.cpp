#include "import/member_value.h"

#include <openssl/evp.h>

#include "import/document_values.h"

namespace korvex::document {

Value Conversions::textOf(std::string_view bytes)
{
    if (logTexts) {
        text = textForm(bytes, escaped);
        return {Value::Kind::Text, text};
    }
    const TextForm form = textFormIn(text, bytes, escaped);
    return {Value::Kind::Text, form.text, 0, 0, form.plain};
}

Value Conversions::base64Of(std::string_view bytes)
{
    // Encoded into a buffer kept from one item to the next: no allocation per marking code.
    constexpr std::size_t kGroup = 3, kEncodedGroup = 4;
    base64.resize((bytes.size() + kGroup - 1) / kGroup * kEncodedGroup + 1);  // and its terminating zero
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    return {Value::Kind::Text, std::string_view(base64.data(), std::size_t(size)), 0, 0, true};
}

}  // namespace korvex::document
