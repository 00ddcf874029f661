// A whole 20-item receipt (open, 20 items, close, status query) against the simulator: the
// exported calls next to the same request frames, built once beforehand, over raw sockets.
#include <string>
#include <vector>

#include "commands/device/command_query.h"
#include "commands/document/command_close_doc.h"
#include "commands/document/command_open_doc.h"
#include "commands/item/command_add_item.h"
#include "interleaved.h"
#include "korvex3/korvex3.h"
#include "link/packet.h"
#include "loopback_peer.h"
#include "raw_exchange.h"
#include "sim/simulator.h"
#include "tlv/json.h"

namespace bench {
namespace {

constexpr int kItems = 20;
constexpr char kOpenDoc[] = R"({"doc_kind":1,"user_name":"Кассир"})";
constexpr char kCloseDoc[] = R"({"cash":2000000})";
// Raw task ids stay clear of the handle's counter, which starts at 1.
constexpr quint32 kRawTask = 0x70000000;

// Each item gets its own intcode and name from its position, so position 3 yields intcode "C3";
// price, quantity and tax are the same for every item.
std::string itemInput(int position)
{
    return R"({"tax_id":1,"price":100000,"quant":10000,"intcode":"C)" + std::to_string(position) +
           R"(","name":"Товар )" + std::to_string(position) + R"("})";
}

template <typename C>
QByteArray requestOf(const QString& serial, quint32 task, const std::string& input)
{
    // The command is constructed here only to obtain its prepared request bytes; this function
    // never sends them.
    C command(QStringLiteral("127.0.0.1"), 0, serial);
    command.taskId = task;
    command.input = QByteArray::fromStdString(input);
    command.prepare();
    return command.request;
}

// A call counts as successful only when its text contains "response":0 exactly, with no space
// after the colon; a null text counts as failure.
bool succeeded(const char* out) { return out && std::string(out).find(R"("response":0)") != std::string::npos; }

bool libraryReceipt(int handle, const std::vector<std::string>& items)
{
    korvex3_u32 task = 0;
    const char* out = nullptr;
    if (korvex3_fremu_open_doc(handle, kTimeout, task, kOpenDoc, out) != 0 || !succeeded(out))
        return false;
    for (const std::string& input : items)
        if (korvex3_fremu_add_item(handle, kTimeout, task, input.c_str(), out) != 0 || !succeeded(out))
            return false;
    if (korvex3_fremu_close_doc(handle, kTimeout, task, kCloseDoc, out) != 0 || !succeeded(out))
        return false;
    return korvex3_fremu_query(handle, kTimeout, task, out) == 0 && succeeded(out);
}

// Each frame goes over its own fresh connection; the receipt fails at the first reply that does
// not parse or carries a non-zero response, and the remaining frames are not sent.
bool rawReceipt(std::uint16_t port, const std::vector<QByteArray>& frames)
{
    for (const QByteArray& frame : frames) {
        Packet reply;
        if (reply.parse(rawExchange(port, frame)) != 0 || reply.response != 0)
            return false;
    }
    return true;
}

void ReceiptAgainstRaw(benchmark::State& state)
{
    korvex::sim::Options options;
    // No delay per task, so both sides are timed against a simulator that answers at once.
    options.settings.taskDelay = std::chrono::milliseconds(0);
    korvex::sim::Simulator simulator(options);
    if (!simulator.start()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    const char* out = nullptr;
    korvex3_u32 task = 0;
    const int handle = korvex3_open(simulator.address().c_str(), kTimeout, out);
    // Kept as a string before the next calls overwrite `out`; the serial for the raw frames is
    // read from it below.
    const std::string openText = handle > 0 ? out : "";
    // The library enters the simulator and opens a shift once, before either side runs a receipt;
    // any failure here skips the benchmark.
    if (handle <= 0 || korvex3_fremu_enter(handle, kTimeout, out) != 0 ||
        korvex3_fremu_open_shift(handle, kTimeout, task, R"({"user_name":"Кассир"})", out) != 0 || !succeeded(out)) {
        state.SkipWithError("the simulator refused the shift");
        return;
    }
    // The raw frames carry the serial that the open call reported in data.serial of its JSON text.
    const QString serial = QString::fromStdString(Json::parse(openText)["data"]["serial"].get<std::string>());
    std::vector<std::string> items;
    // Raw ids run upwards from kRawTask: open takes kRawTask, item i takes kRawTask + i for i from
    // 1 to 20, and close takes kRawTask + 21.
    std::vector<QByteArray> frames{requestOf<CommandOpenDoc>(serial, kRawTask, kOpenDoc)};
    for (int i = 1; i <= kItems; ++i) {
        items.push_back(itemInput(i));
        frames.push_back(requestOf<CommandAddItem>(serial, kRawTask + quint32(i), items.back()));
    }
    const quint32 closeTask = kRawTask + kItems + 1;
    frames.push_back(requestOf<CommandCloseDoc>(serial, closeTask, kCloseDoc));
    // The query frame carries the close task's id instead of a new one.
    frames.push_back(requestOf<CommandQuery>(serial, closeTask, ""));

    // The 23 frames are built before timing starts, so the raw side's samples contain only the
    // exchanges themselves.
    runInterleaved(
        state, [&] { return libraryReceipt(handle, items); }, [&] { return rawReceipt(simulator.port(), frames); });
    korvex3_close(handle);
}
// 150 iterations, each timing one library receipt and one raw receipt.
BENCHMARK(ReceiptAgainstRaw)->Iterations(150)->UseRealTime();

}  // namespace
}  // namespace bench
