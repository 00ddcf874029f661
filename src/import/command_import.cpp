/*
 * Fetches one fiscal document in pieces over several cycles: the first prepare sends the begin
 * request with fd_doc_id, each later one a payload-less next request. process appends each piece
 * to documentBuffer through transfer; response 0 asks for another cycle, 5 ends with the document
 * composed into output. Any other response, or a last reply that left the buffer empty, becomes
 * the plain result envelope. stage, shared by prepare and process, turns 1 only once the begin
 * request has been framed.
 */
#include "import/command_import.h"

#include "commands/request_builder.h"
#include "link/packet.h"
#include "link/command_table.h"
#include "link/envelope.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kCodeBegin = korvex::codeOf("CommandImport"), kCodeNext = korvex::codeOf("CommandImport", 1);
constexpr quint16 kResponseMore = 0, kResponseLast = 5;
}  // namespace

CommandImport::CommandImport(const QString& host, quint16 port, const QString& serial, bool escapedText)
    : Command(host, port, serial), escapedText(escapedText)
{
}

int CommandImport::prepare()
{
    if (stage == 0)
        return prepareBeginImport();
    Command::prepare();
    // Next requests carry no payload and no task item.
    request = Packet::make(kCodeNext, serial, {});
    return korvex3::kOk;
}

int CommandImport::prepareBeginImport()
{
    // A new begin request discards any earlier document and restarts the transfer's limits.
    documentBuffer.clear();
    transfer.restart();
    // An empty text means "document 0"; anything else must be a JSON value other than null.
    korvex::RequestBuilder::Options options;
    options.taskItem = false;
    // An empty input is not parsed and acts as {}, so fd_doc_id reads 0.
    options.parse = !input.isEmpty();
    korvex::RequestBuilder builder(*this, "import doc begin", options);
    // Discarded covers text that does not parse; both cases return -8 with nothing framed and
    // stage left 0.
    if (builder.isNull() || builder.input().is_discarded())
        return korvex3::kInvalidFields;
    builder.writeNumber64(tag::fd_doc_id, builder.number64(tag::fd_doc_id));
    const int result = builder.finish(kCodeBegin);
    if (result == korvex3::kOk)
        stage = 1;
    return result;
}

int CommandImport::read(quint16 timeout)
{
    transfer.reading(timeout);
    return Command::read(timeout);
}

int CommandImport::process(bool& more)
{
    Packet packet;
    packet.parse(reply);
    more = false;
    // Only responses 0 and 5 carry document bytes; any other value is the register's refusal.
    const bool piece = packet.response == kResponseMore || packet.response == kResponseLast;
    if (piece) {
        if (const int result = transfer.take(documentBuffer, packet.body); result != korvex3::kOk)
            return result;
    }
    if (packet.response == kResponseMore) {
        // A nonzero result from another() ends the transfer, with more left false.
        if (const int stop = transfer.another(); stop != korvex3::kOk)
            return stop;
        more = true;
        return korvex3::kOk;
    }
    if (packet.response == kResponseLast && !documentBuffer.isEmpty())
        composeDocument();
    else
        output = korvex::resultEnvelope(packet);
    return korvex3::kOk;
}
