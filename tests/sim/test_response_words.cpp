// Every answer code the simulator sends has words in the library's table, so that a code added
// to the simulator cannot reach a cash-desk developer as "unknown response code".
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "support/text_file.h"

namespace {

TEST(ResponseWords, EverySimulatorCodeIsDescribed)
{
    const std::string header = testing_support::readFile(KORVEX3_SOURCE_DIR "/sim/src/sim/response_codes.h");
    const std::regex code(R"(std::uint16_t (k\w+) = (\d+);)");
    int found = 0;
    for (std::sregex_iterator m(header.begin(), header.end(), code), end; m != end; ++m, ++found)
        EXPECT_STRNE(korvex3_describe_response(std::stoul((*m)[2]), 0), "unknown response code") << (*m)[1];
    EXPECT_GT(found, 30) << "the scan of response_codes.h found too few codes";
}

TEST(ResponseWords, SaysWhatToDoWhereTheRegisterIsMissingSomething)
{
    EXPECT_STREQ(korvex3_describe_response(KORVEX3_RESPONSE_NOT_IN_EMULATION, 0),
                 "a receipt command outside the emulation mode: enter the emulation mode and open a shift");
    EXPECT_STREQ(korvex3_describe_response(KORVEX3_RESPONSE_RUNNING, KORVEX3_EXTENDED_RUNNING),
                 "the register is still working on the task: ask again later");
    EXPECT_STREQ(korvex3_describe_response(KORVEX3_RESPONSE_RUNNING, 0), "the task is not finished yet");
    EXPECT_STREQ(korvex3_describe_response(9999, 0), "unknown response code");
}

// docs/codes.md lists the codes for readers: the same codes with the library's own words, so
// that the page cannot fall behind the table that the tool, korvex3d and Python print from.
TEST(ResponseWords, TheCodesPageShowsTheLibrarysWords)
{
    const std::string page = testing_support::readFile(KORVEX3_SOURCE_DIR "/docs/codes.md");
    const std::regex row(R"(\n\| (\d+) \| ([^|\n]+) \|)");
    int rows = 0;
    for (std::sregex_iterator m(page.begin(), page.end(), row), end; m != end; ++m, ++rows)
        EXPECT_EQ((*m)[2].str(), korvex3_describe_response(std::stoul((*m)[1]), 0)) << "code " << (*m)[1];
    int described = 0;
    for (unsigned code = 0; code < 1000; ++code)
        described += std::string(korvex3_describe_response(code, 0)) != "unknown response code";
    EXPECT_EQ(rows, described) << "docs/codes.md and the library's table list different codes";
}

}  // namespace
