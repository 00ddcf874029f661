// Reading the fiscal drive: its state, a document's record and a document's items by tag.
#include <algorithm>

#include "sim/handlers/fields.h"
#include "sim/handlers/handlers.h"
#include "tlv/tags.h"
#include "sim/model/document_layouts.h"
#include "sim/response_codes.h"
#include "sim/wire/item_writer.h"

namespace korvex::sim::handlers {
namespace {

inline constexpr std::uint8_t kPhaseReady = 1;     // waiting for registration
inline constexpr std::uint8_t kPhaseFiscal = 3;
inline constexpr std::uint8_t kPhaseArchive = 7;   // fiscal archive closed
// Drive lifetime in seconds: three 365-day years, 94,608,000, with no leap days. getFdState adds
// it to the registration date to give the expiry.
inline constexpr std::uint32_t kDriveLife = 3 * 365 * 24 * 3600;

// A closed archive wins over registration, so a registered register whose archive is closed
// reports phase 7, not 3.
std::uint8_t phaseOf(const FiscalSetup& fiscal)
{
    if (fiscal.archiveClosed)
        return kPhaseArchive;
    return fiscal.registered ? kPhaseFiscal : kPhaseReady;
}

}  // namespace

// Answers with the document's type and its short fixed record from documentRecord. A missing
// fd_doc_id is a bad parameter, and a number the drive does not hold is answered as no such
// document.
Reply getFd(Context& c, const Request& r)
{
    const std::optional<std::uint64_t> number = numberField(r.fields, tag::fd_doc_id);
    if (!number)
        return Reply::error(response::kBadParameter);
    const FiscalDocument* document = c.state.drive.find(std::uint32_t(*number));
    if (!document)
        return Reply::error(response::kNoFiscalDocument);
    ItemWriter items;
    items.u8(tag::fd_doc_type, document->type).bytes(tag::fd_doc_data, documentRecord(*document));
    return Reply::ok(items.data());
}

// A snapshot of the drive and the shift for the host. The flags item is always 0, and both format
// version items carry the same identity value.
Reply getFdState(Context& c, const Request&)
{
    const RegisterState& s = c.state;
    const Waiting waiting = s.drive.waiting();
    ItemWriter items;
    // The waiting count is clamped to the 16-bit item, so 70000 waiting documents report 65535.
    // The expiry stays 0 until a registration date exists; after that it is that date plus
    // kDriveLife.
    items.text(tag::fd_serial, s.fiscal.fdSerial)
        .u32(tag::fd_last_date, s.drive.lastDate())
        .u32(tag::fd_last_doc, s.drive.lastNumber())
        .u8(tag::fd_flags, 0)
        .u8(tag::fd_phase, phaseOf(s.fiscal))
        .u16(tag::shift_id, s.shift.number)
        .u16(tag::shift_doc_number, s.shift.receipts)
        .u8(tag::fd_shift_state, s.shift.open ? 1 : 0)
        .u16(tag::fd_waiting, std::min<std::uint32_t>(waiting.count, 0xFFFF))
        .u32(tag::fd_waiting_document, waiting.firstNumber)
        .u32(tag::fd_waiting_date, waiting.firstDate)
        .u32(tag::fd_expired, s.fiscal.registrationDate == 0 ? 0 : s.fiscal.registrationDate + kDriveLife)
        .u8(tag::fd_reg_left, s.fiscal.registrationsLeft)
        .u8(tag::fd_reg_count, s.fiscal.registrations)
        .u32(tag::fd_reg_document, s.fiscal.registrationDocument)
        .u32(tag::fd_reg_date, s.fiscal.registrationDate)
        .u8(tag::ffd_version, s.identity.ffdVersion)
        .u8(tag::kkt_ffd_version, s.identity.ffdVersion);
    return Reply::ok(items.data());
}

// Both the number and the tag are required. Tag 0 returns documentTlv, whose 4-byte header means
// it is never empty. Any other tag returns only the matching top-level items, so a tag the
// document lacks, or one found only inside a position block, gives kNoSuchTag.
Reply getFdTag(Context& c, const Request& r)
{
    const std::optional<std::uint64_t> number = numberField(r.fields, tag::fd_doc_id);
    const std::optional<std::uint64_t> fdTag = numberField(r.fields, tag::fd_tag);
    if (!number || !fdTag)
        return Reply::error(response::kBadParameter);
    const FiscalDocument* document = c.state.drive.find(std::uint32_t(*number));
    if (!document)
        return Reply::error(response::kNoFiscalDocument);
    // Tag 0 asks for the whole document; any other tag for its items.
    const QByteArray bytes = *fdTag == 0 ? documentTlv(*document, c.state.fiscal.fdSerial)
                                         : documentItems(*document, c.state.fiscal.fdSerial, std::uint16_t(*fdTag));
    if (bytes.isEmpty())
        return Reply::error(response::kNoSuchTag);
    return Reply::ok(ItemWriter().bytes(tag::fd_doc_data, bytes).data());
}

}  // namespace korvex::sim::handlers
