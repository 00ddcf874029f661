#pragma once
// The register's TCP connection on a plain descriptor. The exchange needs connect, write, wait,
// read and close and nothing more; a Qt socket adds name queries, a second wake-up and copies
// through its buffers to every call. Writes never block: what the socket does not take at once
// stays pending and goes out while the reply is awaited, as a buffered socket would do.

#include <memory>

#include <QByteArray>
#include <QString>

#include "link/trace.h"

namespace korvex {

class TcpConnection {
public:
    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Tries the host's addresses in turn, all within `timeoutMs`; closes an earlier connection.
    bool connect(const QString& host, quint16 port, int timeoutMs);

    // Takes all of `bytes` (sending what the socket accepts now): their size, -1 when not connected
    // or the socket failed.
    qint64 write(const QByteArray& bytes);
    // Waits at most `ms` (0: a single check) for reply data while the pending request goes out;
    // true when there is data or the peer closed.
    bool waitForData(int ms);
    // Appends the data that is there now, a little more than one frame at most: the number of
    // bytes, 0 when the peer closed, -1 on error.
    qint64 readAvailable(QByteArray& into);
    // Ends the connection; a request still pending is dropped.
    void close();
    // Puts a reply frame as received into the traces (nothing when tracing is off).
    void traceReply(const QByteArray& frame)
    {
        if (trace::on() && fd_ >= 0)
            trace::record(fd_, traceFlow(), trace::Direction::Reply, frame);
    }

private:
    bool flushPending();
    // Made at the first traced frame: untraced connections carry a null pointer only.
    trace::Flow& traceFlow();
    // What one non-blocking send took: 0 while the socket is full, -1 on an error.
    qint64 sendSome(const char* bytes, qint64 size);

    int fd_ = -1;
    QByteArray pending_;
    std::unique_ptr<trace::Flow> flow_;
};

}  // namespace korvex
