// The shared object's dynamic symbol table against the code: every korvex3_* function of the
// sources is exported under its plain name (korvex3_initialize and korvex3_finalize as C++), and
// nothing of the standard library, nlohmann/json, Qt or spdlog leaks out.
#include <memory>
#include <regex>
#include <set>
#include <string>

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <QDirIterator>

#include "support/symbol_table.h"
#include "support/text_file.h"

using testing_support::listedSymbols;
using testing_support::readFile;

namespace {

// These two are exported with C++ mangling instead of their plain names, so the tests below skip
// them or expect their mangled forms.
const std::set<std::string> kCppFunctions = {"korvex3_initialize", "korvex3_finalize"};
// Plain, unmangled symbols that are allowed besides the korvex3_ functions.
const std::set<std::string> kTables = {"NetServerMap", "ReceiptMap", "CloudMap"};

// Names of korvex3_* functions the code defines: `name(parameters) {` in any source under src/.
std::set<std::string> definedFunctions()
{
    // The parameter list may hold one level of nested parentheses, and the match needs a following
    // brace, so declarations ending in ; and plain calls are not counted.
    static const std::regex definition(R"(\b(korvex3_\w+)\s*\(([^(){};]|\([^(){};]*\))*\)\s*\{)");
    std::set<std::string> names;
    QDirIterator it(QStringLiteral(KORVEX3_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const std::string text = readFile(it.next().toStdString());
        for (std::sregex_iterator m(text.begin(), text.end(), definition), end; m != end; ++m)
            names.insert((*m)[1]);
    }
    return names;
}

std::set<std::string> declaredInPublicHeader()
{
    // Looser than the definition scan: any korvex3_ name followed by ( counts as declared.
    static const std::regex declaration(R"(\b(korvex3_\w+)\s*\()");
    const std::string text = readFile(KORVEX3_SOURCE_DIR "/include/korvex3/korvex3.h");
    std::set<std::string> names;
    for (std::sregex_iterator m(text.begin(), text.end(), declaration), end; m != end; ++m)
        names.insert((*m)[1]);
    return names;
}

std::string demangled(const std::string& symbol)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. On failure status
    // is nonzero and the raw symbol is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : symbol;
}

// The outermost scope a demangled symbol belongs to: "std" for
// "void std::vector<int>::push_back(int const&)", "TLVParser" for "TLVParser::get<unsigned int>(...)".
std::string ownerOf(std::string name)
{
    // Special-symbol prefixes are removed so that the owner is the type being described; for
    // example, "vtable for TLVParser" gives TLVParser.
    for (const char* prefix : {"vtable for ", "typeinfo name for ", "typeinfo for ", "guard variable for ",
                               "non-virtual thunk to ", "virtual thunk to ", "VTT for ", "construction vtable for "})
        if (name.rfind(prefix, 0) == 0)
            name.erase(0, std::string(prefix).size());
    // Rewritten so these parentheses are not taken for the parameter list below, and so the owner
    // matches as foreign.
    name = std::regex_replace(name, std::regex(R"(\(anonymous namespace\))"), "anonymous-namespace");
    // Operator names such as operator() or operator< would upset the bracket depth and the cut at
    // (, so they all become operator@.
    name = std::regex_replace(name, std::regex(R"(operator(\(\)|[^\w\s(]+))"), "operator@");
    std::string flat;  // without template arguments
    int depth = 0;
    // Drops everything between matching < and >. The closing > is still seen at a depth above
    // zero, so it is dropped too.
    for (char c : name) {
        depth += c == '<';
        if (depth == 0)
            flat += c;
        depth -= c == '>' && depth > 0;
    }
    flat = flat.substr(0, flat.find('('));
    // Continuing the example above, "void std::vector::push_back" keeps "std::vector::push_back".
    // A constructor has no return type and therefore no space, so it is kept whole.
    flat = flat.substr(flat.rfind(' ') == std::string::npos ? 0 : flat.rfind(' ') + 1);  // return type
    return flat.substr(0, flat.find("::"));
}

bool isForeign(const std::string& owner)
{
    // Matched against the whole owner: Q[A-Z] catches Qt classes such as QByteArray, and symbols
    // from an anonymous namespace also count as leaks.
    static const std::regex foreign(R"(std|__gnu_cxx|__cxxabiv1|nlohmann|fmt|spdlog|anonymous-namespace|Qt\w*|Q[A-Z]\w*)");
    return std::regex_match(owner, foreign);
}

class ExportedSymbols : public ::testing::Test {
protected:
    // An empty listing would let every check below pass with nothing to check.
    void SetUp() override { ASSERT_FALSE(symbols.empty()) << "nm listed nothing for " << KORVEX3_SHARED_LIBRARY; }

    // Filled at construction, before SetUp runs, with the defined dynamic symbols of the shared
    // library.
    const std::set<std::string> symbols = listedSymbols(KORVEX3_SHARED_LIBRARY, "-D --defined-only");
};

TEST_F(ExportedSymbols, EveryFunctionOfTheCodeIsExportedUnderItsPlainName)
{
    const std::set<std::string> defined = definedFunctions();
    // Guards the regex scan: if it silently found nothing, the loop below would check nothing.
    for (const char* known : {"korvex3_version", "korvex3_open", "korvex3_close", "korvex3_initialize"})
        ASSERT_TRUE(defined.count(known)) << "the source scan missed " << known;
    const std::set<std::string> declared = declaredInPublicHeader();
    for (const std::string& name : defined) {
        EXPECT_TRUE(declared.count(name)) << name << " is not declared in korvex3/korvex3.h";
        if (kCppFunctions.count(name))
            continue;
        EXPECT_TRUE(symbols.count(name)) << name << " is not exported under its plain name";
    }
}

TEST_F(ExportedSymbols, InitializeAndFinalizeAreCppSymbols)
{
    // Itanium mangling: 18 and 16 are the name lengths, and v marks an empty parameter list.
    EXPECT_TRUE(symbols.count("_Z18korvex3_initializev"));
    EXPECT_TRUE(symbols.count("_Z16korvex3_finalizev"));
    EXPECT_FALSE(symbols.count("korvex3_initialize"));
    EXPECT_FALSE(symbols.count("korvex3_finalize"));
}

TEST_F(ExportedSymbols, NothingForeignOrStrayLeaks)
{
    for (const std::string& symbol : symbols) {
        // Unmangled symbols have C linkage; only korvex3_ names and the tables may appear among
        // them.
        if (symbol.rfind("_Z", 0) != 0) {
            EXPECT_TRUE(symbol.rfind("korvex3_", 0) == 0 || kTables.count(symbol))
                << "stray C symbol " << symbol;
            continue;
        }
        const std::string name = demangled(symbol);
        EXPECT_FALSE(isForeign(ownerOf(name))) << "leaked " << name;
        // A demangled korvex3_ name means C++ linkage, which is allowed only for the two functions
        // in kCppFunctions.
        if (name.rfind("korvex3_", 0) == 0) {
            EXPECT_TRUE(kCppFunctions.count(name.substr(0, name.find('('))))
                << name << " is exported as C++; it needs extern \"C\" (KORVEX3_API)";
        }
    }
}

}  // namespace
