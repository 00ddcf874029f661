#pragma once
// The personal members of a frame hidden for a masked trace: the buyer's phone or e-mail
// (client_contact), name (client_name) and taxpayer number (client_inn) become asterisks of the
// same length, wherever they nest, so the frame keeps its layout; an intact frame gets its CRC
// again.

#include <QByteArray>

namespace korvex::trace {

// Whether `tag` of the device dictionary carries a personal value.
bool isPersonal(quint16 tag);

QByteArray maskedFrame(const QByteArray& frame);

}  // namespace korvex::trace
