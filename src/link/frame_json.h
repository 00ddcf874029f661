#pragma once
// One frame as JSON, for people and tools reading a trace back: its command, for a reply the
// register's verdict in words, and each item of its payload decoded by the device's tag table
// (nested blocks as "items", texts from their code page, moments also as dates). A frame that
// is not intact says why.

#include <QByteArray>

#include "tlv/json.h"

namespace korvex {

// {"intact", "command", ["why"], ["response", "extended", "response_words", "extended_words"],
// "items"}; "command" is 0 when the frame carries none (a reply may not, nor a broken frame).
Json frameJson(const QByteArray& frame, bool reply);

}  // namespace korvex
