#pragma once
// The network alone, as a yardstick for the library: one request frame over a fresh blocking
// POSIX TCP connection to 127.0.0.1 (socket, connect, write, read one whole frame, close).

#include <cstdint>
#include <vector>

#include <QByteArray>

namespace bench {

// The reply frame, or an empty array when any step failed.
QByteArray rawExchange(std::uint16_t port, const QByteArray& request);

// Reads one frame (by its length field) from a connected socket; empty on EOF or error.
QByteArray readFrame(int socket);
// Writes all bytes; false on error.
bool writeAll(int socket, const QByteArray& bytes);

// Median and 99th percentile of samples in microseconds (sorts them).
struct Spread {
    double median = 0;
    double p99 = 0;
};
Spread spreadOf(std::vector<double>& samples);

}  // namespace bench
