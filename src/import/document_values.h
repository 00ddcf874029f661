#pragma once
// Values of a fiscal drive document in the library's units: amounts times 100, quantities
// with four implied decimals whatever number of decimals the drive stored them with.
// Values are views of the item bytes where they lie in the document.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::document {

// Unsigned little-endian value (at most 8 bytes) times 100; 0 for an empty value.
std::uint64_t amount(std::string_view value);
// First byte: decimal places p; the rest: mantissa m, little-endian. m scaled to 4 decimals.
std::uint64_t quantity(std::string_view value);
// The drive's tax code as the library's tax_id (unknown codes become 3).
int taxId(unsigned code);
// Bytes 2 to 5 as a big-endian number; nothing for a value shorter than 6 bytes.
std::optional<std::uint32_t> fiscalSign(std::string_view value);
// CP866 text as UTF-8, or as \uXXXX escapes when `escaped` (logged by EscapedUnicodeString).
std::string textForm(std::string_view cp866, bool escaped);
struct TextForm {
    std::string_view text;
    bool plain;  // the text holds no control character, quote or backslash: nothing JSON escapes
};
// The same text in `buffer`, which grows as it needs and is kept for the next text, and without
// a log record; the view is valid until the buffer's next use.
TextForm textFormIn(std::string& buffer, std::string_view cp866, bool escaped);

}  // namespace korvex::document
