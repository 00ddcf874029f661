#pragma once
// The register's verdict on one exchange, read from the reply frame itself rather than from the
// envelope text written out of it.

#include <QtGlobal>

#include "korvex3/korvex3.h"

class Command;

namespace korvex {

struct Verdict {
    quint32 response = 0;
    quint32 extended = 0;

    bool accepted() const { return response == 0 && extended == 0; }
    bool running() const { return response == KORVEX3_RESPONSE_RUNNING && extended == KORVEX3_EXTENDED_RUNNING; }
};

// The codes of the last reply of `command`, run with result 0.
Verdict verdictOf(const Command& command);

}  // namespace korvex
