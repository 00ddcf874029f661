/*
 * Writes a reply's JSON envelope straight from the packet's items, for a command of exactly its
 * own class while logging is off. Otherwise it falls back to the base process() whenever this path
 * cannot give the same text.
 */
#include "commands/reply_text.h"

#include "base/log.h"
#include "link/envelope.h"
#include "link/packet.h"
#include "tlv/json_writer.h"

namespace korvex {

namespace {
// The envelope of a reply of a few dozen members without growing.
constexpr int kEnvelopeReserve = 512;
}  // namespace

int processReply(Command& command, const std::type_info& own, ReplyFill fill, bool& more)
{
    // A derived class, or an enabled log, takes the base path, where parse() runs and can log.
    if (typeid(command) != own || KORVEX_LOG_ENABLED())
        return command.Command::process(more);
    Packet packet;
    packet.parse(command.reply);
    // An empty body also takes the base path.
    if (packet.body.isEmpty())
        return command.Command::process(more);
    ReplyMembers members(packet.body);
    fill(members);
    QByteArray text;
    JsonTextStream stream(text, kEnvelopeReserve);
    JsonTextWriter writer(stream);
    // When writeEnvelope() returns false, the partial text is dropped and the base path writes the
    // output instead.
    if (!writeEnvelope(writer, packet.response, packet.extended, [&members](JsonTextWriter& data) { return members.write(data); }))
        return command.Command::process(more);
    stream.finish();
    command.output = text;
    more = false;
    return korvex3::kOk;
}

}  // namespace korvex
