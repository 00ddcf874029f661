#include "link/exchange.h"

#include "base/log.h"
#include "korvex3/result_codes.h"
#include "link/frame_format.h"
#include "link/packet.h"
#include "link/reply_deadline.h"
#include "link/tcp_connection.h"

namespace korvex::exchange {
namespace {

// The reply as far as it came goes into the traces before the connection ends: a bad frame is
// what a trace is most often asked for.
int closedWith(TcpConnection& connection, const QByteArray& received, int result)
{
    connection.traceReply(received);
    connection.close();
    return result;
}

}  // namespace

int receiveFrame(TcpConnection& connection, QByteArray& into, quint16 timeout)
{
    const ReplyDeadline deadline(timeout);
    for (;;) {
        if (deadline.passed() || !connection.waitForData(deadline.nextWait()))
            return closedWith(connection, into, korvex3::kNoReply);
        const qint64 got = connection.readAvailable(into);
        if (got <= 0)  // the register hung up, or the connection broke
            return closedWith(connection, into, korvex3::kNoReply);
        KORVEX_LOG("read {} bytes", got);
        // A single byte cannot be told from a wrong magic yet; wait for the second one.
        if (into.size() < 2)
            continue;
        switch (Packet::validate(into)) {
        case frame::kWhole:
            connection.traceReply(into);
            return korvex3::kOk;
        case frame::kIncomplete:
            continue;
        case frame::kBadCrc:
            return closedWith(connection, into, korvex3::kBadCrc);
        default:
            return closedWith(connection, into, korvex3::kBadMagic);
        }
    }
}

}  // namespace korvex::exchange
