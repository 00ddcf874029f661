// The codec without the network: frames, the conversion of an imported fiscal document to
// JSON, and building the request of an item with every field.
#include <benchmark/benchmark.h>

#include "commands/item/command_add_item.h"
#include "import/command_import.h"
#include "link/packet.h"
#include "loopback_peer.h"

namespace bench {
namespace {

constexpr int kPayloadSize = 60000;
constexpr int kDocumentSize = 60 * 1024;

QByteArray bigPayload()
{
    QByteArray payload(kPayloadSize, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 31 + 7);
    return payload;
}

void PacketMake(benchmark::State& state)
{
    const QByteArray payload = bigPayload();
    const QString serial = QStringLiteral("0123456789");
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray frame = Packet::make(100, serial, payload);
        benchmark::DoNotOptimize(frame.constData());
        bytes += frame.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(PacketMake);

void PacketValidate(benchmark::State& state)
{
    const QByteArray frame = Packet::make(100, QStringLiteral("0123456789"), bigPayload());
    for (auto _ : state)
        benchmark::DoNotOptimize(Packet::validate(frame));
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(PacketValidate);

void PacketParse(benchmark::State& state)
{
    const QByteArray frame = Packet::make(100, QStringLiteral("0123456789"), bigPayload());
    Packet packet;
    for (auto _ : state) {
        benchmark::DoNotOptimize(packet.parse(frame));
        benchmark::DoNotOptimize(packet.body.constData());
    }
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(PacketParse);

// A sales receipt as the fiscal drive keeps it: 4-byte header (type 3, length), the
// document's own items, then as many positions (item 1059) as fit in 60 KB. Texts in CP866.
QByteArray fiscalDocument()
{
    const QByteArray cashier = QByteArray::fromHex("8aa0e1e1a8e0");        // "Кассир"
    const QByteArray goods = QByteArray::fromHex("8caeabaeaaae");  // "Молоко"
    QByteArray body = item(1041, "9999078900012345") + item(1048, "OOO Romashka " + cashier) +
                      item(1018, "7707083893  ") + item(1012, number(1765540800, 4)) +
                      item(1077, QByteArray::fromHex("0300a1b2c3d4")) + item(1038, number(12, 4)) +
                      item(1054, number(1, 1)) + item(1020, number(123456, 4)) + item(1021, cashier) +
                      item(1031, number(123456, 4)) + item(1055, number(1, 1)) + item(1228, "500100732259") +
                      item(1227, cashier);
    for (int position = 1;; ++position) {
        const QByteArray block =
            item(1030, goods + " " + QByteArray::number(position)) + item(1079, number(9990, 4)) +
            item(1023, number(3, 1) + number(1500, 2)) + item(1199, number(1, 1)) + item(1200, number(1665, 4)) +
            item(1214, number(4, 1)) + item(1212, number(1, 1)) +
            item(1162, QByteArray::fromHex("444d04607004123456789012345678901234567890")) + item(1197, "\xe8\xe2.");
        const QByteArray positionItem = item(1059, block);
        if (4 + body.size() + positionItem.size() > kDocumentSize)
            break;
        body += positionItem;
    }
    return number(3, 2) + number(std::uint64_t(body.size()), 2) + body;
}

void ImportedDocumentToJson(benchmark::State& state)
{
    CommandImport command(QStringLiteral("127.0.0.1"), 0, QString(), false);
    command.documentBuffer = fiscalDocument();
    for (auto _ : state) {
        command.composeDocument();
        benchmark::DoNotOptimize(command.output.constData());
    }
    state.SetBytesProcessed(state.iterations() * command.documentBuffer.size());
    state.counters["json_bytes"] = double(command.output.size());
}
BENCHMARK(ImportedDocumentToJson);

// Every member the item request takes, the marking ones included.
constexpr char kFullItem[] = R"({"dept_id":1,"tax_id":2,"price":1000000,"quant":15000,"excise":1200,
  "tax_value":16667,"item_disc_abs":500,"intcode":"4601234567890","name":"Молоко пастеризованное 3,2% 930 мл",
  "payment_method":4,"item_attr":33,"item_attr_ext":1,"mark_type":"0104","gtin":"04601234567890",
  "mark_serial":"5Aq2bC3dE4fG5","mark_stamp":"010460123456789021ABCDEFGHIJKLM","unit_id":11,"country":643,
  "gtd":"10702070/010121/0000001","quant_denominator":3,"quant_numerator":1,"mark_status":1,
  "mark_online_type":1,"timeout":3000})";

void ItemRequestBuild(benchmark::State& state)
{
    CommandAddItem command(QStringLiteral("127.0.0.1"), 0, QStringLiteral("0123456789"));
    command.taskId = 42;
    command.input = kFullItem;
    if (command.prepare() != 0) {
        state.SkipWithError(("the item was refused: " + command.output.toStdString()).c_str());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(command.prepare());
        benchmark::DoNotOptimize(command.request.constData());
    }
    state.counters["request_bytes"] = double(command.request.size());
}
BENCHMARK(ItemRequestBuild);

}  // namespace
}  // namespace bench
