// The tool, the shared layer of calls, korvex3d, the fleet's programs and the dissector's
// generator reach the library through its public header only: an include of the library's own
// sources, or of the tool's, ties them to internals that change without notice.
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

namespace {

// The library's source folders and the tool's: none may be included from the folders below.
const std::regex kPrivateInclude(
    R"re(^\s*#\s*include\s+"((base|tlv|link|commands|import|registration|receipt|api|cli)/[^"]+|command_table\.h|call\.h|verdict\.h)")re");

class ToolsOverHeader : public testing::TestWithParam<const char*> {};

TEST_P(ToolsOverHeader, IncludesNeitherLibrarySourcesNorTheTools)
{
    const QString root = QString(KORVEX3_SOURCE_DIR "/") + GetParam();
    int files = 0;
    for (QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
        ++files;
        for (const QByteArray& line : source.readAll().split('\n')) {
            const std::string text = line.toStdString();
            EXPECT_FALSE(std::regex_search(text, kPrivateInclude)) << file.toStdString() << ": " << text;
        }
    }
    EXPECT_GT(files, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, ToolsOverHeader, testing::Values("cli", "calls", "gateway", "fleet", "wireshark"));

}  // namespace
