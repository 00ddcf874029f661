/*
 * Counts the limits of one paged transfer. restart clears the counts, reading starts the clock on
 * the first read, take guards the size cap and counts empty pieces in a row, and another checks
 * the empty pieces, then the cycles, then the time.
 */
#include "link/paged_transfer.h"

#include "korvex3/result_codes.h"

namespace korvex {

void PagedTransfer::restart()
{
    idlePieces_ = 0;
    cycles_ = 0;
    started_ = false;
}

void PagedTransfer::reading(quint16 timeout)
{
    if (!started_)
        end_ = Clock::now() + duration.value_or(bounds::transferLimit(timeout));
    started_ = true;
}

int PagedTransfer::take(QByteArray& into, const QByteArray& piece)
{
    if (qint64(into.size()) + piece.size() > maxSize_)
        return korvex3::kReplyOverLimit;
    into.append(piece);
    idlePieces_ = piece.isEmpty() ? idlePieces_ + 1 : 0;
    return korvex3::kOk;
}

int PagedTransfer::another()
{
    // The count goes up before the comparison: with maxCycles_ 3, the third call already returns
    // -11. Up to maxIdlePieces_ empty pieces in a row still pass.
    if (idlePieces_ > maxIdlePieces_ || ++cycles_ >= maxCycles_)
        return korvex3::kReplyOverLimit;
    return started_ && Clock::now() >= end_ ? korvex3::kNoReply : korvex3::kOk;
}

}  // namespace korvex
