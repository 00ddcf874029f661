#include "link/paged_transfer.h"

#include "korvex3/result_codes.h"

namespace korvex {

int PagedTransfer::take(QByteArray& into, const QByteArray& piece)
{
    if (qint64(into.size()) + piece.size() > maxSize_)
        return korvex3::kReplyOverLimit;
    into.append(piece);
    idlePieces_ = piece.isEmpty() ? idlePieces_ + 1 : 0;
    return korvex3::kOk;
}

}  // namespace korvex
