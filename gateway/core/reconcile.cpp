/*
 * Compares each configured register's fiscal drive with the journal and prints the outcome for an
 * operator. reconcile takes the data folder's lock and opens the journal before any register is
 * read. It then hands each register to reconcileRegister, which opens its own link with a local
 * Metrics and asks unknownSales for documents the journal does not know. It prints them and, with
 * accept set, records them as known.
 */
#include "reconcile.h"

#include <ctime>

#include "journal_check.h"
#include "single_owner.h"

namespace korvex3d {

namespace {

// "2026-12-13 10:00 UTC" for seconds since 1970; the value as it is otherwise.
std::string dateText(const nlohmann::json& seconds)
{
    // Only an unsigned number is read as seconds. Null prints as unreadable, and any other value,
    // such as a string or a negative number, prints as its JSON text.
    if (!seconds.is_number_unsigned())
        return seconds.is_null() ? "unreadable" : seconds.dump();
    const std::time_t time = std::time_t(seconds.get<std::uint64_t>());
    std::tm utc{};
    char text[32];
    // gmtime_r fails on a time it cannot convert, and strftime returns 0 when the text does not
    // fit the 32 bytes; either way the raw number is printed.
    if (!gmtime_r(&time, &utc) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc) == 0)
        return seconds.dump();
    return text;
}

// One register: true when the journal knows every receipt it holds, or they were accepted.
bool reconcileRegister(const RegisterAddress& address, const Settings& settings, Journal& journal, std::ostream& out)
{
    Metrics metrics;
    // The empty TraceSettings has no folder, so startTrace writes no protocol trace while
    // reconciling.
    RegisterLink link(address.id, address.address, settings.timeout, {}, journal, metrics);
    const UnknownSales unknown = unknownSales(link, journal);
    if (!unknown.error.empty()) {
        out << address.id << ": " << unknown.error << " (" << address.address << ")\n";
        return false;
    }
    if (!unknown.behind()) {
        out << address.id << ": the journal knows every receipt on the fiscal drive (last document "
            << unknown.last << ")\n";
        return true;
    }
    out << address.id << ": receipts on the fiscal drive that the journal does not know (last document "
        << unknown.last << "):\n";
    if (unknown.more)
        out << "  more documents than were read; the newest are:\n";
    for (const auto& receipt : unknown.receipts)
        out << "  document " << receipt["number"].dump() << ", " << dateText(receipt["date"]) << ", sum "
            << (receipt["sum"].is_null() ? std::string("unreadable") : receipt["sum"].dump()) << "\n";
    // Without accept, the unknown receipts stay unknown and the register counts as unsettled,
    // giving exit status 1.
    if (!settings.accept)
        return false;
    journal.acceptDocuments(address.id, unknown.last);
    out << address.id << ": documents up to " << unknown.last << " accepted as known; its receipts run again\n";
    return true;
}

}  // namespace

int reconcile(const Settings& settings, std::ostream& out)
{
    // A running korvex3d on the same folder would change the journal and the registers meanwhile.
    const std::string folder = dataFolder(settings);
    FolderLock lock;
    Journal journal;
    std::string error;
    // The lock comes before the journal; if either fails, error holds the reason and no register
    // is read.
    if (!lock.take(folder, error) || !journal.open(folder + "/journal.sqlite3", error)) {
        out << "korvex3d: " << error << "\n";
        return 1;
    }
    bool settled = true;
    // The call stands before && so that every register is reconciled and printed, even after an
    // earlier one has failed.
    for (const RegisterAddress& address : settings.registers)
        settled = reconcileRegister(address, settings, journal, out) && settled;
    return settled ? 0 : 1;
}

}  // namespace korvex3d
