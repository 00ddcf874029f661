/*
 * Requests how the register is set up for fiscal work, with an empty request, and maps the reply
 * through one field table. In that table the organisation, address, operator, site and mail texts
 * are decoded from Cp1251. process() and parse() both read kStateFields, so a field added to the
 * table shows on both paths.
 */
#include "commands/device/command_get_state.h"

#include "base/log.h"
#include "commands/reply_text.h"
#include "commands/request_builder.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using korvex::Encoding;

namespace {
constexpr quint16 kGetStateCode = korvex::codeOf("CommandGetState");

constexpr korvex::ReplyField kStateFields[] = {{tag::dev_context}, {tag::fd_mode}, {tag::fd_ext_mode},
    {tag::taxcode}, {tag::agents}, {tag::fd_serial}, {tag::regnum}, {tag::company_name, Encoding::Cp1251},
    {tag::company_inn}, {tag::sale_address, Encoding::Cp1251}, {tag::sale_location, Encoding::Cp1251},
    {tag::ofd_name, Encoding::Cp1251}, {tag::ofd_inn}, {tag::fns_site, Encoding::Cp1251},
    {tag::sender_email, Encoding::Cp1251}, {tag::automat_number}, {tag::date_time}};
}  // namespace

int CommandGetState::prepare() { return korvex::prepareEmpty(*this, kGetStateCode); }

int CommandGetState::process(bool& more) { return korvex::processFields<kStateFields>(*this, more); }

Json CommandGetState::parse(const QByteArray& body)
{
    KORVEX_LOG("get state begin");
    return korvex::convertPayload(body, kStateFields);
}
