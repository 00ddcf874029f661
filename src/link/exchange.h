#pragma once
// Receiving one reply frame, written once for Command::run and Command::query. Every wait is
// bounded: the caller's time-out for each wait for reply data, and the whole frame's deadline
// (link/call_bounds.h).

#include <QByteArray>

namespace korvex {
class TcpConnection;
}

namespace korvex::exchange {

// Appends reply data to `into` until it holds one whole frame: 0, or -4 (no data within
// `timeout`, the peer closed, or the frame not whole by its deadline), -6 (CRC), -7 (magic),
// after which the connection is closed. The frame is only checked here, not taken apart: its
// items are read once, by whoever uses the reply.
int receiveFrame(TcpConnection& connection, QByteArray& into, quint16 timeout);

}  // namespace korvex::exchange
