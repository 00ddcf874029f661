// The help as a new user reads it: every example runs as written against the simulator, and
// the keys it calls required are exactly those the library refuses a request without.
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

namespace cli_tests {
namespace {

using ::testing::HasSubstr;

// The command names of `korvex3 --help`, library functions and tool commands alike.
std::vector<std::string> commandNames()
{
    std::istringstream help(runTool({"--help"}).out);
    std::vector<std::string> names;
    bool listing = false;
    for (std::string line; std::getline(help, line);) {
        if (line == "commands (exported function they call):")
            listing = true;
        else if (line.rfind("tool commands:", 0) == 0)
            break;
        else if (listing)
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

// The text after `label` on the line of `text` that starts with it (after indentation).
std::string lineAfter(const std::string& text, const std::string& label)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, label.size(), label) == 0)
            return line.substr(start + label.size());
    }
    return {};
}

// The arguments of a shell line made of words and at most one '...' word.
std::vector<std::string> shellWords(const std::string& line)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            ++at;
        } else if (line[at] == '\'') {
            const auto end = line.find('\'', at + 1);
            words.push_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            const auto end = line.find(' ', at);
            words.push_back(line.substr(at, end - at));
            at = end == std::string::npos ? line.size() : end;
        }
    }
    return words;
}

std::string helpOf(const std::string& command) { return runTool({"help", command}).out; }

// One loop over the commands rather than a test each: finding them runs the tool many times.
TEST(CliHelpOfEachCommand, ExampleRunsAsWrittenAgainstTheSimulator)
{
    for (const std::string& command : commandNames()) {
        const std::string example = lineAfter(helpOf(command), "korvex3 --sim ");
        ASSERT_FALSE(example.empty()) << helpOf(command);
        const ToolRun run = runTool(shellWords("--sim " + example));
        EXPECT_EQ(run.status, 0) << "korvex3 --sim " << example << '\n' << run.err;
    }
}

// A required group of alternatives shows all its keys in the refusal of an empty object.
TEST(CliHelpOfEachCommand, RequiredKeysAreWhatTheLibraryRefusesWithout)
{
    for (const std::string& command : commandNames()) {
        const std::string help = helpOf(command);
        if (help.find("JSON keys:") == std::string::npos)
            continue;
        SCOPED_TRACE(command);
        std::string required = lineAfter(help, "required (refused without): ");
        std::set<std::string> keys;
        for (char& c : required)
            c = (c == ',' || c == ';') ? ' ' : c;
        std::istringstream words(required);
        for (std::string word; words >> word;)
            if (word != "one" && word != "of")
                keys.insert(word);

        const ToolRun run = runTool({"--sim", "--compact", command, "{}"});
        if (keys.empty()) {
            EXPECT_NE(run.status, 18) << run.err;
            continue;
        }
        ASSERT_EQ(run.status, 18) << run.err;
        if (run.out.empty())
            continue;  // a refusal the library hands out without naming the keys
        std::set<std::string> refused;
        for (const auto& key : nlohmann::json::parse(run.out))
            refused.insert(key.get<std::string>());
        EXPECT_EQ(refused, keys);
    }
}

TEST(CliHelpReceipt, ExampleFileIsFiscalisedByTheSimulator)
{
    const std::string help = runTool({"help", "receipt"}).out;
    const std::vector<std::string> echo = shellWords(lineAfter(help, "echo "));
    ASSERT_EQ(echo.size(), 3u) << help;  // the text, '>', the file
    const std::string path = ::testing::TempDir() + echo[2];
    std::ofstream(path) << echo[0];
    const ToolRun run = runTool({"--sim", "receipt", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("\"fiscalised\": true"));
}

TEST(CliHelp, StatesTheUnitsOfMoneyAndQuantity)
{
    EXPECT_THAT(runTool({"--help"}).out, HasSubstr("1/10000 rouble (150.00 = 1500000)"));
    const std::string item = runTool({"help", "add-item"}).out;
    EXPECT_THAT(item, HasSubstr("price        price of one unit, in 1/10000 rouble"));
    EXPECT_THAT(item, HasSubstr("quant        quantity, in 1/10000 of a piece"));
}

}  // namespace
}  // namespace cli_tests
