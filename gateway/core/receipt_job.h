#pragma once
// One receipt carried from the journal to the register by the library's receipt engine. The
// engine decides the cycle (a closing that went out is never sent again, only asked about); the
// job journals each step before it goes out through the engine's observer, and writes the
// outcome into the receipt's record.

#include <atomic>
#include <chrono>
#include <exception>
#include <optional>

#include "receipt_record.h"
#include "register_link.h"

namespace korvex3d {

class ReceiptJob {
public:
    // `stopping` set: no further step goes out, the receipt stays as it is until settled.
    ReceiptJob(RegisterLink& link, Journal& journal, const ReceiptRecord& record, std::chrono::milliseconds follow,
               const std::atomic<bool>& stopping)
        : link_(link), journal_(journal), record_(record), follow_(follow), stopping_(stopping)
    {
    }

    // From queued to a final state. False when the receipt could not be brought there (the
    // register did not tell how the closing ended, or the service is stopping): it stays, to be
    // settled later.
    bool run();
    // A receipt left running or closing-sent (after a restart, or an unresolved closing): a
    // document opened but not closed is cancelled and the receipt failed; a closing that went
    // out is resolved by its task, or proved from the fiscal drive. False as for run().
    bool settle();
    // Whether the engine had to enter the emulation mode again: the register restarted.
    bool enteredMode() const { return enteredMode_; }
    // The receipt as the journal holds it once fiscalised (read back as it was written);
    // empty otherwise.
    const std::optional<ReceiptRecord>& fiscalisedRecord() const { return fiscalised_; }

private:
    static int before(void* user, const korvex3_receipt_step* step);
    static void after(void* user, const korvex3_receipt_step* step);
    void journalStep(const korvex3_receipt_step& step);
    korvex3_receipt_observer observer();
    // Writes the engine's outcome into the record; false when the receipt is not final yet.
    bool conclude(const korvex3_calls::Outcome& outcome, bool settling);

    RegisterLink& link_;
    Journal& journal_;
    const ReceiptRecord& record_;
    std::chrono::milliseconds follow_;
    const std::atomic<bool>& stopping_;
    std::optional<std::uint32_t> lastDocument_;  // read from the drive before the closing
    bool closingTold_ = false;
    bool cancelTried_ = false;
    bool cancelAnswered_ = false;
    bool enteredMode_ = false;
    std::optional<ReceiptRecord> fiscalised_;
    std::exception_ptr journalFailure_;  // a journal write failed in the observer: rethrown after
};

// {"code", "message", "step", ...}: why a receipt failed, from the engine's "failed" or
// "unknown" outcome; `label` names the step as the journal does ("add-item #2").
nlohmann::json outcomeError(const nlohmann::json& outcome, const std::string& label);

}  // namespace korvex3d
