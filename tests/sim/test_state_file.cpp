// --state: the fiscal drive, the shift and the goods survive a restart, and a crash while
// saving never loses the previous state.
#include <algorithm>
#include <fstream>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "sim/sim_fixture.h"
#include "sim/response_codes.h"
#include "sim/store/document_journal.h"
#include "sim/store/state_file.h"
#include "support/text_file.h"

namespace sim_testing {
namespace {

using korvex::sim::RegisterState;
using korvex::sim::Simulator;
using korvex::sim::StateFile;

class StateFileTest : public ::testing::Test {
protected:
    korvex::sim::Options withFile() const
    {
        korvex::sim::Options options = quickRegister();
        options.stateFile = path();
        return options;
    }
    std::string path() const { return QDir(folder.path()).filePath("register.json").toStdString(); }

    // A shift with one sale of 100.00 and one goods record, then the simulator is stopped.
    void workADay()
    {
        Simulator simulator(withFile());
        ASSERT_TRUE(simulator.start());
        SimClient client(simulator.port());
        ASSERT_EQ(client.call(201).response, 0);
        ASSERT_EQ(client.call(203, item(13, u16(1))).response, 0);
        ASSERT_EQ(client.call(205, openDocPayload(1)).response, 0);
        ASSERT_EQ(client.call(206, itemPayload(1000000, 10000, "\xCC\xEE\xEB\xEE\xEA\xEE")).response, 0);
        ASSERT_EQ(client.call(209, cashPayload(1000000)).response, 0);
        const QByteArray record = item(129, u16(7)) + item(41, "A") + item(40, "1") + item(118, u8(1)) + item(36, u8(1));
        ASSERT_EQ(client.call(402, item(132, item(130, record))).response, 0);
    }

    static void write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }
    static std::uint32_t lastNumber(Simulator& simulator)
    {
        return simulator.withState([](RegisterState& s) { return s.drive.lastNumber(); });
    }
    // The number of the last fiscal document as a simulator started on the file sees it.
    std::uint32_t lastNumberOnStart() const
    {
        Simulator simulator(withFile());
        std::string error;
        EXPECT_TRUE(simulator.start(&error)) << error;
        return lastNumber(simulator);
    }
    // Writes one more fiscal document, the shift closing report.
    static void closeTheShift(Simulator& simulator)
    {
        SimClient client(simulator.port());
        ASSERT_EQ(client.call(201).response, 0);
        ASSERT_EQ(client.call(204, item(13, u16(1))).response, 0);
    }
    static long lines(const std::string& file)
    {
        const std::string text = testing_support::readFile(file);
        return long(std::count(text.begin(), text.end(), '\n'));
    }

    QTemporaryDir folder;
};

TEST_F(StateFileTest, StateSurvivesARestart)
{
    workADay();
    Simulator restarted(withFile());
    std::string error;
    ASSERT_TRUE(restarted.start(&error)) << error;
    SimClient client(restarted.port());
    const Answer fd = client.call(102, item(20, u32(2)));
    ASSERT_EQ(fd.response, 0);
    EXPECT_EQ(numberOf(valueOf(fd.body, 21).mid(14, 5)), 10000u);
    ASSERT_EQ(client.call(201).response, 0);
    EXPECT_EQ(numberOf(valueOf(client.call(210).body, 15)), 1000000u);
    EXPECT_EQ(client.call(203, item(13, u16(1))).response, korvex::sim::response::kShiftOpen);
    EXPECT_EQ(itemOf(itemsOf(client.call(401).body).at(0).value, 129), u16(7));
    // The document content too: the position's name comes back in the import.
    const Answer import = client.call(404, item(20, u32(2)));
    EXPECT_TRUE(import.body.contains(QByteArray("\x8C\xAE\xAB\xAE\xAA\xAE")));
}

TEST_F(StateFileTest, StrayTemporaryFileFromACrashIsIgnored)
{
    workADay();
    write(path() + ".tmp", "{\"format\": 1, \"documents\": [");  // a save cut short
    Simulator restarted(withFile());
    std::string error;
    ASSERT_TRUE(restarted.start(&error)) << error;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path() + ".tmp")));  // removed at start
    EXPECT_EQ(lastNumber(restarted), 2u);
    closeTheShift(restarted);
    EXPECT_EQ(lastNumberOnStart(), 3u);
}

// Documents go to the journal one line each; the snapshot only counts them, so what a save
// rewrites does not grow with the history.
TEST_F(StateFileTest, ASaveRewritesTheSameSizeHoweverManyDocumentsThereAre)
{
    workADay();
    const auto snapshotSize = [this] { return QFileInfo(QString::fromStdString(path())).size(); };
    const qint64 before = snapshotSize();
    const std::string journal = path() + ".documents";
    EXPECT_EQ(lines(journal), 2);
    {
        Simulator simulator(withFile());
        ASSERT_TRUE(simulator.start());
        SimClient client(simulator.port());
        ASSERT_EQ(client.call(201).response, 0);
        for (int receipt = 0; receipt < 10; ++receipt) {
            ASSERT_EQ(client.call(205, openDocPayload(1)).response, 0);
            ASSERT_EQ(client.call(206, itemPayload(1000000, 10000, "\xCC\xEE\xEB\xEE\xEA\xEE")).response, 0);
            ASSERT_EQ(client.call(209, cashPayload(1000000)).response, 0);
        }
    }
    // Only counters and totals change in the snapshot: a few digits, never a document's worth.
    EXPECT_LT(snapshotSize() - before, 64);
    EXPECT_EQ(lines(journal), 12);
    EXPECT_EQ(lastNumberOnStart(), 12u);
}

// After a save that failed, the next one writes the journal whole. It must replace the file, not
// rewrite it in place: a crash meanwhile would leave fewer documents than the snapshot names.
// Whoever has the old file open (as the disk holds it until the rename) reads it unchanged.
TEST_F(StateFileTest, AJournalWrittenWholeReplacesTheOldFile)
{
    const std::string file = path() + ".documents";
    korvex::sim::DocumentJournal journal(file);
    std::vector<korvex::sim::FiscalDocument> documents(2);
    for (std::size_t i = 0; i < documents.size(); ++i) {
        documents[i].number = std::uint32_t(i + 1);
        documents[i].type = korvex::sim::doc_type::kReceipt;
    }
    std::string error;
    ASSERT_TRUE(journal.append(documents, error)) << error;
    const std::string before = testing_support::readFile(file);

    // The next save cannot open the journal, so it no longer knows what the file holds.
    const std::string aside = file + ".aside";
    ASSERT_EQ(std::rename(file.c_str(), aside.c_str()), 0);
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(file)));
    documents.push_back(documents.back());
    documents.back().number = 3;
    EXPECT_FALSE(journal.append(documents, error));
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(file)));
    ASSERT_EQ(std::rename(aside.c_str(), file.c_str()), 0);

    std::ifstream old(file);
    ASSERT_TRUE(journal.append(documents, error)) << error;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()), before);
    EXPECT_EQ(lines(file), 3);
    std::vector<korvex::sim::FiscalDocument> read;
    ASSERT_TRUE(korvex::sim::DocumentJournal(file).read(3, false, read, error)) << error;
    EXPECT_EQ(read.back().number, 3u);
}

// A save cut short between the journal and the snapshot leaves lines the snapshot does not
// name: they are dropped, and numbering goes on from what the snapshot names.
TEST_F(StateFileTest, JournalLinesTheSnapshotDoesNotNameAreDropped)
{
    workADay();
    const std::string journal = path() + ".documents";
    const std::string named = testing_support::readFile(journal);
    std::ofstream(journal, std::ios::app) << named.substr(named.find('\n') + 1) << "{\"number\": 4, \"ty";
    {
        Simulator restarted(withFile());
        ASSERT_TRUE(restarted.start());
        EXPECT_EQ(lastNumber(restarted), 2u);
        EXPECT_EQ(testing_support::readFile(journal), named);
        closeTheShift(restarted);
    }
    EXPECT_EQ(lastNumberOnStart(), 3u);
}

// A reader beside a running register (a test, a tool) catches its files mid-save: it reads
// what the snapshot names and changes nothing, or it would cut the journal line the register
// has just written and the next snapshot would name a document the journal lacks.
TEST_F(StateFileTest, PeekingMidSaveChangesNoFile)
{
    workADay();
    const std::string journal = path() + ".documents";
    const std::string named = testing_support::readFile(journal);
    const std::string midSave = named + named.substr(named.find('\n') + 1);
    write(journal, midSave);
    write(path() + ".tmp", "{\"format\": 2");

    RegisterState state;
    std::string error;
    ASSERT_TRUE(StateFile(path()).peek(state, error)) << error;
    EXPECT_EQ(state.drive.documents().size(), 2u);
    EXPECT_EQ(testing_support::readFile(journal), midSave);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path() + ".tmp")));
}

// State files written before the journal hold their documents inline; they still load, and
// the next save moves the documents to the journal.
TEST_F(StateFileTest, AStateOfTheFirstFormatIsReadAndCarriedOver)
{
    write(path(), "{\"format\": 1, \"documents\": [{\"number\": 1, \"type\": 1}], \"goods\": [], "
                  "\"fiscal\": {\"registered\": true}, \"shift\": {}, \"clockOffset\": 0}");
    {
        Simulator simulator(withFile());
        std::string error;
        ASSERT_TRUE(simulator.start(&error)) << error;
        EXPECT_EQ(lastNumber(simulator), 1u);
        SimClient client(simulator.port());
        ASSERT_EQ(client.call(201).response, 0);
        ASSERT_EQ(client.call(203, item(13, u16(1))).response, 0);
    }
    EXPECT_EQ(lastNumberOnStart(), 2u);
    EXPECT_NE(testing_support::readFile(path()).find("\"format\": 2"), std::string::npos);
}

TEST_F(StateFileTest, MissingFileIsAFreshRegister) { EXPECT_EQ(lastNumberOnStart(), 0u); }

// A new file keeps the serials it was started with; another register's serials are refused,
// and a file from before serials were kept belongs to the register with the default ones.
TEST_F(StateFileTest, AStateFileServesOnlyTheRegisterWhoseSerialsItHolds)
{
    const auto startWith = [this](const std::string& serial, const std::string& fdSerial, std::string& error) {
        korvex::sim::Options options = withFile();
        options.serial = serial;
        options.fdSerial = fdSerial;
        auto simulator = std::make_unique<Simulator>(options);
        return simulator->start(&error) ? std::move(simulator) : nullptr;
    };
    std::string error;
    {
        const auto first = startWith("SHOP1R2", "9999000000000002", error);
        ASSERT_TRUE(first) << error;
        SimClient client(first->port());  // a shift opened: something to save
        ASSERT_EQ(client.exchange(requestFrame(201, {}, "SHOP1R2")).response, 0);
        ASSERT_EQ(client.exchange(requestFrame(203, item(13, u16(1)), "SHOP1R2")).response, 0);
    }
    struct Restart {
        const char* serial;
        const char* fdSerial;
        bool starts;
    };
    for (const Restart& restart : {Restart{"SHOP1R2", "9999000000000002", true}, Restart{"", "", true},
                                   Restart{"SHOP1R3", "", false}, Restart{"", "9999000000000003", false}}) {
        const auto simulator = startWith(restart.serial, restart.fdSerial, error);
        ASSERT_EQ(simulator != nullptr, restart.starts) << restart.serial << restart.fdSerial;
        if (!simulator) {
            EXPECT_NE(error.find("holds the register with"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(simulator->withState([](RegisterState& s) { return s.identity.serial; }), "SHOP1R2");
        EXPECT_EQ(simulator->withState([](RegisterState& s) { return s.fiscal.fdSerial; }), "9999000000000002");
    }

    write(path(), "{\"format\": 1, \"documents\": [], \"goods\": [], \"fiscal\": {}, \"shift\": {}}");
    EXPECT_FALSE(startWith("SHOP1R2", "", error));
    EXPECT_NE(error.find("serial 0123456789, not SHOP1R2"), std::string::npos) << error;
}

struct BadFile {
    const char* name;
    const char* text;
};

class BadStateFileTest : public StateFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadStateFileTest, RefusesToStartAndKeepsTheFile)
{
    write(path(), GetParam().text);
    Simulator simulator(withFile());
    std::string error;
    EXPECT_FALSE(simulator.start(&error));
    EXPECT_FALSE(error.empty());
    std::ifstream in(path());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadStateFileTest,
    ::testing::Values(BadFile{"not_json", "{\"format\": 1,"}, BadFile{"other_format", "{\"format\": 7}"},
                      BadFile{"wrong_types", "{\"format\": 1, \"documents\": 5, \"goods\": [], \"fiscal\": {}, \"shift\": {}}"},
                      BadFile{"gap_in_numbers", "{\"format\": 1, \"documents\": [{\"number\": 2}], \"goods\": [], "
                                                "\"fiscal\": {}, \"shift\": {}}"},
                      BadFile{"format_as_text", "{\"format\": \"1\"}"}, BadFile{"array", "[1, 2]"},
                      BadFile{"format_only", "{\"format\": 2}"},
                      BadFile{"fiscal_not_an_object", "{\"format\": 1, \"documents\": [], \"goods\": [], "
                                                      "\"fiscal\": 5, \"shift\": {}}"},
                      BadFile{"field_of_wrong_type", "{\"format\": 1, \"documents\": [{\"number\": \"one\"}], "
                                                     "\"goods\": [], \"fiscal\": {}, \"shift\": {}}"},
                      BadFile{"count_as_text", "{\"format\": 2, \"documents\": \"3\", \"goods\": [], "
                                               "\"fiscal\": {}, \"shift\": {}}"},
                      BadFile{"journal_missing", "{\"format\": 2, \"documents\": 3, \"goods\": [], "
                                                 "\"fiscal\": {}, \"shift\": {}}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sim_testing
