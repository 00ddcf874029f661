#include "link/exchange.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include "base/log.h"
#include "korvex3/result_codes.h"
#include "link/frame_format.h"
#include "link/host_addresses.h"
#include "link/packet.h"
#include "link/reply_deadline.h"

namespace korvex::exchange {

bool connect(QTcpSocket& socket, const QString& host, quint16 port, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (const QHostAddress& address : hostAddresses(host)) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        socket.connectToHost(address, port, QIODevice::ReadWrite);
        if (socket.waitForConnected(int(left)))
            return true;
        socket.abort();
    }
    return false;
}

qint64 write(QTcpSocket& socket, const QByteArray& frame)
{
    const qint64 written = socket.write(frame);
    if (written == frame.size())
        socket.flush();
    return written;
}

int receiveFrame(QTcpSocket& socket, QByteArray& into, quint16 timeout)
{
    const ReplyDeadline deadline(timeout);
    for (;;) {
        if (deadline.passed() || (socket.bytesAvailable() <= 0 && !socket.waitForReadyRead(deadline.nextWait()))) {
            socket.disconnectFromHost();
            return korvex3::kNoReply;
        }
        const QByteArray piece = socket.readAll();
        KORVEX_LOG("read {} bytes", piece.size());
        into.append(piece);
        // A single byte cannot be told from a wrong magic yet; wait for the second one.
        if (into.size() < 2)
            continue;
        switch (Packet::validate(into)) {
        case frame::kWhole:
            return korvex3::kOk;
        case frame::kIncomplete:
            continue;
        case frame::kBadCrc:
            socket.disconnectFromHost();
            return korvex3::kBadCrc;
        default:
            socket.disconnectFromHost();
            return korvex3::kBadMagic;
        }
    }
}

}  // namespace korvex::exchange
