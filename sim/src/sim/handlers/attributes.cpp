// Attributes of the open document and the marking code check.
#include "sim/handlers/fields.h"
#include "sim/handlers/handlers.h"
#include "tlv/tags.h"
#include "sim/response_codes.h"

namespace korvex::sim::handlers {
namespace {

// A set-agent request whose agent value exceeds this is refused.
inline constexpr std::uint64_t kMaxAgent = 7;
// The industry identifier must lie between 1 and this value.
inline constexpr std::uint64_t kMaxFoiv = 72;

// The code's structure as the register can judge it offline: GS1 codes start with the
// application identifier 01 and a 14-digit GTIN.
MarkingResult checkMarking(const std::string& stamp, std::uint8_t plannedStatus)
{
    MarkingResult result;
    result.status = plannedStatus;
    // Only the length and the first two characters are checked. "01" followed by 14 more
    // characters passes, giving validation 15 and result code 1.
    const bool wellFormed = stamp.size() >= 16 && stamp.compare(0, 2, "01") == 0;
    result.validation = wellFormed ? 15 : 0;  // all four checks passed, or none
    result.resultCode = wellFormed ? 1 : 0;
    result.onlineType = 1;
    return result;
}

}  // namespace

Reply setAgent(Context& c, const Request& r)
{
    if (!c.state.receipt)
        return Reply::error(response::kNoDocument);
    // A request without the agent tag counts as 0 and is accepted.
    if (numberOr(r.fields, tag::agent, 0) > kMaxAgent)
        return Reply::error(response::kBadParameter);
    return Reply::ok();
}

Reply setClientInfo(Context& c, const Request& r)
{
    if (!c.state.receipt)
        return Reply::error(response::kNoDocument);
    // Each buyer field is replaced only when its tag is present, so an absent tag keeps the value
    // an earlier call set.
    if (has(r.fields, tag::client_inn))
        c.state.receipt->clientInn = rawText(r.fields, tag::client_inn);
    if (has(r.fields, tag::client_name))
        c.state.receipt->clientName = text1251(r.fields, tag::client_name);
    return Reply::ok();
}

Reply setIndustryProps(Context& c, const Request& r)
{
    if (!c.state.receipt)
        return Reply::error(response::kNoDocument);
    const std::uint64_t foiv = numberOr(r.fields, tag::foiv_ident, 0);
    // A missing identifier reads as 0 and is refused like one above 72.
    if (foiv == 0 || foiv > kMaxFoiv)
        return Reply::error(response::kBadParameter);
    return Reply::ok();
}

Reply queryMarking(Context& c, const Request& r)
{
    const std::string stamp = rawText(r.fields, tag::mark_stamp);
    const std::optional<std::uint64_t> status = numberField(r.fields, tag::mark_status);
    // Only the presence of the quantity is required. The status is narrowed to 8 bits below, so
    // 257 becomes 1.
    if (stamp.empty() || !status || !has(r.fields, tag::quant))
        return Reply::error(response::kBadParameter);
    // The result goes into the context rather than the receipt, so this works with no open
    // document.
    c.marking = checkMarking(stamp, std::uint8_t(*status));
    return Reply::ok();
}

}  // namespace korvex::sim::handlers
