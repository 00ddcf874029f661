#include "link/command.h"

#include <QTcpSocket>

#include "base/log.h"
#include "link/envelope.h"
#include "link/exchange.h"
#include "link/packet.h"

namespace {

// The result envelope of one whole reply frame; the frame is taken apart here, once.
QByteArray envelopeOf(Command& command, const QByteArray& frameBytes)
{
    Packet packet;
    packet.parse(frameBytes);
    if (packet.body.isEmpty())
        return korvex::resultEnvelope(packet);
    const Json data = command.parse(packet.body);
    return korvex::resultEnvelope(packet, &data);
}

}  // namespace

Command::Command(const QString& host, quint16 port, const QString& serial)
    : serial(serial), host(host), port(port)
{
}

Command::~Command() { delete socket; }

int Command::run(quint16 timeout, quint32 taskId_, const QByteArray& input_)
{
    input = input_;
    taskId = taskId_;
    delete socket;
    socket = new QTcpSocket();
    if (!korvex::exchange::connect(*socket, host, port, kConnectTimeoutMs))
        return korvex3::kNoConnection;

    int result = korvex3::kOk;
    bool more = true;
    while (result == korvex3::kOk && more) {
        if ((result = prepare()) != korvex3::kOk)
            break;
        if ((result = send()) != korvex3::kOk)
            break;
        if ((result = read(timeout)) != korvex3::kOk)
            break;
        result = process(more);
    }
    return result;
}

int Command::prepare()
{
    reply.clear();
    request.clear();
    output.clear();
    return korvex3::kOk;
}

int Command::send()
{
    // An empty request is a frame that Packet::make refused to build; nothing goes out.
    const qint64 written = request.isEmpty() ? -1 : korvex::exchange::write(*socket, request);
    KORVEX_LOG("sent {} bytes", written);
    if (written != request.size())
        return korvex3::kNotSent;
    sent = true;
    return korvex3::kOk;
}

int Command::read(quint16 timeout) { return korvex::exchange::receiveFrame(*socket, reply, timeout); }

int Command::process(bool& more)
{
    output = envelopeOf(*this, reply);
    more = false;
    return korvex3::kOk;
}

Json Command::parse(const QByteArray&) { return Json(); }

int Command::query(quint16 timeout, const QByteArray& frameBytes)
{
    sent = false;
    QTcpSocket own;
    KORVEX_LOG("connecting to host:{} at port {}", korvex::log::text(host), port);
    if (!korvex::exchange::connect(own, host, port, kConnectTimeoutMs))
        return korvex3::kNoConnection;
    KORVEX_LOG("...connected");
    const qint64 written = korvex::exchange::write(own, frameBytes);
    KORVEX_LOG("wrote {} bytes", written);
    if (written != frameBytes.size()) {
        own.disconnectFromHost();
        return korvex3::kNotSent;
    }
    sent = true;
    QByteArray received;
    const int result = korvex::exchange::receiveFrame(own, received, timeout);
    if (result != korvex3::kOk)
        return result;
    KORVEX_LOG("disconnecting...");
    own.disconnectFromHost();
    KORVEX_LOG("...disconnected?..");
    if (own.state() == QAbstractSocket::UnconnectedState || own.waitForDisconnected(1000))
        KORVEX_LOG("...disconnected!");
    output = envelopeOf(*this, received);
    return korvex3::kOk;
}
