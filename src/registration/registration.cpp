#include "registration/registration.h"

#include <vector>

#include "base/log.h"
#include "commands/device/task_follow.h"
#include "commands/request_builder.h"
#include "link/call_bounds.h"
#include "link/record_call.h"
#include "registration/command_add_reg_item.h"
#include "registration/command_begin_registration.h"
#include "registration/command_registration.h"
#include "registration/registration_items.h"

namespace {

int stepFailed(CmdReg& reg, int result)
{
    reg.resultText = nullptr;
    return result;
}

// True when prepare() builds a whole request of type C from `input`; nothing is connected.
template <typename C>
bool builds(const QByteArray& input)
{
    C command(QString(), 0, QString());
    command.taskId = 1;  // the steps carry a task item
    command.input = input;
    return command.prepare() == korvex3::kOk && !command.request.isEmpty();
}

// Input the steps would refuse (a bad taxpayer number, an attribute too long for its item) is
// found before the opening step, so that it never leaves a registration open on the register.
bool buildsEveryStep(const QByteArray& text, const std::vector<std::string>& items)
{
    for (const std::string& item : items)
        if (!builds<CommandAddRegItem>(QByteArray::fromStdString(item)))
            return false;
    return builds<CommandRegistration>(text);
}

// The step procedure shared by the opening and the item steps.
int runStep(CmdReg& reg, Command& step, const QByteArray& input)
{
    using Clock = std::chrono::steady_clock;
    ConnectionInfo& connection = *reg.connection;
    reg.completed = false;
    const Clock::time_point deadline = reg.deadline.value_or(Clock::now() + reg.waitLimit);
    if (Clock::now() >= deadline)
        return stepFailed(reg, korvex3::kNoReply);
    const quint32 task = connection.takeTaskId();
    int result = step.run(CmdReg::kStepTimeoutMs, task, input);
    if (result != korvex3::kOk)
        return stepFailed(reg, result);
    KORVEX_LOG("step: {}", step.output.toStdString());
    if (!korvex::verdictOf(step).accepted()) {
        reg.resultText = connection.addString(step.output);
        return korvex3::kOk;
    }

    const korvex::FollowEnd end =
        korvex::followTask(connection, reg.port, CmdReg::kStepTimeoutMs, task, {deadline, CmdReg::kPollInterval});
    if (end.result != korvex3::kOk)
        return stepFailed(reg, end.result);
    if (end.verdict.running())
        return stepFailed(reg, korvex3::kNoReply);
    reg.completed = end.verdict.accepted();
    if (!reg.completed)
        reg.resultText = connection.addString(end.envelope);
    return korvex3::kOk;
}

// A step command of type C on the connection of `reg`.
template <typename C>
int runStep(CmdReg& reg, const QByteArray& input)
{
    if (!reg.connection)
        return stepFailed(reg, korvex3::kNoHandle);
    C step(reg.connection->host, reg.port, reg.connection->serial);
    return runStep(reg, step, input);
}

}  // namespace

int beginRegistration(CmdReg& reg) { return runStep<CommandBeginRegistration>(reg, {}); }

int addRegistrationItem(CmdReg& reg) { return runStep<CommandAddRegItem>(reg, QByteArray::fromStdString(reg.itemJson)); }

int registration(ConnectionInfo* connection, quint16 port, quint16 timeout, quint32& taskId, const char* json,
                 const char*& out)
{
    return registration(connection, port, timeout, taskId, json, out, korvex::bounds::kRegistrationLimit);
}

int registration(ConnectionInfo* connection, quint16 port, quint16 timeout, quint32& taskId, const char* json,
                 const char*& out, std::chrono::milliseconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    const QByteArray text(json ? json : "");
    const Json input = korvex::parseInput(text);
    KORVEX_LOG("{}", text.toStdString());
    if (!connection)
        return korvex3::kNoHandle;
    if (input.is_null() || input.is_discarded())
        return korvex3::kInvalidFields;
    const std::vector<std::string> items = registrationItems(input);
    if (!buildsEveryStep(text, items)) {
        // The completing step's own answer to refused fields: no text, no task sent.
        out = nullptr;
        taskId = 0;
        return korvex3::kInvalidFields;
    }

    CmdReg reg;
    reg.connection = connection;
    reg.port = port;
    reg.deadline = start + limit;
    int result = beginRegistration(reg);
    for (const std::string& item : items) {
        if (result != korvex3::kOk || !reg.completed)
            break;
        reg.itemJson = item;
        result = addRegistrationItem(reg);
    }
    if (result != korvex3::kOk || !reg.completed) {
        out = result == korvex3::kOk ? reg.resultText : nullptr;
        return result;
    }
    if (std::chrono::steady_clock::now() >= *reg.deadline) {
        out = nullptr;
        return korvex3::kNoReply;
    }

    CommandRegistration complete(connection->host, port, connection->serial);
    return korvex::runOnRecord(*connection, complete,
                               {timeout, json, korvex::Task::Counter, 0, &taskId, &out, korvex::Out::OnSuccess});
}
