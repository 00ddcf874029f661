#include "tlv/codecs.h"

#include <QString>
#include <QTextCodec>

namespace korvex {
// Looked up once: the name search is slow and Qt keeps its codecs until the process ends.
const QTextCodec* cp1251()
{
    static const QTextCodec* const codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}
const QTextCodec* cp866()
{
    static const QTextCodec* const codec = QTextCodec::codecForName("CP866");
    return codec;
}

namespace {

bool isAscii(const char* bytes, int size)
{
    for (int i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

}  // namespace

// Windows-1251 keeps every ASCII character as its own byte. CP866 does not (Qt's converter
// swaps 0x1A, 0x1C and 0x7F), so only Windows-1251 takes the short way.
bool encodesAsIs(const char* utf8, int size, const QTextCodec* codec)
{
    return !codec || (codec == cp1251() && isAscii(utf8, size));
}

QByteArray encodeText(const char* utf8, int size, const QTextCodec* codec)
{
    if (encodesAsIs(utf8, size, codec))
        return QByteArray(utf8, size);
    const QString text = QString::fromUtf8(utf8, size);
    if (codec != cp1251())
        return codec->fromUnicode(text);
    // A conversion without a state opens a new converter by name each time; a state keeps one.
    // States are not shared between threads. Windows-1251 carries nothing from one text to
    // the next, and decoded UTF-8 holds no unpaired surrogate that a converter would keep back.
    thread_local QTextCodec::ConverterState state;
    return codec->fromUnicode(text.constData(), text.size(), &state);
}

std::string encodedText(const std::string& utf8, const QTextCodec* codec)
{
    if (encodesAsIs(utf8.data(), int(utf8.size()), codec))
        return utf8;
    return encodeText(utf8.data(), int(utf8.size()), codec).toStdString();
}

}  // namespace korvex
