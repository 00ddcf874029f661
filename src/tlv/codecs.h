#pragma once
// The register's code pages. Qt owns its codecs for the life of the process; null when absent.

class QTextCodec;

namespace korvex {

// How a text crosses between JSON and the register: its bytes as given (the UTF-8 of a JSON
// string, the raw bytes of a reply item), or converted to and from Windows-1251.
enum class Encoding { AsGiven, Cp1251 };

const QTextCodec* cp1251();  // "Windows-1251": texts sent to and read from the register
const QTextCodec* cp866();   // "CP866": texts of documents read from the fiscal drive
}  // namespace korvex
