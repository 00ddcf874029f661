/*
 * Runs the base command exchange over a plain TCP connection: run() replaces any earlier socket
 * with a fresh one, connects, then loops prepare, send, read and process, stopping at the first
 * non-zero result or when process clears `more`. Each reply frame is parsed once by envelopeOf,
 * which hands a non-empty body to the virtual parse. query() skips the loop and the member socket,
 * using a connection local to the call.
 */
#include "link/command.h"

#include "base/log.h"
#include "link/command_socket.h"
#include "link/envelope.h"
#include "link/exchange.h"
#include "link/packet.h"

namespace {

// The result envelope of one whole reply frame; the frame is taken apart here, once.
QByteArray envelopeOf(Command& command, const QByteArray& frameBytes)
{
    Packet packet;
    packet.parse(frameBytes);
    // An empty body yields an envelope without data, so parse is never called for it.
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
    // Deleting the previous socket closes its connection, so each run starts on a new one.
    delete socket;
    auto* own = new korvex::CommandSocket();
    socket = own;
    if (!own->connection.connect(host, port, kConnectTimeoutMs))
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
    korvex::TcpConnection* connection = korvex::connectionOf(socket);
    // A missing connection or an empty request gives -1, which never equals the request size, so
    // both end as kNotSent.
    const qint64 written = request.isEmpty() || !connection ? -1 : connection->write(request);
    KORVEX_LOG("sent {} bytes", written);
    if (written != request.size())
        return korvex3::kNotSent;
    sent = true;
    return korvex3::kOk;
}

int Command::read(quint16 timeout)
{
    korvex::TcpConnection* connection = korvex::connectionOf(socket);
    return connection ? korvex::exchange::receiveFrame(*connection, reply, timeout) : korvex3::kNoReply;
}

int Command::process(bool& more)
{
    output = envelopeOf(*this, reply);
    // The base command asks for one cycle only; overrides set `more` to continue.
    more = false;
    return korvex3::kOk;
}

Json Command::parse(const QByteArray&) { return Json(); }

int Command::query(quint16 timeout, const QByteArray& frameBytes)
{
    // Reset first so that a failed connect or a short write leaves `sent` false.
    sent = false;
    korvex::TcpConnection own;
    KORVEX_LOG("connecting to host:{} at port {}", korvex::log::text(host), port);
    if (!own.connect(host, port, kConnectTimeoutMs))
        return korvex3::kNoConnection;
    KORVEX_LOG("...connected");
    const qint64 written = own.write(frameBytes);
    KORVEX_LOG("wrote {} bytes", written);
    if (written != frameBytes.size())
        return korvex3::kNotSent;
    sent = true;
    QByteArray received;
    const int result = korvex::exchange::receiveFrame(own, received, timeout);
    if (result != korvex3::kOk)
        return result;
    KORVEX_LOG("disconnecting...");
    own.close();
    KORVEX_LOG("...disconnected?..");
    KORVEX_LOG("...disconnected!");  // a plain close ends the connection at once
    output = envelopeOf(*this, received);
    return korvex3::kOk;
}
