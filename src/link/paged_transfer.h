#pragma once
// What both paged transfers (the document import, the configuration reader) do with each piece
// the register sends over their cycles on one connection: append it within a cap on the whole,
// and count the pieces in a row that bring no byte, so that a register that keeps announcing
// more without sending any ends the transfer instead of holding the caller.

#include <QByteArray>

namespace korvex {

class PagedTransfer {
public:
    PagedTransfer(int maxSize, int maxIdlePieces) : maxSize_(maxSize), maxIdlePieces_(maxIdlePieces) {}

    // A new transfer: no idle piece counted.
    void restart() { idlePieces_ = 0; }
    // Appends `piece` to `into`: 0, or -11 (nothing appended) when `into` would outgrow the cap.
    int take(QByteArray& into, const QByteArray& piece);
    // More empty pieces in a row than allowed: the transfer counts as broken.
    bool stalled() const { return idlePieces_ > maxIdlePieces_; }

private:
    int maxSize_;
    int maxIdlePieces_;
    int idlePieces_ = 0;
};

}  // namespace korvex
