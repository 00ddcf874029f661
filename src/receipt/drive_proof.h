#pragma once
// What became of a closing whose task the register no longer knows (it restarted), proved from
// the fiscal drive: the drive's last document number, recorded before the closing went out,
// against the drive now. One new receipt after it with this receipt's kind, total and time:
// fiscalised. No new document: not fiscalised. Anything else is not proof either way.

#include <cstdint>
#include <optional>
#include <string>

#include "receipt/observed_steps.h"
#include "receipt/receipt_document.h"

namespace korvex::receipt {

struct DriveProof {
    enum class Verdict { Fiscalised, NotFiscalised, Unknown, Stopped };
    Verdict verdict = Verdict::Unknown;
    Json document;      // Fiscalised: the document as read (fd_number, fd_date, fd_sign, summa)
    Json evidence;      // what was compared
    std::string why;    // in words, for NotFiscalised and Unknown
};

// `lastBefore`: the drive's last document number before the closing; `sentAt`: the host's
// clock (seconds since 1970) when it went out.
DriveProof proveFromDrive(ObservedSteps& steps, const ReceiptSteps& receipt, std::optional<quint32> lastBefore,
                          std::int64_t sentAt);

}  // namespace korvex::receipt
