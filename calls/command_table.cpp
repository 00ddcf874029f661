/*
 * Builds, once at static initialisation, the table of device calls. Each row pairs an exported
 * library function with its help texts, and named() turns the rows into Subcommands whose name
 * comes from korvex3_call_name. The other functions all read that one table: argumentOf and kindOf
 * classify a row by the DeviceFunction alternative it holds, requiredGroups splits its required
 * string, and subcommands and findSubcommand hand out the rows in the order written. Nothing
 * modifies the table after it is built, so the references and pointers they return stay valid
 * until static destruction.
 */
#include "calls/command_table.h"

#include <algorithm>
#include <initializer_list>


namespace korvex3_calls {

namespace {

// Units, once: every amount and quantity crosses the library as an integer in 1/10000.
#define KORVEX3_MONEY "in 1/10000 rouble (150.00 = 1500000)"
// Each unit macro is a bare string literal, so "price of one unit, " KORVEX3_MONEY "\n" joins into
// one literal at compile time. All three are undefined after the table, so the names do not reach
// the rest of the file.
#define KORVEX3_QUANTITY "in 1/10000 of a piece, kg, l... (1 piece = 10000, 0.250 kg = 2500)"
// Used by open_doc's correction_date, set_client_info's birth_date, set_industry_props'
// ind_prop_docdate and set_datetime's date_time.
#define KORVEX3_DATE "seconds since 1970-01-01 00:00 UTC"

// Shared by the X-report-on-behalf and close-archive rows, both of which require
// "user_id|user_name", so either of those two keys alone meets the requirement.
constexpr std::string_view kOperatorKeys =
    "user_id      number of the operator (a whole number above 0)\n"
    "user_name    name of the operator\n"
    "user_inn     taxpayer number of the operator (10 or 12 digits)";

// Used when opening and closing a shift; both rows require "user_id|user_name", so user_inn on its
// own does not satisfy them, as its own line says.
constexpr std::string_view kShiftKeys =
    "user_id      number of the operator (a whole number above 0)\n"
    "user_name    name of the operator\n"
    "user_inn     taxpayer number of the operator (10 or 12 digits; does not name the operator alone)\n"
    "force_print  flag: print the shift document\n"
    "forbid_print flag: do not print it\n"
    "opt_attr     additional attribute (text)\n"
    "opt_data     additional data (Base64)";

// Shared by add_text and add_footer, which both require "text_type;text", that is, both keys.
constexpr std::string_view kTextKeys =
    "text_type    kind of text in the register's numbering (not 0)\n"
    "text         the text";

// Shared by read_goods and delete_goods; their required "list|range" is a single group, so either
// key will do.
constexpr std::string_view kSelectionKeys =
    "list         [{\"goods_id\": n}, ...]: these records\n"
    "range        {\"goods_id\": first, \"goods_count\": n}: a run of records\n"
    "             (list wins when both are given)";

// Used by import_doc and import_doc2, whose required string is empty, so fd_doc_id may be left
// out.
constexpr std::string_view kImportKeys = "fd_doc_id    number of the fiscal document (0 when not given)";

// A call without its name: the name comes from the library (korvex3_call_name), so that the
// tool, korvex3d and the library cannot disagree about it.
struct Row {
    // The exported function's name. named() passes data() on as a C string, so it has to be a
    // string literal whose NUL follows the view.
    std::string_view exported;
    DeviceFunction function;
    std::string_view summary;
    std::string_view keys;
    // Same grammar as Subcommand::required. For example, "mark_stamp;mark_status;quant" is three
    // one-key groups, so all three are needed; "" means nothing is required.
    std::string_view required;
    // A JSON text, a bare task number such as "1" for the query row, or empty for calls without
    // input.
    std::string_view example;
};

// Converts rows to Subcommands in the order given, keeping every field and adding the name. The
// table's order is therefore the order that subcommands() lists and findSubcommand searches.
std::vector<Subcommand> named(std::initializer_list<Row> rows)
{
    std::vector<Subcommand> named;
    for (const Row& row : rows) {
        // The rows' names are string literals, so data() ends in NUL.
        const char* name = korvex3_call_name(row.exported.data());
        // A null answer means the library has no name for this function. The exported name itself,
        // e.g. "korvex3_get_info", then serves as the subcommand name, so lookups by that name
        // still find the row.
        named.push_back({name ? std::string_view(name) : row.exported, row.exported, row.function, row.summary,
                         row.keys, row.required, row.example});
    }
    return named;
}

// The examples run as written against `korvex3 --sim`, which brings the simulated register to
// the state each command needs (sim_start.h); the test of the help runs every one of them.
const std::vector<Subcommand> table = named({
    {"korvex3_get_info", korvex3_get_info,
     "Identity of the register: serial number, firmware version, memory, goods capacity.", "", "", ""},
    {"korvex3_get_state", korvex3_get_state,
     "How the register is set up for fiscal work: fiscal drive, tax settings, organisation,\n"
     "clock.",
     "", "", ""},
    {"korvex3_fremu_enter", korvex3_fremu_enter,
     "Enter the fiscal-registrar emulation mode, in which the receipt commands work.", "", "", ""},
    {"korvex3_fremu_exit", korvex3_fremu_exit, "Leave the emulation mode.", "", "", ""},
    {"korvex3_fremu_keep_alive", korvex3_fremu_keep_alive, "Keep the emulation mode alive.",
     "timeout      a value for the register in its own unit, handed on unchanged (not the\n"
     "             library's reply time-out, which is --timeout)",
     "", R"({"timeout": 60})"},
    {"korvex3_reset", korvex3_reset,
     "Reset the register. Only the result code comes back, never the register's answer.", "", "", ""},
    {"korvex3_fremu_reset", korvex3_fremu_reset,
     "Reset the emulation. Only the result code comes back, never the register's answer.", "", "", ""},
    {"korvex3_fremu_query", korvex3_fremu_query,
     "Ask about a task by its id (the task id that another command reported): the fiscal\n"
     "document it produced, the shift, the fiscal drive's flags and counters.",
     "", "", "1"},
    {"korvex3_fremu_open_shift", korvex3_fremu_open_shift, "Open a shift.", kShiftKeys, "user_id|user_name",
     R"({"user_id": 1, "user_name": "Ivanova"})"},
    {"korvex3_fremu_close_shift", korvex3_fremu_close_shift, "Close the shift.", kShiftKeys, "user_id|user_name",
     R"({"user_id": 1})"},
    {"korvex3_fremu_open_doc", korvex3_fremu_open_doc, "Open a receipt document.",
     "doc_kind     kind of document: 1 sale, 2 sale return, 3 buy, 4 buy return,\n"
     "             5 sale correction, 6 buy correction\n"
     "taxcode      taxation system (1 general, 2 simplified on income, 4 simplified on income\n"
     "             less expense, 16 agricultural tax, 32 patent)\n"
     "user_id, user_name, user_inn   the operator\n"
     "force_print  flag: print the document\n"
     "client_contact, client_inn, client_name   the buyer\n"
     "correction_kind, correction_document, correction_description   basis of a correction\n"
     "correction_date   date of the basis, " KORVEX3_DATE "\n"
     "additional_props   additional attribute, at most 16 bytes in Windows-1251",
     "doc_kind;user_id|user_name|user_inn", R"({"doc_kind": 1, "user_id": 1})"},
    {"korvex3_fremu_close_doc", korvex3_fremu_close_doc,
     "Close the open document with its payments; the register fiscalises it as a task\n"
     "(follow it with `query TASK`).",
     "cash, credit, postpay, prepay, otherpay   amounts paid, " KORVEX3_MONEY ";\n"
     "             together at least the total; cash above it is change\n"
     "forbid_print flag: do not print the document",
     "", R"({"cash": 1500000})"},
    {"korvex3_fremu_cancel_doc", korvex3_fremu_cancel_doc, "Cancel the open document.", "", "", ""},
    {"korvex3_fremu_add_item", korvex3_fremu_add_item, "Add an item to the open document.",
     "dept_id, tax_id   department, or tax rate (1 none, 2 10%, 3 20%, 4 10/110, 5 20/120, 6 0%)\n"
     "price        price of one unit, " KORVEX3_MONEY "\n"
     "quant        quantity, " KORVEX3_QUANTITY "\n"
     "intcode      internal code (may be empty)\n"
     "name         name (cut to 128 bytes)\n"
     "item_disc_abs, excise, tax_value   discount, excise and tax, " KORVEX3_MONEY "\n"
     "payment_method, item_attr, item_attr_ext, mark_type, gtin, mark_serial, mark_stamp,\n"
     "mark_status, mark_online_type, unit_id, country, gtd, quant_numerator,\n"
     "quant_denominator, timeout",
     "dept_id|tax_id;price;quant;intcode;name", kExampleItem},
    {"korvex3_fremu_set_agent", korvex3_fremu_set_agent,
     "Agent and supplier details for the following items.",
     "agent        agent kind, 0 to 7\n"
     "transfer_op_addr, transfer_op_inn, transfer_op_name, transfer_op_phone\n"
     "payment_op_phone, payment_op_action, payment_reception_op_phone\n"
     "provider_name, provider_phone, provider_inn",
     "", R"({"agent": 1, "provider_name": "Supplier"})"},
    {"korvex3_fremu_set_client_info", korvex3_fremu_set_client_info,
     "Buyer details for the open document.",
     "birth_date   " KORVEX3_DATE "\n"
     "citizenship, client_ident_type, client_ident_data, client_address, client_inn, client_name",
     "", R"({"client_name": "Petrov"})"},
    {"korvex3_fremu_set_industry_props", korvex3_fremu_set_industry_props,
     "Industry attribute for the open document.",
     "foiv_ident   issuing authority, 1 to 72\n"
     "ind_prop_docdate   date of the basis, " KORVEX3_DATE "\n"
     "ind_prop_docnumber, ind_prop_value",
     "foiv_ident", R"({"foiv_ident": 3, "ind_prop_value": "x"})"},
    {"korvex3_fremu_query_marking", korvex3_fremu_query_marking,
     "Ask the register to check a marking code; the outcome comes with `query TASK`.",
     "mark_stamp   the marking code\n"
     "mark_status  planned status of the item\n"
     "quant        quantity, " KORVEX3_QUANTITY "\n"
     "unit_id, quant_numerator, quant_denominator, timeout",
     "mark_stamp;mark_status;quant", R"({"mark_stamp": "0104600439931256", "mark_status": 1, "quant": 10000})"},
    {"korvex3_fremu_add_text", korvex3_fremu_add_text, "Add a text line to the open document.", kTextKeys,
     "text_type;text", R"({"text_type": 1, "text": "Thank you"})"},
    {"korvex3_fremu_add_footer", korvex3_fremu_add_footer, "Add a footer text.", kTextKeys, "text_type;text",
     R"({"text_type": 1, "text": "See you"})"},
    {"korvex3_fremu_print", korvex3_fremu_print, "Print a text on its own.",
     "text         the text\n"
     "text_type    kind of text",
     "text", R"({"text": "Hello"})"},
    {"korvex3_fremu_print_doc", korvex3_fremu_print_doc,
     "Print a stored fiscal document again.", "fd_number    number of the fiscal document (the last when not given)",
     "", R"({"fd_number": 1})"},
    {"korvex3_get_fd", korvex3_get_fd,
     "Read one fiscal document from the fiscal drive, decoded; amounts in 1/10000 rouble.",
     "fd_doc_id    number of the fiscal document", "fd_doc_id", R"({"fd_doc_id": 1})"},
    {"korvex3_get_fdstate", korvex3_get_fdstate,
     "State of the fiscal drive: last document, shift, documents waiting for the operator.", "", "", ""},
    {"korvex3_get_fdtag", korvex3_get_fdtag,
     "One part of a fiscal document, as Base64.",
     "fd_doc_id    number of the fiscal document\n"
     "fd_tag       the part to return, by its tag in the fiscal data format",
     "fd_doc_id;fd_tag", R"({"fd_doc_id": 1, "fd_tag": 1040})"},
    {"korvex3_read_goods", korvex3_read_goods, "Read records of the goods database.", kSelectionKeys, "list|range",
     R"({"range": {"goods_id": 1, "goods_count": 10}})"},
    {"korvex3_write_goods", korvex3_write_goods, "Store records in the goods database.",
     "list         [record, ...]; a record has goods_id, name, intcode, item_attr,\n"
     "             dept_id (required) and barcode, unit, item_attr_ext,\n"
     "             price, excise (" KORVEX3_MONEY ")\n"
     "delete_before   flag: empty the database first",
     "list", R"({"list": [{"goods_id": 1, "name": "Tea", "intcode": "A1", "item_attr": 1, "dept_id": 1}]})"},
    {"korvex3_delete_goods", korvex3_delete_goods,
     "Remove records from the goods database.", kSelectionKeys, "list|range", R"({"list": [{"goods_id": 1}]})"},
    {"korvex3_fremu_report_x", korvex3_fremu_report_x, "Print the X-report.", "", "", ""},
    {"korvex3_fremu_report_xe", korvex3_fremu_report_xe,
     "Print the X-report on behalf of an operator.", kOperatorKeys, "user_id|user_name", R"({"user_id": 1})"},
    {"korvex3_fremu_report_state", korvex3_fremu_report_state,
     "Print the report on the current state of settlements.", "", "", ""},
    {"korvex3_fremu_get_money", korvex3_fremu_get_money,
     "Cash total of the current shift, in 1/10000 rouble.", "", "", ""},
    {"korvex3_fremu_close_archive", korvex3_fremu_close_archive,
     "Close the fiscal archive of the fiscal drive. Cannot be undone.", kOperatorKeys, "user_id|user_name",
     R"({"user_id": 1})"},
    {"korvex3_set_datetime", korvex3_set_datetime, "Set the register's clock.",
     "date_time    the new time, " KORVEX3_DATE "; not before the last fiscal document\n"
     "             (the library sends a request without it; the register refuses that)",
     "",
     R"({"date_time": 1718000000})"},
    {"korvex3_import_doc", korvex3_import_doc,
     "Fetch one fiscal document in the fiscal drive's own format, in pieces, as JSON;\n"
     "amounts and quantities in 1/10000.",
     kImportKeys, "", R"({"fd_doc_id": 1})"},
    {"korvex3_import_doc2", korvex3_import_doc2,
     "As import-doc, with texts written as \\uXXXX escapes.", kImportKeys, "", R"({"fd_doc_id": 1})"},
    {"korvex3_fremu_registration", korvex3_fremu_registration,
     "Register the register with the tax authority: opens a registration, sends each long\n"
     "attribute, completes it; every step is followed until the register has done it.\n"
     "Result 0 alone does not mean success: read the response.",
     "company_name, sale_address, sale_location, ofd_name, fns_site   long attributes\n"
     "regnum, fd_serial, company_inn, taxcode, fd_mode, fd_ext_mode, agents,\n"
     "automat_number, ofd_inn, sender_email, reg_reason, reg_reason_ext\n"
     "(a first registration needs regnum, company_inn and taxcode; a later one reg_reason)",
     "", R"({"reg_reason": 4, "sale_address": "Moscow, Tverskaya 1"})"},
});

#undef KORVEX3_MONEY
#undef KORVEX3_QUANTITY
#undef KORVEX3_DATE

}  // namespace

// Returns Task for QueryFunction, which takes the task number as a korvex3_u32. Returns Json for
// the two shapes that take a const char* request. Returns None for InfoFunction, TaskFunction and
// SilentFunction, which take no input.
Argument argumentOf(const Subcommand& command)
{
    if (std::holds_alternative<QueryFunction>(command.function))
        return Argument::Task;
    if (std::holds_alternative<JsonFunction>(command.function) ||
        std::holds_alternative<TaskJsonFunction>(command.function))
        return Argument::Json;
    return Argument::None;
}

// Each DeviceFunction alternative has its own overload, and function pointer types do not convert
// into one another, so std::visit picks exactly one. Adding a shape to DeviceFunction without an
// overload here stops the build.
std::string_view kindOf(const Subcommand& command)
{
    struct Words {
        std::string_view operator()(InfoFunction) const { return "no input; result text"; }
        std::string_view operator()(JsonFunction) const { return "JSON input; result text"; }
        std::string_view operator()(TaskJsonFunction) const { return "JSON input; task id and result text"; }
        std::string_view operator()(TaskFunction) const { return "no input; task id and result text"; }
        std::string_view operator()(SilentFunction) const { return "no input; result code only"; }
        std::string_view operator()(QueryFunction) const { return "task number; result text"; }
    };
    return std::visit(Words{}, command.function);
}

// Worked example: "doc_kind;user_id|user_name|user_inn" gives {{"doc_kind"},
// {"user_id","user_name","user_inn"}}, meaning doc_kind plus at least one of the three. An empty
// required string gives no groups. The views point into the same characters as command.required.
std::vector<std::vector<std::string_view>> requiredGroups(const Subcommand& command)
{
    std::vector<std::vector<std::string_view>> groups;
    std::string_view rest = command.required;
    while (!rest.empty()) {
        // find returns npos for the last group; substr(0, npos) then takes all that is left and
        // rest becomes empty, ending the loop. This is why a trailing ';' adds no empty group.
        const auto end = rest.find(';');
        std::string_view group = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The reference from emplace_back is used only before the next emplace_back, so growing
        // groups cannot leave it dangling.
        std::vector<std::string_view>& keys = groups.emplace_back();
        while (!group.empty()) {
            // The same splitting, one level down: "user_id|user_name" yields "user_id" then
            // "user_name", and the last piece is taken whole when find returns npos.
            const auto bar = group.find('|');
            keys.push_back(group.substr(0, bar));
            group = bar == std::string_view::npos ? std::string_view() : group.substr(bar + 1);
        }
    }
    return groups;
}

// The table itself, in the order its rows are written.
const std::vector<Subcommand>& subcommands() { return table; }

// A linear, exact, case-sensitive match on the name named() chose; if two rows share a name, the
// first wins. The returned pointer refers into the const static table, so it stays valid for the
// rest of the program.
const Subcommand* findSubcommand(std::string_view name)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const Subcommand& c) { return c.name == name; });
    return found == table.end() ? nullptr : &*found;
}

}  // namespace korvex3_calls
