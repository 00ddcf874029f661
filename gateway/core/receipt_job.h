#pragma once
// One receipt carried from the journal to the register: the document opened, its items and
// texts, the closing, then the closing's task followed with the status query. A closing whose
// request went out is never sent again; when its reply is lost, or the service stopped before
// it came, the register is asked about its task.

#include <chrono>

#include "receipt_record.h"
#include "register_link.h"

namespace korvex3d {

struct FollowBounds {
    std::chrono::milliseconds within{30000};  // how long a closing's task is asked about at most
    int failuresInARow = 3;                   // failed status queries before giving up for now
};

class ReceiptJob {
public:
    ReceiptJob(RegisterLink& link, Journal& journal, const ReceiptRecord& record, const FollowBounds& bounds)
        : link_(link), journal_(journal), record_(record), bounds_(bounds)
    {
    }

    // From queued to a final state. False when the register could not tell how the closing
    // ended: the receipt stays closing-sent, to be settled later.
    bool run();
    // A receipt left running or closing-sent (after a restart, or an unresolved closing):
    // a document opened but not closed is cancelled and the receipt failed; a closing that went
    // out is resolved by its task. False when the register could not be asked.
    bool settle();

private:
    korvex3_calls::Outcome step(const char* state, const std::string& label, std::string_view name,
                              const nlohmann::json& json);
    bool follow(std::uint32_t task);
    // Cancels the open document: true when the register answered.
    bool cancel();
    bool fail(nlohmann::json error, bool cancelDocument);

    RegisterLink& link_;
    Journal& journal_;
    const ReceiptRecord& record_;
    const FollowBounds& bounds_;
};

// {"code", "message", "step", ...}: why a step did not do its part.
nlohmann::json stepError(const std::string& step, const korvex3_calls::Outcome& outcome);

}  // namespace korvex3d
