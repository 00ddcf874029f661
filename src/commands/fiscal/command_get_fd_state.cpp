/*
 * Requests the fiscal drive's state with an empty request, logging the begin text. It converts the
 * reply through one table, kFdStateFields. process() and parse() both use that table, so adding a
 * field there changes both outputs.
 */
#include "commands/fiscal/command_get_fd_state.h"

#include "commands/reply_text.h"
#include "commands/request_builder.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kGetFdStateCode = korvex::codeOf("CommandGetFdState");

constexpr korvex::ReplyField kFdStateFields[] = {{tag::fd_serial}, {tag::fd_last_date}, {tag::fd_last_doc},
    {tag::fd_flags}, {tag::fd_phase}, {tag::shift_id}, {tag::shift_doc_number}, {tag::fd_shift_state},
    {tag::fd_waiting}, {tag::fd_waiting_document}, {tag::fd_waiting_date}, {tag::fd_expired},
    {tag::fd_reg_left}, {tag::fd_reg_count}, {tag::fd_reg_document}, {tag::fd_reg_date}, {tag::ffd_version},
    {tag::kkt_ffd_version}};
}  // namespace

int CommandGetFdState::prepare()
{
    return korvex::prepareEmpty(*this, kGetFdStateCode, "get fd state begin");
}

int CommandGetFdState::process(bool& more) { return korvex::processFields<kFdStateFields>(*this, more); }

Json CommandGetFdState::parse(const QByteArray& body)
{
    return korvex::convertPayload(body, kFdStateFields);
}
