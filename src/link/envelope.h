#pragma once
// The result envelope, the one text every successful exchange hands out:
// {"data":…,"extended":n,"response":n}, compact, keys in order, `data` only when given.
// A multi-cycle command that the register stops with its own verdict hands out the envelope
// without data, so that a refusal is never read as a result.

#include <functional>

#include <QByteArray>
#include <QtGlobal>

#include "tlv/json.h"

class Packet;

namespace korvex {

class JsonTextWriter;

Json envelopeObject(quint32 response, quint32 extended, const Json* data = nullptr);
QByteArray resultEnvelope(quint32 response, quint32 extended, const Json* data = nullptr);
// The envelope of a parsed reply: its response and extended, and `data` when given.
QByteArray resultEnvelope(const Packet& reply, const Json* data = nullptr);

// The whole envelope by `writer`, `data` written by `writeData` (no `data` without one); false,
// with the text unfinished, when writeData returns false.
bool writeEnvelope(JsonTextWriter& writer, quint32 response, quint32 extended,
                   const std::function<bool(JsonTextWriter&)>& writeData);

}  // namespace korvex
