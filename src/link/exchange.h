#pragma once
// The exchange with the register, written once for Command::run and Command::query: connect,
// write one frame, receive one reply frame. Every wait is bounded: the connect time-out, the
// caller's time-out for each wait for reply data, and the whole frame's deadline
// (link/call_bounds.h).

#include <QByteArray>
#include <QString>

class QTcpSocket;

namespace korvex::exchange {

// Tries the host's addresses in turn, all within `timeoutMs`.
bool connect(QTcpSocket& socket, const QString& host, quint16 port, int timeoutMs);
// Writes the frame and flushes it when the socket took all of it; the bytes it accepted, -1
// on a socket error.
qint64 write(QTcpSocket& socket, const QByteArray& frame);
// Appends reply data to `into` until it holds one whole frame: 0, or -4 (no data within
// `timeout`, or the frame not whole by its deadline), -6 (CRC), -7 (magic), after which the connection is asked to close. The frame
// is only checked here, not taken apart: its items are read once, by whoever uses the reply.
int receiveFrame(QTcpSocket& socket, QByteArray& into, quint16 timeout);

}  // namespace korvex::exchange
