#pragma once
// The receipt engine's one way to the register: every exchange of a receipt goes through here,
// so that the observer is told before it goes out (with the task id it will carry, and may stop
// it) and after, with its outcome.

#include <chrono>

#include "base/connection_info.h"
#include "korvex3/korvex3.h"
#include "link/command.h"
#include "link/verdict.h"

namespace korvex::receipt {

struct StepOutcome {
    bool stopped = false;      // the observer stopped the receipt: nothing was sent
    int result = korvex3::kOk;
    bool sent = false;         // the request went out in full
    quint32 task = 0;
    Verdict verdict;           // result 0
    Json data;                 // the envelope's data, null when none
    const char* text = nullptr;

    bool accepted() const { return !stopped && result == korvex3::kOk && verdict.accepted(); }
};

class ObservedSteps {
public:
    ObservedSteps(ConnectionInfo& connection, quint16 timeout, const korvex3_receipt_observer* observer);

    // Runs `command` as step `step` with `input` (null: none), under the connection's next task
    // id when `counted`, else without one.
    StepOutcome send(int step, int index, Command& command, const Json* input, bool counted);
    // Follows `task` with the status query until `deadline`.
    StepOutcome follow(quint32 task, std::chrono::milliseconds deadline);

    ConnectionInfo& connection;
    const quint16 timeout;
    bool stopped = false;  // once set, no step goes out

private:
    bool allowed(korvex3_receipt_step& step);
    void tell(korvex3_receipt_step& step, const StepOutcome& outcome);

    const korvex3_receipt_observer* observer_;
};

}  // namespace korvex::receipt
