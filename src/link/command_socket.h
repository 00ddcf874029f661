#pragma once
// The socket object a command owns (its exported `socket` member). Qt's socket engine is not
// used: the connection is the plain descriptor inside, closed when the object is deleted.

#include <QTcpSocket>

#include "link/tcp_connection.h"

namespace korvex {

class CommandSocket final : public QTcpSocket {
public:
    TcpConnection connection;
};

// The connection behind a command's socket; null when there is none of ours.
inline TcpConnection* connectionOf(QTcpSocket* socket)
{
    auto* own = dynamic_cast<CommandSocket*>(socket);
    return own ? &own->connection : nullptr;
}

}  // namespace korvex
