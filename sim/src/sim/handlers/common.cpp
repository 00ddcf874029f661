/*
 * Helpers shared by the handlers. The refusal checks return the first reason fiscal work cannot go
 * on, or kOk. operatorOf derives a cashier's name from request fields. writeDocument stamps a
 * document with the company's name and taxpayer number, stores it in the fiscal drive, and records
 * its number in the context.
 */
#include "sim/handlers/common.h"

#include "sim/handlers/fields.h"
#include "tlv/tags.h"
#include "sim/response_codes.h"

namespace korvex::sim {

std::uint16_t fiscalWorkRefusal(const RegisterState& state)
{
    if (state.fiscal.archiveClosed)
        return response::kArchiveClosed;
    if (!state.fiscal.registered)
        return response::kNotRegistered;
    return response::kOk;
}

std::uint16_t closedShiftWorkRefusal(const RegisterState& state)
{
    // The closed archive is reported before a missing registration, and both before an open shift.
    if (const std::uint16_t refusal = fiscalWorkRefusal(state))
        return refusal;
    return state.shift.open ? response::kShiftOpen : response::kOk;
}

std::string operatorOf(const TLVParser& fields)
{
    const std::string name = text1251(fields, tag::user_name);
    if (!name.empty())
        return name;
    const std::uint64_t id = numberOr(fields, tag::user_id, 0);
    // Without a name, user_id 5 gives "Кассир 5". A missing id, or an id of 0, gives an empty
    // name.
    return id == 0 ? std::string() : "Кассир " + std::to_string(id);
}

const FiscalDocument& writeDocument(Context& context, FiscalDocument document)
{
    RegisterState& state = context.state;
    document.companyName = state.fiscal.companyName;
    document.companyInn = state.fiscal.companyInn;
    const FiscalDocument& written = state.drive.write(std::move(document), registerTime(state), state.fiscal.fdSerial);
    // Keeps the new document's number in the context for the current request's handling.
    context.fdNumber = written.number;
    return written;
}

}  // namespace korvex::sim
