#include "loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "korvex3/korvex3.h"
#include "link/crc32.h"
#include "raw_exchange.h"
#include "tlv/byte_order.h"

namespace bench {

QByteArray number(std::uint64_t value, int width)
{
    QByteArray bytes;
    korvex::appendLittleEndian(bytes, value, width);
    return bytes;
}

QByteArray item(std::uint16_t tag, const QByteArray& value)
{
    // Tag and length each take two little-endian bytes ahead of the value; item(2, number(37, 2))
    // gives tag 2, length 2, then the two value bytes.
    return number(tag, 2) + number(std::uint64_t(value.size()), 2) + value;
}

QByteArray replyFrame(std::initializer_list<QByteArray> items)
{
    QByteArray body;
    for (const QByteArray& one : items)
        body += one;
    // The length field counts the body plus the four CRC bytes appended below, while the CRC
    // covers header and body but not itself.
    QByteArray frame = number(0xBEEF, 2) + number(std::uint64_t(body.size() + 4), 2) + body;
    const quint32 crc = korvex::Crc32(reinterpret_cast<const unsigned char*>(frame.constData()), unsigned(frame.size()));
    return frame + number(crc, 4);
}

QByteArray infoReply()
{
    const QByteArray payload = item(6, "0123456789") + item(1, number(0x1005, 2)) + item(2, number(37, 2)) +
                               item(3, number(0, 2)) + item(4, number(16384, 2)) + item(5, number(1000, 2)) +
                               item(54, number(1, 1)) + item(57, number(0x01020304, 4));
    return replyFrame({item(7, number(1, 2)), item(8, number(0, 2)), item(30, number(0, 4)), item(9, payload)});
}

LoopbackPeer::LoopbackPeer(QByteArray reply) : reply_(std::move(reply))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Zero-initialised, so sin_port is 0 and bind lets the kernel choose a free port, which
    // getsockname then writes back into `at`.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
        return;  // port 0: every exchange fails, and the benchmark says so
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackPeer::~LoopbackPeer()
{
    // Set before the shutdown so that, once accept fails, the loop sees the flag and ends instead
    // of retrying.
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
    if (thread_.joinable())
        thread_.join();
    ::close(listener_);
}

QByteArray LoopbackPeer::lastRequest() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return lastRequest_;
}

void LoopbackPeer::serve()
{
    while (!stop_) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            continue;
        // One connection is served until the client closes or a write fails; only then is the next
        // one accepted, so clients are handled one after another.
        for (;;) {
            QByteArray request = readFrame(connection);
            if (request.isEmpty())
                break;  // the client closed: the exchange is over
            {
                std::lock_guard<std::mutex> guard(lock_);
                lastRequest_ = std::move(request);
            }
            if (!writeAll(connection, reply_))
                break;
        }
        ::close(connection);
    }
}

int openInfoHandle(const LoopbackPeer& peer, benchmark::State& state)
{
    const char* out = nullptr;
    // The text written to `out` is not read; the return codes alone decide, and the handle must be
    // positive before korvex3_get_info is tried.
    const int handle = korvex3_open(peer.address().c_str(), kTimeout, out);
    if (handle > 0 && korvex3_get_info(handle, kTimeout, out) == 0)
        return handle;
    state.SkipWithError("korvex3_get_info failed against the loopback peer");
    return 0;
}

}  // namespace bench
