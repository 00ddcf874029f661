#pragma once
// The receipt engine: the one implementation of a whole receipt for C, C++, Python, the tool
// and the service. It alone decides the rules of the cycle:
// - a refused or failed step cancels the document (an opening only when its reply went astray);
// - a closing that went out is never sent again: its task is followed with the status query;
// - when the register no longer knows that task (it restarted), the fiscal drive decides
//   (receipt/drive_proof.h), and what it cannot prove stays "unknown", never a guess;
// - an opening or a cancel refused for want of the emulation mode enters it and goes again.
// Every exchange goes through the observer first (receipt/observed_steps.h).
//
// The outcome, a JSON object:
//   {"outcome":"fiscalised","task_id":n,"fd_number":n,"fd_date":n,"fd_sign":n,"proved_from_drive":b,
//    "status":{...}}                      "status": the status query's final data, when it told
//   {"outcome":"failed","step":"add-item","index":1,"result":r,"response":n,"extended":n,
//    "words":"...","cancelled":b}                      nothing fiscalised; sell again
//   {"outcome":"unknown","task_id":n,"why":"...","evidence":{...}}   do not sell again: settle later
//                                         ("result" when the queries failed, "response" and
//                                          "extended" when still running, "evidence" from the drive)
//   {"outcome":"stopped","step":"...","index":i,"task_id":n,"document_may_be_open":b}
//                                                       the observer stopped it before that step

#include <chrono>
#include <optional>
#include <string>

#include "receipt/observed_steps.h"
#include "receipt/receipt_document.h"

namespace korvex::receipt {

// What a caller journaled about a receipt left in flight.
struct InFlight {
    std::string step;                   // the last step told before it went out: "open-doc", ...
    quint32 task = 0;                   // the closing's task id ("close-doc")
    std::optional<quint32> lastDocument;  // the drive's last document before the closing
    std::int64_t sentAt = 0;            // when the closing went out, seconds since 1970
};

class ReceiptEngine {
public:
    ReceiptEngine(ConnectionInfo& connection, quint16 timeout, std::chrono::milliseconds deadline,
                  const korvex3_receipt_observer* observer);

    Json run(const ReceiptSteps& receipt);
    // A document left open is cancelled; a closing is resolved as run() resolves it.
    Json settle(const ReceiptSteps& receipt, const InFlight& journal);

private:
    StepOutcome sendInMode(int step, Command& command, const Json* input);
    bool cancelDocument();
    Json failed(const char* step, int index, const StepOutcome& outcome, bool cancel);
    Json stopped(const char* step, int index, quint32 task, bool mayBeOpen) const;
    Json resolveClosing(const ReceiptSteps& receipt, quint32 task, std::optional<quint32> lastBefore,
                        std::int64_t sentAt);

    ObservedSteps steps_;
    std::chrono::milliseconds deadline_;
};

}  // namespace korvex::receipt
