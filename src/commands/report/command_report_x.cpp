#include "commands/report/command_report_x.h"

#include "commands/builder_options.h"
#include "commands/operator_request.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kReportXCode = korvex::codeOf("CommandReportX");
constexpr const char* kBeginText = "report x begin";
}  // namespace

int CommandReportX::prepare()
{
    // An empty input is the plain report: nothing is parsed or checked.
    if (input.isEmpty())
        return korvex::RequestBuilder(*this, kBeginText, korvex::inputIgnored()).finish(kReportXCode);
    return korvex::prepareOperatorRequest(*this, kBeginText, kReportXCode, {});
}
