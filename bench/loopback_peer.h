#pragma once
// A register that answers at once: it listens on 127.0.0.1, serves one connection at a time on
// its own thread and answers every request frame with the same reply frame. It keeps the
// last request, so the raw exchange can send exactly what the library sent.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace bench {

class LoopbackPeer {
public:
    explicit LoopbackPeer(QByteArray reply);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    QByteArray lastRequest() const;

private:
    void serve();

    QByteArray reply_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    QByteArray lastRequest_;
    std::thread thread_;
};

// One TLV item and a whole reply frame (magic, length, items, CRC-32).
QByteArray item(std::uint16_t tag, const QByteArray& value);
QByteArray number(std::uint64_t value, int width);
QByteArray replyFrame(std::initializer_list<QByteArray> items);

// What korvex3_get_info gets from a register: response, extended and the identity payload.
QByteArray infoReply();

// A handle on `peer` that has made one korvex3_get_info; 0 after marking `state` failed.
int openInfoHandle(const LoopbackPeer& peer, benchmark::State& state);

// The reply time-out of every exported call the benchmarks make.
inline constexpr unsigned short kTimeout = 5000;

}  // namespace bench
