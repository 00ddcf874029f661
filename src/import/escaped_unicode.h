#pragma once
// The escaped text form of imported documents: every UTF-16 code unit as \uXXXX (lower-case
// hexadecimal), ASCII included, so the text survives hosts that only handle plain ASCII.

#include <string>

#include <QString>

#include "base/export.h"

KORVEX3_EXPORT std::string EscapedUnicodeString(const QString& text);

namespace korvex {

inline constexpr int kEscapedUnitSize = 6;

// The escape of one code unit, kEscapedUnitSize characters at `out`.
void escapeUnit(ushort code, char* out);

}  // namespace korvex
