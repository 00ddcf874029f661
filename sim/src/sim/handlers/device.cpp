// Identity, state, clock and the emulation mode.
#include "sim/handlers/fields.h"
#include "sim/handlers/handlers.h"
#include "tlv/tags.h"
#include "sim/response_codes.h"
#include "sim/wire/item_writer.h"
#include "sim/wire/texts.h"

#include <ctime>

namespace korvex::sim::handlers {

Reply getInfo(Context& c, const Request&)
{
    const Identity& id = c.state.identity;
    ItemWriter items;
    // Everything here comes from the stored identity except active_goods, which counts the goods
    // records held now.
    items.text(tag::serial, id.serial)
        .u8(tag::flash_bank, id.flashBank)
        .u16(tag::flash_size, id.flashSize)
        .u16(tag::goods_count, id.goodsCapacity)
        .u16(tag::active_goods, c.state.goods.records.size())
        .u32(tag::boot_version, id.bootVersion)
        .u8(tag::line_length, id.lineLength)
        .u8(tag::ffd_version, id.ffdVersion)
        .u16(tag::version, id.version)
        .u16(tag::build, id.build)
        .u16(tag::flags, id.flags);
    return Reply::ok(items.data());
}

Reply getState(Context& c, const Request&)
{
    const FiscalSetup& f = c.state.fiscal;
    ItemWriter items;
    // dev_context is always 0.
    items.u16(tag::dev_context, 0)
        .u8(tag::fd_mode, f.fdMode)
        .u8(tag::fd_ext_mode, f.fdExtMode)
        .u8(tag::taxcode, f.taxcode)
        .u8(tag::agents, f.agents)
        .text(tag::fd_serial, f.fdSerial);
    // An unregistered register's reply leaves out the registration number tag entirely.
    if (f.registered)
        items.text(tag::regnum, f.regnum);
    // Names and addresses go out as CP1251 bytes. Taxpayer numbers, the serial and the automat
    // number go through text().
    items.bytes(tag::company_name, toCp1251(f.companyName))
        .text(tag::company_inn, f.companyInn)
        .bytes(tag::sale_address, toCp1251(f.saleAddress))
        .bytes(tag::sale_location, toCp1251(f.saleLocation))
        .bytes(tag::ofd_name, toCp1251(f.ofdName))
        .text(tag::ofd_inn, f.ofdInn)
        .bytes(tag::fns_site, toCp1251(f.fnsSite))
        .bytes(tag::sender_email, toCp1251(f.senderEmail))
        .text(tag::automat_number, f.automatNumber)
        .u32(tag::date_time, registerTime(c.state));
    return Reply::ok(items.data());
}

Reply reset(Context& c, const Request&)
{
    // Drops any open receipt without writing a document, and also leaves the emulation mode.
    // fremuReset drops the receipt but stays in emulation.
    c.state.receipt.reset();
    c.state.emulation = false;
    return Reply::ok();
}

Reply setDateTime(Context& c, const Request& r)
{
    const std::optional<std::uint64_t> dateTime = numberField(r.fields, tag::date_time);
    if (!dateTime)
        return Reply::error(response::kBadParameter);
    // Fiscal documents must never go back in time.
    if (*dateTime < c.state.drive.lastDate())
        return Reply::error(response::kClockBeforeLastDocument);
    // Only the difference from the host clock is stored, so the register's clock keeps running. A
    // request of 1,000,060 against a host time of 1,000,000 stores an offset of 60.
    c.state.clockOffset = std::int64_t(std::uint32_t(*dateTime)) - std::int64_t(std::time(nullptr));
    return Reply::ok();
}

Reply enter(Context& c, const Request&)
{
    c.state.emulation = true;
    return Reply::ok();
}

Reply exit(Context& c, const Request&)
{
    // Leaving emulation is refused while a receipt is open; it must be closed or cancelled first.
    if (c.state.receipt)
        return Reply::error(response::kDocumentOpen);
    c.state.emulation = false;
    return Reply::ok();
}

Reply fremuReset(Context& c, const Request&)
{
    c.state.receipt.reset();
    return Reply::ok();
}

Reply keepAlive(Context& c, const Request& r)
{
    // A request without the timeout tag keeps the previous value. A given value is narrowed to 32
    // bits.
    c.state.keepAlive = std::uint32_t(numberOr(r.fields, tag::timeout, c.state.keepAlive));
    return Reply::ok();
}

}  // namespace korvex::sim::handlers
