/*
 * Settles a closing whose task the register has forgotten by comparing the drive's last document
 * number, taken before the closing, with the number it holds now. Both drive reads go through
 * ObservedSteps, so the observer sees them and may stop them. Only when exactly one document was
 * added is that document read and compared with the receipt's kind, operation, total and time.
 * Every answer carries the evidence gathered up to the point where it was decided.
 */
#include "receipt/drive_proof.h"

#include <ctime>

#include "commands/fiscal/command_get_fd.h"
#include "commands/fiscal/command_get_fd_state.h"
#include "receipt/receipt_total.h"

namespace korvex::receipt {

namespace {

constexpr unsigned kReceiptType = 3;  // a receipt in the fiscal drive's numbering
// The drive keeps whole minutes of the register's clock; the register's and the host's clocks
// may stand this far apart.
constexpr std::int64_t kClockSlack = 120;

DriveProof unknown(Json evidence, std::string why)
{
    return {DriveProof::Verdict::Unknown, Json(), std::move(evidence), std::move(why)};
}

}  // namespace

DriveProof proveFromDrive(ObservedSteps& steps, const ReceiptSteps& receipt, std::optional<quint32> lastBefore,
                          std::int64_t sentAt)
{
    // Null when receiptTotal gives no total; `matches` then stays false, so such a receipt can
    // never be proved fiscalised.
    const std::optional<std::uint64_t> total = receiptTotal(receipt.items);
    // checkReceipt always puts doc_kind into openDoc (1 unless the document gives one), so the
    // default here only covers an openDoc built some other way.
    const unsigned operation = receipt.openDoc.value("doc_kind", 1u);
    Json evidence = {{"last_document_before", lastBefore ? Json(*lastBefore) : Json()},
                     {"expected", {{"total", total ? Json(*total) : Json()}, {"operation", operation}, {"sent_at", sentAt}}}};
    if (!lastBefore)
        return unknown(evidence, "the fiscal drive's last document before the closing was not recorded");

    CommandGetFdState state(steps.connection.host, steps.connection.port, steps.connection.serial);
    const StepOutcome drive = steps.send(KORVEX3_STEP_READ_DRIVE, 0, state, nullptr, false);
    if (drive.stopped)
        return {DriveProof::Verdict::Stopped, Json(), evidence, {}};
    if (!drive.accepted() || !drive.data.is_object() || !drive.data.contains("fd_last_doc"))
        return unknown(evidence, "the fiscal drive's state could not be read");
    const quint32 last = drive.data.value("fd_last_doc", 0u);
    evidence["last_document_now"] = last;
    // Example with lastBefore 41: a drive at 41 made nothing, 42 is read and compared, and any
    // other number (43 or more, or below 41) cannot tell which document is the receipt.
    if (last == *lastBefore)
        return {DriveProof::Verdict::NotFiscalised, Json(), evidence, "the fiscal drive holds no document after the closing went out"};
    if (last != *lastBefore + 1)
        return unknown(evidence, "the fiscal drive holds several documents made after the closing went out");

    CommandGetFd read(steps.connection.host, steps.connection.port, steps.connection.serial);
    const Json which = {{"fd_doc_id", last}};
    const StepOutcome fd = steps.send(KORVEX3_STEP_READ_DOCUMENT, 0, read, &which, false);
    if (fd.stopped)
        return {DriveProof::Verdict::Stopped, Json(), evidence, {}};
    if (!fd.accepted() || !fd.data.is_object())
        return unknown(evidence, "the fiscal drive's new document could not be read");
    evidence["document"] = fd.data;
    const std::int64_t date = fd.data.value("fd_date", std::int64_t(0));
    // The lower bound cuts sentAt down to its minute, because the drive keeps whole minutes:
    // sentAt 1000 gives 1000 - 40 = 960, less 120 slack, so dates from 840 up to the host's clock
    // now plus 120 pass.
    const bool matches = fd.data.value("fd_doc_type", 0u) == kReceiptType &&
                         fd.data.value("operation", 0u) == operation && total &&
                         fd.data.value("summa", std::uint64_t(0)) == *total &&
                         date >= sentAt - sentAt % 60 - kClockSlack && date <= std::time(nullptr) + kClockSlack;
    if (!matches)
        return unknown(evidence, "the fiscal drive's new document differs from the receipt in kind, total or time");
    return {DriveProof::Verdict::Fiscalised, fd.data, evidence, {}};
}

}  // namespace korvex::receipt
