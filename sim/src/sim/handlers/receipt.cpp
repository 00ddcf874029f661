// The document cycle: open, add items, then close with payments or cancel.
#include "sim/handlers/common.h"
#include "sim/handlers/fields.h"
#include "sim/handlers/handlers.h"
#include "tlv/tags.h"
#include "sim/response_codes.h"

namespace korvex::sim::handlers {
namespace {

// Limits on the raw request bytes of an item's name and marking stamp, checked before any text
// conversion.
inline constexpr int kMaxNameBytes = 128;
inline constexpr int kMaxMarkBytes = 256;

// Units of measure by their code in the fiscal data format.
std::string unitName(std::uint64_t code)
{
    // Codes not listed give an empty name, which leaves the unit out of the stored document. A
    // missing unit_id is code 0.
    switch (code) {
    case 0: return "шт";
    case 10: return "г";
    case 11: return "кг";
    case 22: return "м";
    case 41: return "л";
    default: return {};
    }
}

// Nothing when an amount is beyond any document's total, so that sums cannot overflow.
std::optional<Payments> paymentsOf(const TLVParser& fields)
{
    // Payment kinds left out of the request count as 0.
    Payments p;
    p.cash = numberOr(fields, tag::cash, 0);
    p.credit = numberOr(fields, tag::credit, 0);
    p.postpay = numberOr(fields, tag::postpay, 0);
    p.prepay = numberOr(fields, tag::prepay, 0);
    p.otherpay = numberOr(fields, tag::otherpay, 0);
    for (const std::uint64_t amount : {p.cash, p.credit, p.postpay, p.prepay, p.otherpay})
        if (amount > kMaxPayment)
            return std::nullopt;
    return p;
}

// The operator, who may also be named by the taxpayer number alone.
std::string documentOperator(const TLVParser& fields)
{
    const std::string name = operatorOf(fields);
    const std::string inn = rawText(fields, tag::user_inn);
    // When both are empty the operator is empty, which openDoc refuses.
    return name.empty() && !inn.empty() ? "ИНН " + inn : name;
}

}  // namespace

Reply openDoc(Context& c, const Request& r)
{
    // Refusals come in this order: fiscal work refused, shift closed, a document already open, a
    // missing kind or operator, then an unknown kind.
    if (const std::uint16_t refusal = fiscalWorkRefusal(c.state))
        return Reply::error(refusal);
    if (!c.state.shift.open)
        return Reply::error(response::kShiftClosed);
    if (c.state.receipt)
        return Reply::error(response::kDocumentOpen);
    const std::optional<std::uint64_t> docKind = numberField(r.fields, tag::doc_kind);
    const std::string operatorName = documentOperator(r.fields);
    if (!docKind || operatorName.empty())
        return Reply::error(response::kBadParameter);
    const std::optional<DocumentKind> kind = documentKind(std::uint16_t(*docKind));
    if (!kind)
        return Reply::error(response::kUnknownDocKind);

    Receipt receipt;
    receipt.kind = *kind;
    receipt.operatorName = operatorName;
    receipt.clientInn = rawText(r.fields, tag::client_inn);
    receipt.clientName = text1251(r.fields, tag::client_name);
    // Without a taxcode, the document uses the registered taxation.
    receipt.taxcode = std::uint8_t(numberOr(r.fields, tag::taxcode, c.state.fiscal.taxcode));
    c.state.receipt = std::move(receipt);
    return Reply::ok();
}

Reply addItem(Context& c, const Request& r)
{
    if (!c.state.receipt)
        return Reply::error(response::kNoDocument);
    Receipt& receipt = *c.state.receipt;
    if (receipt.positions.size() >= kMaxPositions)
        return Reply::error(response::kDocumentFull);
    const TLVParser& f = r.fields;
    const std::optional<std::uint64_t> price = numberField(f, tag::price);
    const std::optional<std::uint64_t> quantity = numberField(f, tag::quant);
    const QByteArray name = f.value(tag::name);
    const std::uint64_t taxId = numberOr(f, tag::tax_id, 0);
    const std::uint64_t deptId = numberOr(f, tag::dept_id, 0);
    // Tax id 0 is allowed only with a department, and any nonzero id must be 1 to 6. A missing
    // price, a missing or zero quantity, or an empty or over-long name is also a bad parameter.
    const bool taxKnown = taxId >= 1 && taxId <= 6;
    if (!price || !quantity || *quantity == 0 || name.isEmpty() || name.size() > kMaxNameBytes
        || (taxId == 0 && deptId == 0) || (taxId != 0 && !taxKnown) || f.value(tag::mark_stamp).size() > kMaxMarkBytes)
        return Reply::error(response::kBadParameter);
    // positionSum gives nothing for inputs it rejects, which is also answered as a bad parameter.
    const std::optional<std::uint64_t> sum = positionSum(*price, *quantity, numberOr(f, tag::item_disc_abs, 0));
    if (!sum)
        return Reply::error(response::kBadParameter);

    Position p;
    p.name = text1251(f, tag::name);
    p.price = *price;
    p.quantity = *quantity;
    p.discount = numberOr(f, tag::item_disc_abs, 0);
    p.sum = *sum;
    p.taxId = std::uint8_t(taxKnown ? taxId : 3);  // a department's goods carry 20% VAT
    // Unless sent, the tax value is worked out from the sum and the tax id finally chosen.
    p.taxValue = numberOr(f, tag::tax_value, taxIn(p.sum, p.taxId));
    p.paymentMethod = std::uint8_t(numberOr(f, tag::payment_method, 0));
    p.itemAttr = std::uint8_t(numberOr(f, tag::item_attr, 0));
    p.markStamp = rawText(f, tag::mark_stamp);
    p.unit = unitName(numberOr(f, tag::unit_id, 0));
    receipt.positions.push_back(std::move(p));
    return Reply::ok();
}

Reply cancelDoc(Context& c, const Request&)
{
    if (!c.state.receipt)
        return Reply::error(response::kNoDocument);
    // Cancelling only drops the draft. Nothing is written to the drive and no counter or cash
    // amount changes.
    c.state.receipt.reset();
    return Reply::ok();
}

Reply closeDoc(Context& c, const Request& r)
{
    if (!c.state.receipt)
        return Reply::error(response::kNoDocument);
    const Receipt& receipt = *c.state.receipt;
    if (receipt.positions.empty())
        return Reply::error(response::kNoItems);
    const std::optional<Payments> payments = paymentsOf(r.fields);
    if (!payments)
        return Reply::error(response::kBadParameter);
    const Payments& paid = *payments;
    const std::uint64_t total = receipt.total();
    // Worked example: total 500, credit 200 and cash 400 pass both checks, since 200 is not above
    // 500 and 600 is not below 500. Stored cash becomes 300, and the 100 of change is not
    // recorded.
    if (paid.nonCash() > total)
        return Reply::error(response::kPaymentTooLarge);
    if (paid.cash + paid.nonCash() < total)
        return Reply::error(response::kPaymentShort);
    const std::uint64_t cash = total - paid.nonCash();  // the change stays in the drawer
    Shift& shift = c.state.shift;
    // A kind that takes cash out of the drawer needs at least that much there; cash-in kinds add
    // to it.
    if (!receipt.kind.cashIn && cash > shift.cash)
        return Reply::error(response::kNotEnoughCash);

    shift.cash = receipt.kind.cashIn ? shift.cash + cash : shift.cash - cash;
    ++shift.receipts;
    // Each kind counts into its own counter slot. numberInShift below is the shift's receipt count
    // after this increment, so the first receipt of a shift is 1.
    Counter& counter = shift.counters[receipt.kind.counter];
    ++counter.count;
    counter.total += total;

    FiscalDocument document;
    document.type = receipt.kind.type;
    document.shift = shift.number;
    document.numberInShift = shift.receipts;
    document.operation = receipt.kind.operation;
    document.operatorName = receipt.operatorName;
    document.total = total;
    document.cash = cash;
    document.credit = paid.credit;
    document.postpay = paid.postpay;
    document.prepay = paid.prepay;
    document.otherpay = paid.otherpay;
    document.taxcode = receipt.taxcode;
    document.clientInn = receipt.clientInn;
    document.clientName = receipt.clientName;
    document.positions = receipt.positions;
    // The draft is reset only after every field has been copied, because `receipt` refers into it.
    c.state.receipt.reset();
    writeDocument(c, std::move(document));
    return Reply::ok();
}

}  // namespace korvex::sim::handlers
