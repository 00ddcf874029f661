#include "sim_start.h"

#include <algorithm>
#include <array>

#include "calls/call.h"
#include "calls/command_table.h"
#include "calls/verdict.h"

namespace korvex3_cli {

namespace {

struct Step {
    std::string_view command;
    const char* json;
};

// In order; a start runs the first n of them.
constexpr std::array<Step, 4> kSteps = {{
    {"enter", ""},
    {"open-shift", R"({"user_id": 1, "user_name": "Demo"})"},
    {"open-doc", R"({"doc_kind": 1, "user_id": 1})"},
    {"add-item", korvex3_calls::kExampleItem},
}};

struct Need {
    std::string_view command;
    SimStart start;
};

// Commands that do not work on a register ready to sell; every other starts there.
constexpr std::array<Need, 13> kNeeds = {{
    {"demo", SimStart::Fresh},               // the tour enters and opens the shift itself
    {"set-datetime", SimStart::Fresh},       // the clock cannot go back before a document
    {"open-shift", SimStart::ShiftClosed},
    {"close-archive", SimStart::ShiftClosed},
    {"register", SimStart::ShiftClosed},
    {"add-item", SimStart::DocumentOpen},
    {"cancel-doc", SimStart::DocumentOpen},
    {"set-agent", SimStart::DocumentOpen},
    {"set-client-info", SimStart::DocumentOpen},
    {"set-industry-props", SimStart::DocumentOpen},
    {"add-text", SimStart::DocumentOpen},
    {"add-footer", SimStart::DocumentOpen},
    {"close-doc", SimStart::DocumentWithItem},
}};

}  // namespace

SimStart simStartFor(std::string_view command)
{
    const auto need = std::find_if(kNeeds.begin(), kNeeds.end(), [&](const Need& n) { return n.command == command; });
    return need == kNeeds.end() ? SimStart::ReadyToSell : need->start;
}

std::optional<std::string> prepareSimulated(Console& console, int handle, korvex3_u16 timeout, SimStart start)
{
    // The simulated register finishes a task within moments: short pauses between the queries.
    constexpr korvex3_u32 kDeadlineMs = 5000;
    constexpr korvex3_u32 kPauseMs = 10;
    std::string done;
    for (int i = 0; i < int(start); ++i) {
        const Step& step = kSteps[std::size_t(i)];
        const korvex3_calls::Outcome outcome = korvex3_calls::call(*korvex3_calls::findSubcommand(step.command), handle, timeout, {step.json, 0});
        const auto verdict = korvex3_calls::verdictOf(outcome);
        const std::string name(step.command);
        if (!verdict || !verdict->accepted())
            return name + " failed with result " + std::to_string(outcome.code) +
                   (verdict ? ", response " + std::to_string(verdict->response) : std::string());
        // Followed to its end, so that a later `query` of it finds the task done.
        const char* last = nullptr;
        const bool followed =
            !outcome.taskId || korvex3_follow_task(handle, timeout, *outcome.taskId, kDeadlineMs, kPauseMs, last) == 0;
        const auto finished = outcome.taskId ? korvex3_calls::verdictOf(last) : verdict;
        if (!followed || !finished || !finished->accepted())
            return name + " (task id " + std::to_string(*outcome.taskId) + ") was not finished";
        done += (done.empty() ? "" : ", ") + name;
        if (outcome.taskId)
            done += " (task id " + std::to_string(*outcome.taskId) + ")";
    }
    if (!done.empty())
        console.err << "simulated register made ready first: " << done << '\n';
    return std::nullopt;
}

}  // namespace korvex3_cli
