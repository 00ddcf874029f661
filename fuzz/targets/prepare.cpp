// The request building of every command from any caller text and task id: a request is
// either a whole frame that checks out or nothing, and a refusal is JSON text or nothing.
#include <cstdlib>

#include "command_table.h"
#include "commands/config/command_read_config.h"
#include "commands/device/command_get_info.h"
#include "commands/device/command_get_state.h"
#include "commands/device/command_query.h"
#include "commands/document/command_cancel_doc.h"
#include "commands/document/command_close_doc.h"
#include "commands/document/command_open_doc.h"
#include "commands/fiscal/command_get_fd.h"
#include "commands/fiscal/command_get_fd_state.h"
#include "commands/fiscal/command_get_fd_tag.h"
#include "commands/goods/command_delete_goods.h"
#include "commands/goods/command_read_goods.h"
#include "commands/goods/command_write_goods.h"
#include "commands/item/command_add_item.h"
#include "commands/item/command_set_agent.h"
#include "commands/item/command_set_client_info.h"
#include "commands/item/command_set_ind_props.h"
#include "commands/marking/command_query_marking.h"
#include "commands/mode/command_enter.h"
#include "commands/mode/command_exit.h"
#include "commands/mode/command_fremu_reset.h"
#include "commands/mode/command_keep_alive.h"
#include "commands/mode/command_reset.h"
#include "commands/report/command_get_money.h"
#include "commands/report/command_report_state.h"
#include "commands/report/command_report_x.h"
#include "commands/service/command_close_archive.h"
#include "commands/service/command_set_date_time.h"
#include "commands/shift/command_close_shift.h"
#include "commands/shift/command_open_shift.h"
#include "commands/text/command_add_footer.h"
#include "commands/text/command_add_text.h"
#include "commands/text/command_print.h"
#include "commands/text/command_print_doc.h"
#include "fuzz_input.h"
#include "import/command_import.h"
#include "link/command_table.h"
#include "link/packet.h"
#include "registration/command_add_reg_item.h"
#include "registration/command_begin_registration.h"
#include "registration/command_registration.h"

namespace {

// Most commands are built by fuzz::make with the 16-bit argument taken from the task id; the two
// specializations below need other constructors.
template <typename C>
std::unique_ptr<Command> makeCommand(std::uint16_t argument)
{
    return fuzz::make<C>(argument);
}

template <>
std::unique_ptr<Command> makeCommand<CommandImport>(std::uint16_t)
{
    // The import command ignores the argument and is built with its escaped text form off.
    return std::make_unique<CommandImport>("127.0.0.1", 1, "0123456789", false);
}

template <>
std::unique_ptr<Command> makeCommand<CommandReadConfig>(std::uint16_t page)
{
    // The argument is the page to read, so page numbers from 0 to 65535 are all tried.
    return std::make_unique<CommandReadConfig>("127.0.0.1", 1, "0123456789", page);
}

// Every row of the library's command table, in its order.
#define FUZZ_COMMAND_MAKER(code, Class, exported, tool, out, task) {code, makeCommand<Class>},
// Expands each row of KORVEX_COMMAND_TABLE to its code and maker, so a command added to the table
// is fuzzed here without further change.
const fuzz::CommandMaker kCommands[] = {KORVEX_COMMAND_TABLE(FUZZ_COMMAND_MAKER)};
#undef FUZZ_COMMAND_MAKER

}  // namespace

// Input: command code (2 bytes), task id (4 bytes, little-endian), then the caller's text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::CommandMaker& maker = fuzz::pick(kCommands, data, size);
    quint32 task = 0;
    // Little-endian and cut short by the input: bytes 01 02 03 04 give 0x04030201, while the two
    // bytes 01 02 leave the upper half zero, giving 0x0201.
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size)
        task |= quint32(*data) << (8 * i);
    // The low 16 bits of the task id are the constructor argument, so 0x04030201 passes 0x0201.
    const std::unique_ptr<Command> command = maker.make(quint16(task));
    command->taskId = task;
    // Whatever bytes remain after the task id become the caller's text, possibly none.
    command->input = fuzz::copy(data, size);
    const int result = command->prepare();

    // A successful prepare may leave the request empty; when it builds one, Packet::validate must
    // return 0 for it.
    if (result == korvex3::kOk) {
        if (!command->request.isEmpty() && Packet::validate(command->request) != 0)
            std::abort();
    } else if (result == korvex3::kInvalidFields) {
        // Some refusals name no field: then the output stays empty.
        const std::string refused = command->output.toStdString();
        // A refusal must not leave a request behind, and its output, when there is any, must be
        // accepted as JSON.
        if (!command->request.isEmpty() || !(refused.empty() || Json::accept(refused)))
            std::abort();
    } else if (result != korvex3::kNullInput) {
        std::abort();
    }
    return 0;
}
