#pragma once
// One accepted TCP connection as its serving thread sees it. Every wait also ends when the
// server is stopping (its wake descriptor becomes readable).

#include <atomic>
#include <chrono>
#include <cstdint>

#include <QByteArray>

namespace korvex::sim {

class Link {
public:
    // `waitingSince` is set to the steady clock's count while receive() waits for the peer and
    // to 0 otherwise, so that the server can tell which connection has been idle longest.
    Link(int socket, int wake, std::chrono::milliseconds idleTimeout, std::atomic<std::int64_t>& waitingSince)
        : socket_(socket), wake_(wake), idleTimeout_(idleTimeout), waitingSince_(waitingSince)
    {
    }

    // The bytes that arrived; empty when the peer closed, sent nothing for the idle time-out
    // (also in the middle of a frame), on an error or when stopping.
    QByteArray receive();
    // Writes all of `bytes`; false when the connection is gone or the server is stopping.
    bool write(const QByteArray& bytes);
    // Waits `span`; false when the server is stopping.
    bool pause(std::chrono::milliseconds span);
    // Closes the connection towards the peer; the descriptor itself stays with the server.
    void hangUp();

private:
    int socket_;
    int wake_;
    std::chrono::milliseconds idleTimeout_;
    std::atomic<std::int64_t>& waitingSince_;
};

}  // namespace korvex::sim
