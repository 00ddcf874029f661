// The names POST /v1/registers/{id}/calls/{name} takes are the service's API: point-of-sale
// programs are written against them. The tool's subcommands take the same names from the same
// table, so a command renamed for the tool would silently change the API; this pins them with
// the function each one calls.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "calls/command_table.h"

namespace gateway_tests {
namespace {

TEST(GatewayCallNames, TheApisCallNamesAndTheirFunctionsStayAsPublished)
{
    const std::map<std::string, std::string> published = {
        {"info", "korvex3_get_info"},
        {"state", "korvex3_get_state"},
        {"enter", "korvex3_fremu_enter"},
        {"exit", "korvex3_fremu_exit"},
        {"keep-alive", "korvex3_fremu_keep_alive"},
        {"reset", "korvex3_reset"},
        {"fremu-reset", "korvex3_fremu_reset"},
        {"query", "korvex3_fremu_query"},
        {"open-shift", "korvex3_fremu_open_shift"},
        {"close-shift", "korvex3_fremu_close_shift"},
        {"open-doc", "korvex3_fremu_open_doc"},
        {"close-doc", "korvex3_fremu_close_doc"},
        {"cancel-doc", "korvex3_fremu_cancel_doc"},
        {"add-item", "korvex3_fremu_add_item"},
        {"set-agent", "korvex3_fremu_set_agent"},
        {"set-client-info", "korvex3_fremu_set_client_info"},
        {"set-industry-props", "korvex3_fremu_set_industry_props"},
        {"query-marking", "korvex3_fremu_query_marking"},
        {"add-text", "korvex3_fremu_add_text"},
        {"add-footer", "korvex3_fremu_add_footer"},
        {"print", "korvex3_fremu_print"},
        {"print-doc", "korvex3_fremu_print_doc"},
        {"get-fd", "korvex3_get_fd"},
        {"fdstate", "korvex3_get_fdstate"},
        {"fdtag", "korvex3_get_fdtag"},
        {"read-goods", "korvex3_read_goods"},
        {"write-goods", "korvex3_write_goods"},
        {"delete-goods", "korvex3_delete_goods"},
        {"report-x", "korvex3_fremu_report_x"},
        {"report-xe", "korvex3_fremu_report_xe"},
        {"report-state", "korvex3_fremu_report_state"},
        {"get-money", "korvex3_fremu_get_money"},
        {"close-archive", "korvex3_fremu_close_archive"},
        {"set-datetime", "korvex3_set_datetime"},
        {"import-doc", "korvex3_import_doc"},
        {"import-doc2", "korvex3_import_doc2"},
        {"register", "korvex3_fremu_registration"},
    };
    std::map<std::string, std::string> served;
    for (const korvex3_calls::Subcommand& command : korvex3_calls::subcommands())
        served.emplace(command.name, command.exported);
    EXPECT_EQ(served, published);
}

}  // namespace
}  // namespace gateway_tests
