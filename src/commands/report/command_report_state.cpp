/*
 * Builds the report-state request with the inputIgnored() options and no members, so no key can be
 * rejected before finish().
 */
#include "commands/report/command_report_state.h"

#include "commands/builder_options.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kReportStateCode = korvex::codeOf("CommandReportState");
}  // namespace

int CommandReportState::prepare()
{
    return korvex::RequestBuilder(*this, "report state begin", korvex::inputIgnored()).finish(kReportStateCode);
}
