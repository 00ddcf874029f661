// The command table against the code it describes: every class builds its requests with the
// row's code, and every exported device function has its row.
#include <memory>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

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
#include "import/command_import.h"
#include "link/command_table.h"
#include "registration/command_add_reg_item.h"
#include "registration/command_begin_registration.h"
#include "registration/command_registration.h"
#include "support/frames.h"
#include "support/text_file.h"

namespace {

// Builds any command with the same three constructor arguments; the two specialisations below
// cover the classes whose constructors take a fourth.
template <typename C>
std::unique_ptr<Command> make()
{
    return std::make_unique<C>("127.0.0.1", 1, "SN1");
}

template <>
std::unique_ptr<Command> make<CommandImport>()
{
    return std::make_unique<CommandImport>("127.0.0.1", 1, "SN1", false);
}

template <>
std::unique_ptr<Command> make<CommandReadConfig>()
{
    return std::make_unique<CommandReadConfig>("127.0.0.1", 1, "SN1", 0);
}

// A table row together with the factory of the class that row names.
struct Built {
    korvex::CommandRow row;
    std::unique_ptr<Command> (*make)();
};

// Expands every table entry into a Built, turning the class into its name text and pairing it with
// make<Class>, so kBuilt follows KORVEX_COMMAND_TABLE row for row and a row naming a class without
// such a constructor does not compile.
#define BUILT_ROW(code, Class, exported, tool, out, task) \
    Built{korvex::CommandRow{code, #Class, exported, tool, korvex::Out::out, korvex::Task::task}, make<Class>},
const Built kBuilt[] = {KORVEX_COMMAND_TABLE(BUILT_ROW)};
#undef BUILT_ROW

// One input that every command with required fields accepts.
const char* const kAcceptedByAll = R"({"user_id":1,"user_name":"A","doc_kind":1,"dept_id":1,"price":1,
    "quant":1,"intcode":"1","name":"A","text_type":1,"text":"A","fd_doc_id":1,"fd_tag":1,"value":"AQ==",
    "mark_stamp":"A","mark_status":1,"foiv_ident":1,"fd_number":1,"timeout":1,"date_time":1,
    "list":[{"goods_id":1,"name":"A","intcode":"1","item_attr":1,"dept_id":1}]})";

TEST(CommandTable, EveryClassBuildsItsRequestWithTheRowsCode)
{
    for (const Built& built : kBuilt) {
        SCOPED_TRACE(std::string(built.row.className) + " " + std::to_string(built.row.code));
        // The import's later pieces are asked for with the next code, after a first request.
        if (built.row.className == "CommandImport" && built.row.exported.empty())
            continue;
        // Task 1 and the all-accepting input let each command get through its own checks.
        const std::unique_ptr<Command> command = built.make();
        command->taskId = 1;
        command->input = kAcceptedByAll;
        // A refusal would leave its reason in output, which is printed on failure.
        ASSERT_EQ(command->prepare(), 0) << command->output.toStdString();
        // commandOf reads the code back out of the frame the command built.
        EXPECT_EQ(testing_support::commandOf(command->request), built.row.code);
    }
}

TEST(CommandTable, EveryExportedDeviceFunctionHasOneRowAndEveryRowAFunction)
{
    // Device functions take a handle and a time-out; korvex3_close takes only the handle.
    const std::string header = testing_support::readFile(KORVEX3_SOURCE_DIR "/include/korvex3/korvex3.h");
    // Group 1 captures the function name; only declarations whose first two parameters are spelled
    // exactly like this are collected.
    const std::regex declaration(R"(\b(korvex3_\w+)\s*\(\s*int handle,\s*korvex3_u16 timeout\b)");
    std::set<std::string> declared;
    for (std::sregex_iterator m(header.begin(), header.end(), declaration), end; m != end; ++m)
        declared.insert((*m)[1]);
    // Without this, a pattern that matched nothing would make the final comparison test only the
    // table.
    ASSERT_FALSE(declared.empty());
    // These run several commands of the table, each by its own row.
    for (const char* composite : {"korvex3_follow_task", "korvex3_receipt_run", "korvex3_receipt_settle"})
        EXPECT_EQ(declared.erase(composite), 1u) << composite;

    std::set<std::string> inTable;
    for (const korvex::CommandRow& row : korvex::kCommandTable) {
        // Rows with no exported name serve only inside the library and have no function to match.
        if (row.exported.empty())
            continue;
        // insert() reports false on a name already seen, which marks a second row for the same
        // function.
        EXPECT_TRUE(inTable.insert(std::string(row.exported)).second) << row.exported << " has two rows";
        EXPECT_FALSE(row.tool.empty()) << row.exported;
    }
    // Equality fails both on a declared function missing from the table and on a table row with no
    // declaration.
    EXPECT_EQ(inTable, declared);
}

}  // namespace
