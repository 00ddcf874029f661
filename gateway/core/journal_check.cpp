/*
 * Holds the register's fiscal drive against the journal. It reads the drive's last document
 * number, and when that is past the newest document the journal knows, it reads at most the last
 * 100 documents in between. It keeps those that are receipts or could not be read. UnknownSales
 * carries the findings, and problem words them for an operator.
 */
#include "journal_check.h"

namespace korvex3d {

namespace {

constexpr unsigned kReceiptDocument = 3;  // a receipt in the fiscal drive's numbering
// Documents read at most: a journal this far behind is behind whatever they hold.
constexpr std::uint32_t kMostRead = 100;

// Only a verdict with response 0 and an object as its data counts; anything else reads as no data.
std::optional<nlohmann::json> dataOf(const korvex3_calls::Outcome& outcome)
{
    const auto answer = korvex3_calls::verdictOf(outcome);
    if (!answer || answer->response != 0 || !answer->data.is_object())
        return std::nullopt;
    return answer->data;
}

}  // namespace

std::string UnknownSales::problem(const std::string& registerId) const
{
    if (!behind())
        return {};
    std::string numbers;
    for (const auto& receipt : receipts)
        numbers += (numbers.empty() ? "" : ", ") + receipt["number"].dump();
    return "register " + registerId + " holds receipts its journal does not know (" +
           (more ? "more than " + std::to_string(kMostRead) + " documents" : "documents " + numbers) +
           "): the journal was lost or rolled back, and keys posted again could be sold twice. Its receipts stop "
           "until an operator has compared those documents with the point of sale's and run korvex3d --reconcile "
           "--accept";
}

UnknownSales unknownSales(RegisterLink& link, Journal& journal)
{
    UnknownSales found;
    const auto state = dataOf(link.call(*korvex3_calls::findSubcommand("fdstate"), {}));
    if (!state || !state->contains("fd_last_doc")) {
        found.error = "the register's fiscal drive could not be read";
        return found;
    }
    found.last = state->value("fd_last_doc", 0u);
    const std::uint32_t known = journal.newestDocument(link.id()).value_or(0);
    // A drive no further than the journal: nothing unknown, so behind() is false.
    if (found.last <= known)
        return found;
    found.more = found.last - known > kMostRead;
    // Starts after the journal's newest document, but never more than kMostRead back from the
    // drive's last; min keeps the subtraction from wrapping below zero. E.g. last 250, known 120:
    // more is true and 151 to 250 are read; last 130, known 120: 121 to 130.
    for (std::uint32_t number = std::max(known, found.last - std::min(found.last, kMostRead)) + 1; number <= found.last;
         ++number) {
        korvex3_calls::Request request;
        request.json = nlohmann::json{{"fd_doc_id", number}}.dump();
        const auto document = dataOf(link.call(*korvex3_calls::findSubcommand("get-fd"), request));
        if (!document)  // unreadable: it may be a receipt
            found.receipts.push_back({{"number", number}, {"date", nullptr}, {"sum", nullptr}});
        else if (document->value("fd_doc_type", 0u) == kReceiptDocument)
            found.receipts.push_back({{"number", number},
                                      {"date", document->value("fd_date", nlohmann::json())},
                                      {"sum", document->value("summa", nlohmann::json())}});
    }
    return found;
}

}  // namespace korvex3d
