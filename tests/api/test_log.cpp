// The log is process-wide and korvex3_initialize acts once per process, so every case here runs
// in a process of its own: gtest re-executes this binary for each EXPECT_EXIT statement.
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "api/log.h"
#include "korvex3/korvex3.h"
#include "link/packet.h"
#include "support/hex.h"
#include "tlv/tlv_parser.h"

using testing_support::hex;

namespace {

// Paths relative to the data home, where the library's folders and log file live.
const char* const kLibraryFolder = "Korvex Engineering/library";
const char* const kLogFile = "Korvex Engineering/library/logs/libkorvex.log";

// Every file and folder under `root`, relative to it, sorted.
std::vector<std::string> entriesUnder(const QString& root)
{
    std::vector<std::string> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.push_back(QDir(root).relativeFilePath(it.next()).toStdString());
    // Sorted so the result can be compared with a fixed expected list.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += "[" + item + "]";
    return out;
}

std::vector<std::string> linesOf(const QString& path)
{
    QFile file(path);
    std::vector<std::string> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // A missing file and an empty one both give no lines. The trailing newline leaves an empty
    // piece, which is skipped.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    return lines;
}

// Sets up a fresh data location holding `folders`, runs `scenario` against it and leaves the
// process with 0 when the scenario reports no fault, else prints the fault and leaves with 1.
template <typename Scenario>
[[noreturn]] void runInDataHome(const std::vector<const char*>& folders, Scenario scenario)
{
    std::string fault;
    {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        for (const char* folder : folders)
            QDir(home.path()).mkpath(folder);
        fault = home.isValid() ? scenario(home.path()) : "no temporary folder";
        // drop_all releases spdlog's registry hold on the loggers, so the file is closed before
        // the folder is removed.
        spdlog::drop_all();  // closes the log file before the folder goes
    }
    // The fault text goes to stderr, where gtest shows it when the exit code is not 0.
    std::fprintf(stderr, "%s\n", fault.c_str());
    std::exit(fault.empty() ? 0 : 1);
}

template <typename Scenario>
void expectInOwnProcess(const std::vector<const char*>& folders, Scenario scenario)
{
    // With the threadsafe style the child starts from scratch, so no log state from the parent
    // process carries over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runInDataHome(folders, scenario), ::testing::ExitedWithCode(0), "");
}

// before lists the folders made ahead of the scenario; after is the sorted list of entries
// expected once it has run.
struct FolderCase {
    const char* what;
    std::vector<const char*> before;
    std::vector<std::string> after;
};

// Lets gtest print a case by its description.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }

class LogFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(LogFolder, CreatesOnlyTheLogsFolder)
{
    // The parameter is captured by copy, so the lambda owns it wherever it runs.
    expectInOwnProcess(GetParam().before, [param = GetParam()](const QString& home) -> std::string {
        korvex3_initialize();
        const auto logger = spdlog::get(korvex::log::kLoggerName);
        if (!logger)
            return "no shared logger after korvex3_initialize";
        if (logger->level() != spdlog::level::off)
            return "level is not off after korvex3_initialize";
        // Raising the level must not create anything either when the folder is missing.
        logger->set_level(spdlog::level::debug);
        KORVEX_LOG("after raising");
        const std::vector<std::string> found = entriesUnder(home);
        return found == param.after ? "" : "found " + join(found) + ", expected " + join(param.after);
    });
}

const std::vector<std::string> kFullLogTree = {
    "Korvex Engineering", kLibraryFolder, "Korvex Engineering/library/logs", kLogFile};

// The rule shown by these cases: the logs folder and file appear only when the library folder
// already exists. Otherwise nothing is created, not even the missing parent folders.
INSTANTIATE_TEST_SUITE_P(
    Rules, LogFolder,
    ::testing::Values(FolderCase{"nothing", {}, {}},
                      FolderCase{"organisation only", {"Korvex Engineering"}, {"Korvex Engineering"}},
                      FolderCase{"library folder", {kLibraryFolder}, kFullLogTree},
                      FolderCase{"logs folder already there", {"Korvex Engineering/library/logs"}, kFullLogTree}),
    [](const ::testing::TestParamInfo<FolderCase>& info) {
        // Test names allow no spaces, so "library folder" becomes library_folder.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(Log, NothingIsWrittenWhileTheLevelIsOff)
{
    expectInOwnProcess({kLibraryFolder}, [](const QString& home) -> std::string {
        korvex3_initialize();
        bool evaluated = false;
        // If the macro evaluated its arguments while the level is off, evaluated would turn true
        // here.
        KORVEX_LOG("{}", (evaluated = true));
        // These run code paths that log, to show that they stay silent as well.
        Packet::make(203, "0123456789", hex("01 00 02 00 0C 00"));
        Packet reply;
        reply.parse(hex("EF BE 0A 00 07 00 02 00 C9 00 79 AD 31 99"));
        if (evaluated)
            return "arguments were evaluated with the level off";
        // The file is created at initialization even though nothing is written to it.
        if (!QFile::exists(home + "/" + kLogFile))
            return "no log file";
        const std::vector<std::string> lines = linesOf(home + "/" + kLogFile);
        return lines.empty() ? "" : "records written: " + join(lines);
    });
}

TEST(Log, SecondInitializeDoesNothing)
{
    expectInOwnProcess({kLibraryFolder}, [](const QString& home) -> std::string {
        korvex3_initialize();
        const auto first = spdlog::get(korvex::log::kLoggerName);
        first->set_level(spdlog::level::debug);
        // A second call must neither replace the logger nor reset the level the caller set.
        korvex3_initialize();
        if (spdlog::get(korvex::log::kLoggerName) != first)
            return "the shared logger was replaced";
        if (first->level() != spdlog::level::debug)
            return "the raised level was reset";
        const std::vector<std::string> lines = linesOf(home + "/" + kLogFile);
        return lines.empty() ? "" : "records written: " + join(lines);
    });
}

struct Record {
    const char* function;
    const char* message;
};

TEST(Log, RaisedLoggerGetsRecordsWithFunctionAndExactText)
{
    expectInOwnProcess({kLibraryFolder}, [](const QString& home) -> std::string {
        korvex3_initialize();
        spdlog::get(korvex::log::kLoggerName)->set_level(spdlog::level::debug);
        // Only the second make and the two TLV items below produce records.
        Packet::make(201, "", QByteArray());  // no payload: no record
        Packet::make(203, "", hex("01 00 02 00 0C 00"));
        // Tag 1 is named by the device dictionary. The second item's tag bytes 2C 01 read
        // little-endian as 300, which has no name and so is logged as tag_300.
        TLVParser(korvex::deviceDictionary()).parse(hex("01 00 02 00 0C 00 2C 01 01 00 FF"));

        const Record expected[] = {
            {"static QByteArray Packet::make(quint16, const QString&, const QByteArray&)", "prepare to send"},
            {"void TLVParser::parse(const QByteArray&)", "version\tlength: 2\tvalue: 0c00"},
            {"void TLVParser::parse(const QByteArray&)", "tag_300\tlength: 1\tvalue: ff"},
        };
        const std::vector<std::string> lines = linesOf(home + "/" + kLogFile);
        if (lines.size() != std::size(expected))
            return "records: " + join(lines);
        // date and time, severity, thread, function, message
        const std::regex layout(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} debug \[\d+\] \[(.*)\] (.*))");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::smatch parts;
            if (!std::regex_match(lines[i], parts, layout) || parts[1] != expected[i].function ||
                parts[2] != expected[i].message)
                return "unexpected record: " + lines[i];
        }
        return "";
    });
}

TEST(Log, FileRollsOverAt102400Bytes)
{
    expectInOwnProcess({kLibraryFolder}, [](const QString& home) -> std::string {
        korvex3_initialize();
        spdlog::get(korvex::log::kLoggerName)->set_level(spdlog::level::debug);
        // 600 records of 200 characters come to at least 120000 bytes, more than the 102400 limit,
        // so at least one roll-over must happen.
        const std::string filler(200, 'x');
        for (int i = 0; i < 600; ++i)
            KORVEX_LOG("{}", filler);
        const QString logs = home + "/Korvex Engineering/library/logs/";
        const qint64 size = QFileInfo(logs + "libkorvex.log").size();
        if (size > 102400)
            return "current file has " + std::to_string(size) + " bytes";
        return QFileInfo(logs + "libkorvex.1.log").exists() ? "" : "no rolled file: " + join(entriesUnder(logs));
    });
}

// Hosts that are not C++ reach the log through two plain functions; both prepare it first.
TEST(Log, PlainFunctionsPrepareTheLogAndSwitchIt)
{
    expectInOwnProcess({kLibraryFolder}, [](const QString& home) -> std::string {
        const std::string expectedPath = (home + "/" + kLogFile).toStdString();
        if (korvex3_log_path() != expectedPath)
            return std::string("path ") + korvex3_log_path();
        // Values outside the accepted levels are refused with kInvalidFields.
        for (int refused : {-1, 2, 7})
            if (korvex3_set_log_level(refused) != korvex3::kInvalidFields)
                return "level " + std::to_string(refused) + " was taken";
        const auto logger = spdlog::get(korvex::log::kLoggerName);
        if (korvex3_set_log_level(KORVEX3_LOG_DEBUG) != 0 || logger->level() != spdlog::level::debug)
            return "not raised to debug";
        Packet::make(203, "", hex("01 00 02 00 0C 00"));
        if (korvex3_set_log_level(KORVEX3_LOG_OFF) != 0 || logger->level() != spdlog::level::off)
            return "not switched off";
        Packet::make(203, "", hex("01 00 02 00 0C 00"));
        const std::vector<std::string> lines = linesOf(home + "/" + kLogFile);
        // Only the make between raising the level and switching it off writes a record.
        return lines.size() == 1 ? "" : "records: " + join(lines);
    });
}

TEST(Log, PathIsEmptyWithoutTheLibraryFolder)
{
    expectInOwnProcess({}, [](const QString&) -> std::string {
        // Without the library folder there is no log file, yet changing the level still succeeds.
        if (korvex3_set_log_level(KORVEX3_LOG_DEBUG) != 0)
            return "raising the log failed without a file";
        // The path is an empty string, not a null pointer, since the code dereferences it.
        return *korvex3_log_path() == '\0' ? "" : std::string("path ") + korvex3_log_path();
    });
}

}  // namespace
