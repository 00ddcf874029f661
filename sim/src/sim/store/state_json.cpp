/*
 * Converts the kept state to and from JSON. keptState writes the snapshot and journalLine writes
 * one journal line. restoreKeptState reads format 1 with its documents inline, or format 2 through
 * the JournalReader callback. Restoring parses everything into locals before it assigns anything,
 * so a failure leaves the state as it was.
 */
#include "sim/store/state_json.h"

namespace korvex::sim {

// With the _WITH_DEFAULT variants, a field missing from the JSON keeps its default value instead
// of failing, so files with fewer fields still load.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Position, name, price, quantity, discount, sum, taxId, taxValue,
                                                paymentMethod, itemAttr, markStamp, unit)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FiscalDocument, number, type, date, sign, companyName, companyInn,
                                                operatorName, shift, numberInShift, operation, total, cash, credit,
                                                postpay, prepay, otherpay, clientInn, clientName, positions, regnum,
                                                taxcode, mode, reason, waitCount, firstWaitingDate)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FiscalSetup, registered, archiveClosed, fdSerial, regnum, fdMode,
                                                fdExtMode, taxcode, agents, companyName, companyInn, saleAddress,
                                                saleLocation, ofdName, ofdInn, fnsSite, senderEmail, automatNumber,
                                                registrationsLeft, registrations, registrationDocument,
                                                registrationDate)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Counter, count, total)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Shift, number, open, receipts, cash, counters, operatorName)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GoodsRecord, id, name, intcode, barcode, unit, itemAttr, itemAttrExt,
                                                price, excise, deptId)

namespace {

// 1: documents inline; 2: documents in the journal, the snapshot names their count.
inline constexpr int kFirstFormat = 1, kFormat = 2;

bool keptDocuments(const Json& document, int format, const JournalReader& journal,
                   std::vector<FiscalDocument>& documents, std::string& error)
{
    if (format == kFirstFormat) {
        // Format 1 holds the whole array under "documents"; if it is missing or has the wrong
        // type, at() or get() throws, and restoreKeptState catches that.
        documents = document.at("documents").get<std::vector<FiscalDocument>>();
        return true;
    }
    const Json& count = document.at("documents");
    // Format 2 holds a count there; a negative, fractional or non-numeric value is refused before
    // the journal is asked.
    if (!count.is_number_unsigned()) {
        error = "documents is not a count";
        return false;
    }
    return journal(count.get<std::size_t>(), documents, error);
}

}  // namespace

Json keptState(const RegisterState& state)
{
    Json goods = Json::array();
    // The goods map is written as a plain array of records; restoring keys them by id again.
    for (const auto& entry : state.goods.records)
        goods.push_back(entry.second);
    return Json{{"format", kFormat},
                {"serial", state.identity.serial},
                {"clockOffset", state.clockOffset},
                {"fiscal", state.fiscal},
                {"shift", state.shift},
                {"documents", state.drive.documents().size()},
                {"goods", goods}};
}

std::string journalLine(const FiscalDocument& document)
{
    // An indent of -1 keeps the document on one line, so one newline separates entries; invalid
    // UTF-8 is replaced instead of throwing.
    return Json(document).dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool journalDocument(const std::string& line, FiscalDocument& document)
{
    // Parsed without exceptions; a line that fails to parse, or parses to a number or an array, is
    // not a document.
    const Json parsed = Json::parse(line, nullptr, false);
    if (!parsed.is_object())
        return false;
    try {
        // A field of the wrong type throws here, which is reported as "not a document" instead of
        // escaping.
        document = parsed.get<FiscalDocument>();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

bool restoreKeptState(const Json& document, const JournalReader& journal, RegisterState& state, std::string& error)
{
    const Json* format = document.is_object() && document.contains("format") ? &document.at("format") : nullptr;
    // The format must be present and be exactly 1 or 2; any other value is refused, not guessed
    // at.
    if (!format || !format->is_number_integer() || (*format != kFirstFormat && *format != kFormat)) {
        error = "not a simulator state of format " + std::to_string(kFirstFormat) + " or " + std::to_string(kFormat);
        return false;
    }
    try {
        std::vector<FiscalDocument> documents;
        if (!keptDocuments(document, format->get<int>(), journal, documents, error))
            return false;
        // Documents are numbered 1, 2, ... in the order they were written; lookups rely on it.
        for (std::size_t i = 0; i < documents.size(); ++i) {
            // For example, documents numbered 1, 2, 4 fail at index 2, where 3 is expected.
            if (documents[i].number != i + 1) {
                error = "fiscal documents are not numbered 1, 2, ...";
                return false;
            }
        }
        GoodsDatabase goods;
        // If two records share an id, only the later one is kept.
        for (const GoodsRecord& record : document.at("goods").get<std::vector<GoodsRecord>>())
            goods.records[record.id] = record;
        FiscalSetup fiscal = document.at("fiscal").get<FiscalSetup>();
        Shift shift = document.at("shift").get<Shift>();
        // value() throws when the key is present with the wrong type, and the catch below turns
        // that into an error.
        const std::int64_t clockOffset = document.value("clockOffset", std::int64_t(0));
        // Files written before the serial was kept belong to the register with the default one.
        std::string serial = document.value("serial", Identity{}.serial);

        // Every read that can fail is done above; `state` is only changed from here on.
        state.fiscal = std::move(fiscal);
        state.shift = std::move(shift);
        state.drive.restore(std::move(documents));
        state.goods = std::move(goods);
        state.clockOffset = clockOffset;
        state.identity.serial = std::move(serial);
        return true;
    } catch (const Json::exception& failure) {
        error = std::string("malformed state: ") + failure.what();
        return false;
    }
}

}  // namespace korvex::sim
