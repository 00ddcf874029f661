// A program that loads the shared library takes every exported function from it. Had it a
// second copy of the library's objects linked in, its calls could land in either copy, and a
// handle opened in one is unknown (-1) to the other. The simulator needs none of those functions.
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/symbol_table.h"

using testing_support::listedSymbols;

namespace {

// The exported plain functions as the shared library names them (korvex3_initialize and
// korvex3_finalize mangled as C++).
std::set<std::string> exportedFunctions()
{
    static const std::regex function(R"((_Z\d+)?korvex3_\w+)");
    std::set<std::string> functions;
    for (const std::string& symbol : listedSymbols(KORVEX3_SHARED_LIBRARY, "-D --defined-only"))
        if (std::regex_match(symbol, function))
            functions.insert(symbol);
    return functions;
}

struct Program {
    const char* name;
    const char* path;
    bool loadsSharedLibrary;
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

class LibraryCopies : public testing::TestWithParam<Program> {};

TEST_P(LibraryCopies, NoExportedFunctionIsDefinedInTheProgram)
{
    const Program& program = GetParam();
    const std::set<std::string> exported = exportedFunctions();
    ASSERT_TRUE(exported.count("korvex3_open")) << "nm found no korvex3_open in " << KORVEX3_SHARED_LIBRARY;
    const std::set<std::string> defined = listedSymbols(program.path, "--defined-only");
    ASSERT_FALSE(defined.empty()) << "nm listed no symbols of " << program.path;
    for (const std::string& function : exported)
        EXPECT_FALSE(defined.count(function)) << program.name << " has its own " << function;
    if (program.loadsSharedLibrary) {
        EXPECT_TRUE(listedSymbols(program.path, "-D --undefined-only").count("korvex3_open"))
            << program.name << " does not take korvex3_open from the shared library";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, LibraryCopies,
                         testing::Values(Program{"korvex3", KORVEX3_CLI_PROGRAM, true},
                                         Program{"korvex3d", KORVEX3D_PROGRAM, true},
                                         Program{"korvex3-sim", KORVEX3_SIM_PROGRAM, false}),
                         [](const testing::TestParamInfo<Program>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = c == '-' ? '_' : c;
                             return name;
                         });

}  // namespace
