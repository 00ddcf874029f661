// The reference pages against the public header: every function declared there has a page
// whose synopsis is the header's declaration as a C++ caller sees it (KORVEX3_OUT(T) is T&), and
// the index links that page, so a changed signature cannot leave a page that shows the old one.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/text_file.h"

using testing_support::readFile;

namespace {

struct Declaration {
    std::string name;
    std::string line;  // the whole declaration, as C++ reads the header
};

std::string asCpp(const std::string& declaration)
{
    static const std::regex out(R"(KORVEX3_OUT\(([^()]*)\))");
    return std::regex_replace(declaration, out, "$1&");
}

std::vector<Declaration> publicDeclarations()
{
    static const std::regex declaration(R"((^|\n)([^\n/]*\b(korvex3_\w+)\([^\n]*\);))");
    const std::string header = readFile(KORVEX3_SOURCE_DIR "/include/korvex3/korvex3.h");
    std::vector<Declaration> found;
    for (std::sregex_iterator m(header.begin(), header.end(), declaration), end; m != end; ++m)
        found.push_back({(*m)[3], asCpp((*m)[2])});
    return found;
}

TEST(ReferencePages, EachPublicFunctionHasAPageShowingItsDeclaration)
{
    const std::vector<Declaration> declarations = publicDeclarations();
    ASSERT_GT(declarations.size(), 40u) << "the header scan found too few declarations";
    const std::string index = readFile(KORVEX3_SOURCE_DIR "/docs/reference/README.md");
    for (const Declaration& d : declarations) {
        const std::string page = readFile(KORVEX3_SOURCE_DIR "/docs/reference/" + d.name + ".md");
        ASSERT_FALSE(page.empty()) << "no page docs/reference/" << d.name << ".md";
        EXPECT_NE(page.find(d.line), std::string::npos) << d.name << ".md does not show: " << d.line;
        EXPECT_NE(index.find("(" + d.name + ".md)"), std::string::npos) << "the index does not link " << d.name;
    }
}

}  // namespace
