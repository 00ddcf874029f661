/*
 * Builds the request for one configuration page and folds each reply into configData until the
 * register names no next page. prepare() asks for the current `page`, with no input parsed and no
 * task item. read() starts the transfer's clock before the base read. process() parses the reply
 * and lets `transfer` append item 12's bytes and check its limits. It then either moves `page` on
 * and sets `more`, or writes the whole block as Base64.
 */
#include "commands/config/command_read_config.h"

#include "commands/request_builder.h"
#include "link/command_table.h"
#include "link/packet.h"
#include "link/envelope.h"
#include "tlv/byte_order.h"
#include "tlv/tags.h"
#include "tlv/tlv_parser.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kReadConfigCode = korvex::codeOf("CommandReadConfig");
constexpr int kPageStartWidth = 4;  // the register may send more than the dictionary's 2 bytes
}  // namespace

CommandReadConfig::CommandReadConfig(const QString& host, quint16 port, const QString& serial, quint16 firstPage)
    : Command(host, port, serial), page(firstPage)
{
}

int CommandReadConfig::prepare()
{
    korvex::RequestBuilder::Options options;
    options.parse = false;
    options.taskItem = false;
    korvex::RequestBuilder builder(*this, nullptr, options);
    builder.writeNumber(tag::page_start, page);
    return builder.finish(kReadConfigCode);
}

int CommandReadConfig::read(quint16 timeout)
{
    transfer.reading(timeout);
    return Command::read(timeout);
}

int CommandReadConfig::process(bool& more)
{
    Packet packet;
    packet.parse(reply);
    more = false;
    // A refused page is not a failed call: the register's codes become the output, the command
    // returns 0, and `more` stays false, so the run stops there.
    if (packet.response != 0) {
        output = korvex::resultEnvelope(packet);
        return korvex3::kOk;
    }
    quint32 next = 0;
    if (!packet.body.isEmpty()) {
        TLVParser items(korvex::deviceDictionary());
        items.parse(packet.body);
        next = quint32(korvex::readLittleEndian(items.value(tag::page_start), kPageStartWidth));
        if (const int result = transfer.take(configData, items.value(tag::binary)); result != korvex3::kOk)
            return result;
    }
    // A reply without a body also ends the run, because `next` is still 0.
    if (next != 0) {
        if (const int stop = transfer.another(); stop != korvex3::kOk)
            return stop;
        page = quint16(next);
        more = true;
        return korvex3::kOk;
    }
    output = QByteArray::fromStdString(korvex::compact(Json{{"config", configData.toBase64().toStdString()}}));
    return korvex3::kOk;
}
