/*
 * Writes each UTF-16 code unit as a six-character escape; EscapedUnicodeString sizes its result
 * for all units up front, fills it unit by unit, then logs it.
 */
#include "import/escaped_unicode.h"

#include "base/log.h"

namespace korvex {

void escapeUnit(ushort code, char* out)
{
    static constexpr char kHex[] = "0123456789abcdef";
    *out++ = '\\';
    *out++ = 'u';
    // Four nibbles, high first: code 0x00e9 gives 0, 0, e, 9.
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = kHex[(code >> shift) & 0xF];
}

}  // namespace korvex

std::string EscapedUnicodeString(const QString& text)
{
    std::string escaped(std::size_t(text.size()) * korvex::kEscapedUnitSize, '\0');
    char* out = escaped.data();
    for (const QChar unit : text) {
        korvex::escapeUnit(unit.unicode(), out);
        out += korvex::kEscapedUnitSize;
    }
    KORVEX_LOG("{}", escaped);
    return escaped;
}
