// Registration: 215 opens it, each 216 adds one long attribute, 217 completes it with the short
// ones and writes the registration report. Each step is a task of its own connection, so the
// draft lives in the register, not in the connection.
#include "sim/handlers/common.h"
#include "sim/handlers/fields.h"
#include "sim/handlers/handlers.h"
#include "tlv/tags.h"
#include "sim/response_codes.h"

namespace korvex::sim::handlers {
namespace {

// The tags addRegItem accepts, tried in this order. Only the first non-empty one in a request is
// kept.
inline constexpr std::uint16_t kLongAttributes[] = {tag::company_name, tag::sale_address, tag::sale_location,
                                                    tag::ofd_name, tag::fns_site};

// Checked in this order; callers refuse on any nonzero value.
std::uint16_t registrationRefusal(const RegisterState& state)
{
    if (state.fiscal.archiveClosed)
        return response::kArchiveClosed;
    if (state.shift.open)
        return response::kShiftOpen;
    if (state.fiscal.registrationsLeft == 0)
        return response::kNoRegistrationsLeft;
    return response::kOk;
}

// Any tag not matched falls to fnsSite. Its keys come from the draft, which addRegItem fills only
// with kLongAttributes tags.
std::string* longAttribute(FiscalSetup& fiscal, std::uint16_t tagNumber)
{
    switch (tagNumber) {
    case tag::company_name: return &fiscal.companyName;
    case tag::sale_address: return &fiscal.saleAddress;
    case tag::sale_location: return &fiscal.saleLocation;
    case tag::ofd_name: return &fiscal.ofdName;
    default: return &fiscal.fnsSite;
    }
}

// An absent tag leaves the stored value as it was, so a re-registration keeps whatever it does not
// resend.
void takeText(const TLVParser& fields, std::uint16_t tagNumber, std::string& target)
{
    if (has(fields, tagNumber))
        target = rawText(fields, tagNumber);
}

void takeNumber(const TLVParser& fields, std::uint16_t tagNumber, std::uint8_t& target)
{
    if (has(fields, tagNumber))
        target = std::uint8_t(numberOr(fields, tagNumber, 0));
}

}  // namespace

Reply beginRegistration(Context& c, const Request&)
{
    if (const std::uint16_t refusal = registrationRefusal(c.state))
        return Reply::error(refusal);
    // A new begin discards any earlier draft together with its long attributes.
    c.state.registration = RegistrationDraft{};
    return Reply::ok();
}

Reply addRegItem(Context& c, const Request& r)
{
    if (!c.state.registration)
        return Reply::error(response::kNoRegistration);
    for (const std::uint16_t tagNumber : kLongAttributes) {
        if (has(r.fields, tagNumber) && !r.fields.value(tagNumber).isEmpty()) {
            // Sending the same attribute again replaces its text.
            c.state.registration->texts[tagNumber] = text1251(r.fields, tagNumber);
            return Reply::ok();
        }
    }
    return Reply::error(response::kBadParameter);
}

Reply completeRegistration(Context& c, const Request& r)
{
    if (!c.state.registration)
        return Reply::error(response::kNoRegistration);
    // Checked again because the shift or archive may have changed since the draft was opened.
    if (const std::uint16_t refusal = registrationRefusal(c.state))
        return Reply::error(refusal);
    const TLVParser& f = r.fields;
    FiscalSetup& fiscal = c.state.fiscal;
    if (has(f, tag::fd_serial) && rawText(f, tag::fd_serial) != fiscal.fdSerial)
        return Reply::error(response::kFdSerialMismatch);
    const bool first = !fiscal.registered;
    // A first registration names the register, the user and the taxation; a later one its reason.
    if (first ? !has(f, tag::regnum) || !has(f, tag::company_inn) || !has(f, tag::taxcode) : !has(f, tag::reg_reason))
        return Reply::error(response::kBadParameter);

    takeText(f, tag::regnum, fiscal.regnum);
    takeText(f, tag::company_inn, fiscal.companyInn);
    takeText(f, tag::ofd_inn, fiscal.ofdInn);
    takeNumber(f, tag::taxcode, fiscal.taxcode);
    takeNumber(f, tag::fd_mode, fiscal.fdMode);
    takeNumber(f, tag::fd_ext_mode, fiscal.fdExtMode);
    takeNumber(f, tag::agents, fiscal.agents);
    if (has(f, tag::automat_number))
        fiscal.automatNumber = text1251(f, tag::automat_number);
    if (has(f, tag::sender_email))
        fiscal.senderEmail = text1251(f, tag::sender_email);
    for (const auto& [tagNumber, text] : c.state.registration->texts)
        *longAttribute(fiscal, tagNumber) = text;
    // The long attributes have been copied into the setup by this point, so dropping the draft
    // loses nothing.
    c.state.registration.reset();

    FiscalDocument report;
    report.type = first ? doc_type::kRegistration : doc_type::kReregistration;
    report.regnum = fiscal.regnum;
    report.taxcode = fiscal.taxcode;
    report.mode = fiscal.fdMode;
    report.reason = std::uint8_t(numberOr(f, tag::reg_reason, 0));
    // The registration document number and date are taken from the document as written. getFdState
    // adds kDriveLife to that date to give the expiry.
    const FiscalDocument& written = writeDocument(c, std::move(report));
    fiscal.registered = true;
    // registrationRefusal has just required at least one registration left, so this decrement does
    // not go below zero.
    --fiscal.registrationsLeft;
    ++fiscal.registrations;
    fiscal.registrationDocument = written.number;
    fiscal.registrationDate = written.date;
    return Reply::ok();
}

}  // namespace korvex::sim::handlers
