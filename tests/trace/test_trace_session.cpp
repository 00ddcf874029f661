// A session over every command group recorded against the simulator: tshark with the generated
// dissector names every command and shows every field as the library's output has it, flags a
// bad CRC; the simulator replays the recording to the same outputs byte for byte and reports a
// changed request; a masked recording holds none of the buyer's data.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include <QFile>
#include <QTextCodec>
#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "sim/simulator.h"
#include "support/quick_register.h"
#include "tlv/json.h"
#include "tlv/tag_tables.h"
#include "tlv/tlv_dictionary.h"
#include "trace/trace_session.h"

namespace trace_tests {
namespace {

// Of this process alone: CTest runs each test of the suite in a process of its own, side by side.
std::string tempPath(const std::string& name)
{
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    std::remove(path.c_str());
    return path;
}

// tshark's full dissection of `trace` with the built dissector (not an installed one). The
// session's ports are ephemeral and may be one Wireshark gives another protocol (44818 is
// EtherNet/IP's): the heuristic goes first, as it would in "Decode As".
std::string dissected(const std::string& trace)
{
    const std::string command = "tshark -n -o tcp.try_heuristic_first:TRUE -X lua_script:" KORVEX3_DISSECTOR " -r '" +
                                trace + "' -V 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Members the library composes itself rather than copying one item: get_info's version is
// "major.minor.build flags" from three items.
bool composed(const std::string& key) { return key == "version"; }

// The scalar members of `value` whose keys are device tags, at any depth, as "key: value".
void fieldLines(const Json& value, const std::string& key, std::vector<std::string>& lines)
{
    if (value.is_object()) {
        for (const auto& [member, inner] : value.items())
            fieldLines(inner, member, lines);
    } else if (value.is_array()) {
        for (const Json& inner : value)
            fieldLines(inner, key, lines);
    } else if (!key.empty() && !composed(key) && (value.is_number() || value.is_string())) {
        lines.push_back(key + ": " + (value.is_string() ? value.get<std::string>() : value.dump()));
    }
}

bool isDeviceKey(const std::string& key)
{
    for (const TLVJsonMapping* row = NetServerMap; row->tag != 0; ++row)
        if (key == row->name)
            return true;
    return false;
}

class TraceSession : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        trace = new std::string(tempPath("session.pcapng"));
        korvex::sim::Options options = testing_support::quickRegister();
        options.settings.importPieceSize = 64;  // the import takes several pieces
        korvex::sim::Simulator simulator(options);
        ASSERT_TRUE(simulator.start());
        ASSERT_EQ(korvex3_set_trace(trace->c_str()), 0);
        outputs = new std::vector<std::string>(runSession(simulator.address()));
        ASSERT_EQ(korvex3_set_trace(nullptr), 0);
        dissection = new std::string(dissected(*trace));
    }
    static void TearDownTestSuite()
    {
        std::remove(trace->c_str());
        delete trace;
        delete outputs;
        delete dissection;
    }

    static std::string* trace;
    static std::vector<std::string>* outputs;
    static std::string* dissection;
};

std::string* TraceSession::trace = nullptr;
std::vector<std::string>* TraceSession::outputs = nullptr;
std::string* TraceSession::dissection = nullptr;

TEST_F(TraceSession, TsharkNamesEveryCommand)
{
    ASSERT_FALSE(dissection->empty()) << "tshark gave nothing";
    for (const SessionStep& step : sessionSteps())
        for (const std::string& name : step.commands)
            EXPECT_NE(dissection->find("Korvex register protocol, request " + name + "\n"), std::string::npos) << name;
    EXPECT_NE(dissection->find("reply open-shift: response 0 (accepted, or the task has finished)"), std::string::npos);
}

TEST_F(TraceSession, TsharkShowsEveryFieldAsTheLibraryGivesIt)
{
    for (const std::string& output : *outputs) {
        const std::size_t json = output.find(' ', output.find("task ") + 5);
        const Json envelope = Json::parse(output.substr(json + 1), nullptr, false);
        if (!envelope.is_object())
            continue;  // a refusal list or no text
        std::vector<std::string> lines;
        fieldLines(envelope, "", lines);
        for (const std::string& line : lines) {
            if (!isDeviceKey(line.substr(0, line.find(':'))))
                continue;
            // "key: value" alone on its line, or followed by the value's meaning in brackets.
            const std::regex shown("\n +" + std::regex_replace(line, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                   "( \\([^\n]*\\))?\n");
            EXPECT_TRUE(std::regex_search(*dissection, shown)) << line << "\n  in the output " << output;
        }
    }
}

TEST_F(TraceSession, TheDissectorKnowsEveryTagOfTheTable)
{
    const std::string lua = fileBytes(KORVEX3_DISSECTOR);
    for (const TLVJsonMapping* row = NetServerMap; row->tag != 0; ++row) {
        const std::string entry = "[" + std::to_string(row->tag) + "] = {name = \"" + row->name + "\"";
        EXPECT_NE(lua.find(entry), std::string::npos) << "tag " << row->tag << " " << row->name;
    }
}

// The simulator playing the session's recording back, with what it reports.
struct Replay {
    explicit Replay(const std::string& trace) : simulator(optionsFor(trace)) {}

    korvex::sim::Options optionsFor(const std::string& trace)
    {
        korvex::sim::Options options = testing_support::quickRegister();
        options.replay = trace;
        options.log = [this](const std::string& line) { reports.push_back(line); };
        return options;
    }

    std::vector<std::string> reports;
    korvex::sim::Simulator simulator;
};

TEST_F(TraceSession, AReplayGivesTheSameOutputsByteForByte)
{
    Replay replay(*trace);
    ASSERT_TRUE(replay.simulator.start());
    EXPECT_EQ(runSession(replay.simulator.address()), *outputs);
    EXPECT_TRUE(replay.reports.empty()) << replay.reports.front();
}

TEST_F(TraceSession, AReplayReportsARequestThatDiffers)
{
    Replay replay(*trace);
    ASSERT_TRUE(replay.simulator.start());
    const std::vector<std::string>& reports = replay.reports;
    const char* out = nullptr;
    const int handle = korvex3_open(replay.simulator.address().c_str(), 3000, out);
    ASSERT_GT(handle, 0);
    korvex3_u32 task = 0;
    korvex3_set_next_task(handle, 2);  // the recorded open-shift's task id: only the name differs
    EXPECT_EQ(korvex3_fremu_open_shift(handle, 3000, task, R"({"user_id":1,"user_name":"Сидорова"})", out), 0);
    korvex3_close(handle);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("replay: request 2 (open_shift) differs from the recording in: user_name"),
              std::string::npos)
        << reports.back();
}

TEST(TraceBadCrc, TsharkWarnsOfTheWrongCrc)
{
    const std::string path = tempPath("bad-crc.pcapng");
    korvex::sim::Simulator simulator(testing_support::quickRegister());
    ASSERT_TRUE(simulator.start());
    simulator.faults().add({korvex::sim::FaultKind::kBadCrc});
    ASSERT_EQ(korvex3_set_trace(path.c_str()), 0);
    const char* out = nullptr;
    EXPECT_EQ(korvex3_open(simulator.address().c_str(), 3000, out), -6);
    korvex3_set_trace(nullptr);
    const std::string text = dissected(path);
    std::remove(path.c_str());
    EXPECT_NE(text.find("[Expert Info (Warning/Checksum): Wrong CRC-32"), std::string::npos) << text;
}

TEST(TraceMasked, HoldsNoneOfTheBuyersData)
{
    const std::string path = tempPath("masked.pcapng");
    korvex::sim::Simulator simulator(testing_support::quickRegister());
    ASSERT_TRUE(simulator.start());
    ASSERT_EQ(korvex3_set_trace_mask(1), 0);
    ASSERT_EQ(korvex3_set_trace(path.c_str()), 0);
    const std::vector<std::string> outputs = runSession(simulator.address());
    korvex3_set_trace(nullptr);
    korvex3_set_trace_mask(0);

    const std::string bytes = fileBytes(path);
    std::remove(path.c_str());
    ASSERT_GT(outputs.size(), 10u);
    const QByteArray name1251 = QTextCodec::codecForName("Windows-1251")->fromUnicode(QString::fromUtf8(kBuyerName));
    for (const std::string& personal :
         {std::string(kBuyerContact), std::string(kBuyerName), name1251.toStdString(), std::string(kBuyerInn)})
        EXPECT_EQ(bytes.find(personal), std::string::npos) << personal;
    EXPECT_NE(bytes.find("************"), std::string::npos);  // the contact, masked in place
}

}  // namespace
}  // namespace trace_tests
