#pragma once
// The personal members of a frame hidden for a masked trace: the buyer's phone or e-mail
// (client_contact), name (client_name) and taxpayer number (client_inn) become asterisks of the
// same length, wherever they nest (also in the fiscal drive's documents, under the drive's own
// tags), so the frame keeps its layout; an intact frame gets its CRC again. A document read in
// pieces (import) is masked piece by piece: an item that straddles two pieces is not seen.

#include <QByteArray>

namespace korvex::trace {

// Whether `tag`, of the device dictionary or of the drive's documents, carries a personal value.
bool isPersonal(quint16 tag);

QByteArray maskedFrame(const QByteArray& frame);

}  // namespace korvex::trace
