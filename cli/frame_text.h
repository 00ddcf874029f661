#pragma once
// One frame of a trace in words, for `korvex3 trace show`: the command's name, each item of
// its payload as "key: value" (nested blocks indented, texts from their code page, dates also
// as dates) and, for a reply, the result in words.

#include <ostream>
#include <string>

#include <QByteArray>

namespace korvex3_cli {

// The response code in words, or "unknown response" for a code the table lacks.
std::string responseWords(unsigned response);
std::string extendedWords(unsigned extended);

// Writes the lines below a frame's heading: the result of a reply, then the payload's items.
// A frame that is not intact is said to be so, with its bytes in hex.
void describeFrame(std::ostream& out, const QByteArray& frame, bool reply);

// The command code of an intact frame, 0 when there is none.
unsigned commandOf(const QByteArray& frame);

}  // namespace korvex3_cli
