#pragma once
// The four rules of a paged transfer (the document import, the configuration reader): over its
// cycles on one connection it gathers the register's pieces within a cap on the whole, ends
// when too many pieces in a row bring no byte, when it has run too many cycles, or when it has
// run past its time (call_bounds.h), on top of each reply's own deadline. A register that keeps
// announcing more therefore ends the transfer instead of holding the caller.

#include <chrono>
#include <optional>

#include <QByteArray>

#include "link/call_bounds.h"

namespace korvex {

class PagedTransfer {
public:
    using Clock = std::chrono::steady_clock;

    PagedTransfer(int maxSize, int maxIdlePieces, int maxCycles = bounds::kMaxTransferCycles)
        : maxSize_(maxSize), maxIdlePieces_(maxIdlePieces), maxCycles_(maxCycles)
    {
    }

    // transferLimit(timeout) unless set (tests set a short one).
    std::optional<std::chrono::milliseconds> duration;

    // A new transfer: nothing counted, the clock not started.
    void restart();
    // Every read of the transfer; the first one starts the clock.
    void reading(quint16 timeout);
    // Appends `piece` to `into`: 0, or -11 (nothing appended) when `into` would outgrow the cap.
    int take(QByteArray& into, const QByteArray& piece);
    // Each reply that asks for another cycle: 0; -11 after too many empty pieces in a row or
    // once the cycles have run out; -4 once the duration has passed.
    int another();

private:
    int maxSize_;
    int maxIdlePieces_;
    int maxCycles_;
    int idlePieces_ = 0;
    int cycles_ = 0;
    bool started_ = false;
    Clock::time_point end_;
};

}  // namespace korvex
