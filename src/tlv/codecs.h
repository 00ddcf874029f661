#pragma once
// The register's code pages. Qt owns its codecs for the life of the process; null when absent.

#include <string>

#include <QByteArray>

class QTextCodec;

namespace korvex {

// How a text crosses between JSON and the register: its bytes as given (the UTF-8 of a JSON
// string, the raw bytes of a reply item), or converted to and from Windows-1251.
enum class Encoding { AsGiven, Cp1251 };

const QTextCodec* cp1251();  // "Windows-1251": texts sent to and read from the register
const QTextCodec* cp866();   // "CP866": texts of documents read from the fiscal drive

// True when `utf8` in the code page of `codec` is the same bytes: no codec, or Windows-1251
// and text that is all ASCII. Writers then copy the bytes instead of converting them.
bool encodesAsIs(const char* utf8, int size, const QTextCodec* codec);
// `utf8` in the code page of `codec`; the UTF-8 bytes themselves without a codec.
QByteArray encodeText(const char* utf8, int size, const QTextCodec* codec);
std::string encodedText(const std::string& utf8, const QTextCodec* codec);

}  // namespace korvex
