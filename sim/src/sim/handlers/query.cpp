// The status query: how a task stands, with its fiscal document and the shift's counters.
#include <algorithm>

#include "sim/handlers/fields.h"
#include "sim/handlers/handlers.h"
#include "tlv/tags.h"
#include "sim/model/document_layouts.h"
#include "sim/response_codes.h"
#include "sim/wire/item_writer.h"

namespace korvex::sim::handlers {
namespace {

// Date, number and sign as items, followed by the short record from documentRecord.
void addDocument(ItemWriter& items, const FiscalDocument& document)
{
    items.u32(tag::fd_date, document.date)
        .u32(tag::fd_number, document.number)
        .u32(tag::fd_sign, document.sign)
        .bytes(tag::fd_doc_data, documentRecord(document));
}

// The waiting count is clamped to 16 bits as in getFdState, and the failure, error and overflow
// flags are always 0. Counters follow as one block per slot at consecutive tags starting from
// sales, so slot 2 goes under sales + 2.
void addShift(ItemWriter& items, const RegisterState& state)
{
    const Waiting waiting = state.drive.waiting();
    items.u16(tag::shift_id, state.shift.number)
        .u8(tag::fd_shift_state, state.shift.open ? 1 : 0)
        .u8(tag::fd_fail, 0)
        .u8(tag::fd_error, 0)
        .u8(tag::fd_overflow, 0)
        .u64(tag::shift_cash, state.shift.cash)
        .u16(tag::fd_waiting, std::min<std::uint32_t>(waiting.count, 0xFFFF))
        .u32(tag::fd_waiting_document, waiting.firstNumber)
        .u32(tag::fd_waiting_date, waiting.firstDate);
    for (int slot = 0; slot < kCounterSlots; ++slot) {
        const Counter& counter = state.shift.counters[std::size_t(slot)];
        ItemWriter block;
        block.u16(tag::check_count, counter.count).u64(tag::check_total, counter.total);
        items.block(std::uint16_t(tag::sales + slot), block);
    }
}

void addMarking(ItemWriter& items, const MarkingResult& marking)
{
    items.u8(tag::mark_validation_status, marking.validation)
        .u8(tag::mark_result_code, marking.resultCode)
        .u8(tag::mark_status, marking.status)
        .u8(tag::mark_online_type, marking.onlineType)
        .u8(tag::mark_handle_code, marking.handleCode);
}

}  // namespace

// Checks run in order: a task id must be given and known. A running task answers kTaskRunning with
// its extended code, and a failed task answers its own code. Only a successful task gets items.
Reply query(Context& c, const Request& r)
{
    if (!r.taskId)
        return Reply::error(response::kBadParameter);
    const Task* task = c.state.tasks.find(*r.taskId);
    if (!task)
        return Reply::error(response::kUnknownTask);
    if (!task->finished(std::chrono::steady_clock::now()))
        return Reply::error(response::kTaskRunning, response::kTaskRunningExtended);
    if (task->response != response::kOk)
        return Reply::error(task->response);

    ItemWriter items;
    // The document is added only when the task recorded a number and the drive still finds it.
    // Shift data always follows, and marking results only when the task has them.
    if (task->fdNumber)
        if (const FiscalDocument* document = c.state.drive.find(*task->fdNumber))
            addDocument(items, *document);
    addShift(items, c.state);
    if (task->marking)
        addMarking(items, *task->marking);
    return Reply::ok(items.data());
}

}  // namespace korvex::sim::handlers
