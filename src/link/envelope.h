#pragma once
// The result envelope, the one text every successful exchange hands out:
// {"data":…,"extended":n,"response":n}, compact, keys in order, `data` only when given.
// A multi-cycle command that the register stops with its own verdict hands out the envelope
// without data, so that a refusal is never read as a result.

#include <QByteArray>
#include <QtGlobal>

#include "tlv/json.h"

class Packet;

namespace korvex {

Json envelopeObject(quint32 response, quint32 extended, const Json* data = nullptr);
QByteArray resultEnvelope(quint32 response, quint32 extended, const Json* data = nullptr);
// The envelope of a parsed reply: its response and extended, and `data` when given.
QByteArray resultEnvelope(const Packet& reply, const Json* data = nullptr);

// The envelope in two halves around a `data` text that the caller writes in place:
// kEnvelopeDataStart, the data, then appendEnvelopeEnd.
inline constexpr char kEnvelopeDataStart[] = "{\"data\":";
QByteArray& appendEnvelopeEnd(QByteArray& text, quint32 response, quint32 extended);

}  // namespace korvex
