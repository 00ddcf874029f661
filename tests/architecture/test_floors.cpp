// The library's sources stand on floors: a file may include its own floor and those below it,
// never one above. A climbing include is how a layer starts to depend on its callers.
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

namespace {

const std::map<std::string, int> kFloors = {
    {"base", 0},    {"korvex3", 0}, {"tlv", 1},          {"link", 2},
    {"commands", 3}, {"import", 4},  {"registration", 5}, {"receipt", 6}, {"api", 7},
};

// The floor of a path such as "link/command.h"; -1 for anything outside the floors.
int floorOf(const std::string& path)
{
    const auto found = kFloors.find(path.substr(0, path.find('/')));
    return found == kFloors.end() ? -1 : found->second;
}

TEST(Floors, NoSourceIncludesAFloorAboveItsOwn)
{
    const QString root = QStringLiteral(KORVEX3_SOURCE_DIR "/src");
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    int files = 0;
    for (QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const std::string relative = file.mid(root.size() + 1).toStdString();
        const int own = floorOf(relative);
        ASSERT_GE(own, 0) << relative << " lies outside the floors";
        ++files;
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << relative;
        for (const QByteArray& line : source.readAll().split('\n')) {
            std::smatch match;
            const std::string text = line.toStdString();
            if (!std::regex_search(text, match, include))
                continue;
            const int target = floorOf(match[1]);
            if (target >= 0) {
                EXPECT_LE(target, own) << relative << " includes " << match[1];
            }
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
