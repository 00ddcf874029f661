/*
 * ConnectionInfo owns copies of the texts it hands out as C strings; they live until freeTexts
 * runs or the record is destroyed.
 */
#include "api/connection_info.h"

#include <cstring>

ConnectionInfo::~ConnectionInfo()
{
    korvex::api::freeTexts(strings);
}

void korvex::api::freeTexts(QList<const char*>& strings)
{
    for (const char* text : strings)
        delete[] text;
    strings.clear();
}

const char* ConnectionInfo::addString(const QByteArray& text)
{
    // Copies only up to the first NUL, so a text with an embedded NUL is cut off there.
    const std::size_t length = std::strlen(text.constData());  // QByteArray data is NUL-terminated
    char* copy = new char[std::size_t(text.size()) + 1];
    std::memcpy(copy, text.constData(), length);
    copy[length] = '\0';
    strings.append(copy);
    return copy;
}
