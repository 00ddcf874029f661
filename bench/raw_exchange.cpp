/*
 * Implements the raw-socket yardstick: writeAll and readFrame move whole frames over a blocking
 * socket, rawExchange wraps them in a one-shot loopback connection, and spreadOf reduces timing
 * samples to median and p99. The loopback peer uses readFrame and writeAll on its server side as
 * well.
 */
#include "raw_exchange.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

bool writeAll(int socket, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(socket, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray readFrame(int socket)
{
    QByteArray frame;
    char buffer[65536 + 8];
    int expected = 4;  // the header first, then the length it announces
    while (frame.size() < expected) {
        const ssize_t n = ::read(socket, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        frame.append(buffer, int(n));
        if (frame.size() >= 4)
            expected = 4 + (quint8(frame[2]) | quint8(frame[3]) << 8);
    }
    return frame;
}

QByteArray rawExchange(std::uint16_t port, const QByteArray& request)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return {};
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray reply;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 && writeAll(s, request))
        reply = readFrame(s);
    ::close(s);
    return reply;
}

Spread spreadOf(std::vector<double>& samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    // The index is floor(q × n) clamped to the last element: with 10 samples the median is index 5
    // and p99 is index 9.
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size())))]; };
    return {at(0.5), at(0.99)};
}

}  // namespace bench
