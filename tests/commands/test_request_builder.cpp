// The procedure every command with input shares, seen through a probe command with one field
// of each mark: what is refused, in which order, what goes out, and which input counts as {}.
#include <gtest/gtest.h>

#include <string>

#include "commands/request_builder.h"
#include "support/log_capture.h"
#include "support/request_cases.h"

using namespace testing_support;
using korvex::Encoding;
using korvex::RequestBuilder;

namespace {

constexpr quint16 kProbeCode = 99;
// Item tags. In the expected hex a tag is two bytes, low byte first, then a two-byte length, then
// the value: 14 is 0E 00 and 21 is 15 00.
constexpr quint16 kDocKind = 14, kDocData = 21, kUserName = 50, kUserInn = 52;

// doc_kind: member, required; user_name: text, cp1251, required; user_inn: text, taxpayer
// number; fd_doc_data: base64.
class ProbeCommand : public Command {
public:
    using Command::Command;
    int prepare() override
    {
        // The lambda's calls run in the order written, so refusals are listed in that order:
        // ChecksInTheirOrder gives only a bad user_inn and expects doc_kind, user_name, then
        // user_inn.
        return korvex::buildRequest(*this, "probe begin", kProbeCode, [](RequestBuilder& b) {
            // member reads a top-level number. A string, object, array or a value past 2^64−1
            // counts as not given, and a repeated key counts with its last value. The cases expect
            // two bytes: 2^64−1 as FF FF, −2^63 as 00 00, and 1.99999999999999999 rounded to 2.
            b.require(b.member(kDocKind), kDocKind);
            // require is handed what writeText returns, so an empty name or one of 65536 bytes is
            // neither written nor accepted, and user_name joins the refusal list. "Иван" goes out
            // as four Windows-1251 bytes, C8 E2 E0 ED, under tag 32 00.
            b.require(b.writeText(kUserName, b.text(kUserName), Encoding::Cp1251), kUserName);
            // checkInn reports a present but malformed value once, such as "123" or a value with
            // an embedded zero byte. An empty string or a number passes.
            b.checkInn(kUserInn);
            // Written only when non-empty, so an empty user_inn passes here and in checkInn and
            // sends nothing. "7707083893" becomes 34 00 0A 00 followed by its ten ASCII bytes.
            b.writeText(kUserInn, b.text(kUserInn), Encoding::AsGiven);
            // Optional. "AQID" decodes to 01 02 03 and is written as 15 00 03 00 01 02 03, while
            // "!!" decodes to nothing and leaves no item.
            b.base64(kDocData);
        });
    }
};

const CommandKind probe = kindOf<ProbeCommand>(kProbeCode);
// The refusal list expected whenever the text cannot be used as an object. Unparsable input is
// treated like {}, so both required keys are reported, in the order they are checked.
const std::string kBothMissing = R"(["doc_kind","user_name"])";
// doc_kind 1 as written: tag 14 (0E 00), length 2 (02 00), value 1 (01 00).
const std::string kKind1 = "0E 00 02 00 01 00";
// user_name "A": tag 50 (32 00), length 1 (01 00), then 0x41.
const std::string kNameA = "32 00 01 00 41";
// Both required members without braces, so rows can add further keys before or after them.
const std::string kGiven = R"("doc_kind":1,"user_name":"A")";

// Gives depth opening brackets, then inner, then as many closing ones; with an empty inner it
// yields depth nested empty arrays.
std::string nested(int depth, const std::string& inner)
{
    return repeated("[", depth) + inner + repeated("]", depth);
}

// Each row holds a name, the command kind, a task id, the input, the expected result, and either
// the expected payload in hex or the list of refused keys. Task id 1 puts kTask1 first and 0
// leaves the task item out. 0x01020304 is written as 35 00 04 00 04 03 02 01. Null input alone
// gives -9 with an empty list. The enclosing object adds one level to a member's brackets: 64
// brackets pass the depth limit and 63 stay within it. Brackets inside a string never count toward
// depth.
const RequestCase kBuilderCases[] = {
    {"TaskItemComesFirst", probe, 1, "{" + kGiven + "}", 0, kTask1 + " " + kKind1 + " " + kNameA},
    {"TaskZeroHasNoTaskItem", probe, 0, "{" + kGiven + "}", 0, kKind1 + " " + kNameA},
    {"TaskIdIsFourBytes", probe, 0x01020304, "{" + kGiven + "}", 0, "35 00 04 00 04 03 02 01 " + kKind1 + " " + kNameA},
    {"NameInWindows1251", probe, 0, R"({"doc_kind":1,"user_name":"Иван"})", 0, kKind1 + " 32 00 04 00 C8 E2 E0 ED"},
    {"OtherKeysIgnored", probe, 0, R"({"x":[1,{"y":null}],"doc_kind":1,"user_name":"A","z":"w"})", 0,
     kKind1 + " " + kNameA},
    {"ValidInnIsWritten", probe, 0, "{" + kGiven + R"(,"user_inn":"7707083893"})", 0,
     kKind1 + " " + kNameA + " 34 00 0A 00 37 37 30 37 30 38 33 38 39 33"},
    {"EmptyInnPassesAndIsNotWritten", probe, 0, "{" + kGiven + R"(,"user_inn":""})", 0, kKind1 + " " + kNameA},
    {"Base64Decoded", probe, 0, "{" + kGiven + R"(,"fd_doc_data":"AQID"})", 0, kKind1 + " " + kNameA + " 15 00 03 00 01 02 03"},
    {"Base64OfNothingIsNotWritten", probe, 0, "{" + kGiven + R"(,"fd_doc_data":"!!"})", 0, kKind1 + " " + kNameA},

    {"Null", probe, 1, "null", -9, ""},
    {"NullAmidWhiteSpace", probe, 1, " \n null\t", -9, ""},
    {"EmptyObject", probe, 1, "{}", -8, kBothMissing},
    {"EmptyText", probe, 1, "", -8, kBothMissing},
    {"NotJson", probe, 1, "abc", -8, kBothMissing},
    {"Unterminated", probe, 1, R"({"a":1)", -8, kBothMissing},
    {"Array", probe, 1, "[1,2]", -8, kBothMissing},
    {"ArrayHoldingTheObject", probe, 1, "[{" + kGiven + "}]", -8, kBothMissing},
    {"Number", probe, 1, "5", -8, kBothMissing},
    {"String", probe, 1, R"("doc_kind")", -8, kBothMissing},
    {"Boolean", probe, 1, "true", -8, kBothMissing},
    {"TrailingCharacters", probe, 1, "{" + kGiven + "} x", -8, kBothMissing},
    {"TwoObjects", probe, 1, "{" + kGiven + "}{}", -8, kBothMissing},
    {"InvalidUtf8InAString", probe, 1, "{" + kGiven + ",\"x\":\"\xFF\"}", -8, kBothMissing},
    {"ZeroByteInTheText", probe, 1, "{" + kGiven + std::string("}\0", 2), -8, kBothMissing},
    {"LoneLowSurrogateEscape", probe, 1, "{" + kGiven + R"(,"x":"\udc00"})", -8, kBothMissing},
    {"ReversedSurrogateEscapes", probe, 1, "{" + kGiven + R"(,"x":"\udfff\ud800"})", -8, kBothMissing},
    {"LoneHighSurrogateEscape", probe, 1, "{" + kGiven + R"(,"x":"\ud800x"})", -8, kBothMissing},
    {"LoneLowSurrogateEscapeInAKey", probe, 1, R"({"\udc00":1,)" + kGiven + "}", -8, kBothMissing},
    {"TextEndsInsideAUtf8Sequence", probe, 1, "{\"x\":\"\xF4", -8, kBothMissing},
    {"EncodedSurrogateInUtf8", probe, 1, "{" + kGiven + ",\"x\":\"\xED\xA0\x80\"}", -8, kBothMissing},
    {"FloatBeyondTheDoubleRange", probe, 1, "{" + kGiven + R"(,"x":-1e400})", -8, kBothMissing},
    {"ByteOrderMarkNotFirst", probe, 1, " \xEF\xBB\xBF{" + kGiven + "}", -8, kBothMissing},
    {"TwoByteOrderMarks", probe, 1, "\xEF\xBB\xBF\xEF\xBB\xBF{" + kGiven + "}", -8, kBothMissing},
    {"DeeplyOpened", probe, 1, repeated("[", 100000), -8, kBothMissing},
    {"DeeplyNested", probe, 1, nested(100000, ""), -8, kBothMissing},
    {"DeepMemberMakesTheWholeTextUnparsable", probe, 1, "{" + kGiven + ",\"x\":" + nested(64, "") + "}", -8,
     kBothMissing},
    {"MemberAtTheDepthLimit", probe, 0, "{" + kGiven + ",\"x\":" + nested(63, "") + "}", 0, kKind1 + " " + kNameA},
    {"BracketsInsideStringsDoNotNest", probe, 0,
     R"({"doc_kind":1,"user_name":"A","x":")" + repeated("[{\\\"", 100) + "\"}", 0, kKind1 + " " + kNameA},

    {"LeadingByteOrderMarkSkipped", probe, 0, "\xEF\xBB\xBF{" + kGiven + "}", 0, kKind1 + " " + kNameA},
    {"SurrogatePairEscape", probe, 0, "{" + kGiven + R"(,"x":"\ud83d\ude00"})", 0, kKind1 + " " + kNameA},
    {"FloatRoundedToTheNearestDouble", probe, 0, R"({"doc_kind":1.99999999999999999,"user_name":"A"})", 0,
     "0E 00 02 00 02 00 " + kNameA},
    {"FloatOfManyDigitsJustBelowTwo", probe, 0, R"({"doc_kind":1.9999999999999998,"user_name":"A"})", 0,
     kKind1 + " " + kNameA},
    {"LowestInteger", probe, 0, R"({"doc_kind":-9223372036854775808,"user_name":"A"})", 0,
     "0E 00 02 00 00 00 " + kNameA},
    {"BelowTheLowestIntegerIsAFloat", probe, 0, R"({"doc_kind":-9223372036854775809,"user_name":"A"})", 0,
     "0E 00 02 00 00 00 " + kNameA},
    {"HighestUnsigned", probe, 0, R"({"doc_kind":18446744073709551615,"user_name":"A"})", 0,
     "0E 00 02 00 FF FF " + kNameA},
    {"BeyondTheHighestUnsignedIsNotGiven", probe, 0, R"({"doc_kind":18446744073709551616,"user_name":"A"})", -8,
     R"(["doc_kind"])"},
    {"RepeatedKeyCountsWithItsLastValue", probe, 0, R"({"doc_kind":1,"user_name":"A","doc_kind":2})", 0,
     "0E 00 02 00 02 00 " + kNameA},
    {"RepeatedKeyLastValueUnusable", probe, 0, R"({"doc_kind":1,"user_name":"A","doc_kind":"1"})", -8,
     R"(["doc_kind"])"},
    {"NestedKeysAreNotMembers", probe, 0, R"({"x":{"doc_kind":1,"user_name":"A"},"y":[{"doc_kind":1}]})", -8,
     kBothMissing},
    {"ObjectOrArrayMemberIsNotGiven", probe, 0, R"({"doc_kind":{"doc_kind":1},"user_name":["A"]})", -8,
     kBothMissing},
    {"KeysOfTheSameLengthAndFirstByte", probe, 0, R"({"doc_kinx":2,"doc_kind":1,"doc_kine":3,"user_name":"A"})", 0,
     kKind1 + " " + kNameA},
    {"KeysAreCaseSensitive", probe, 0, R"({"Doc_Kind":1,"user_name":"A"})", -8, R"(["doc_kind"])"},
    {"KindAsTextIsNotGiven", probe, 0, R"({"doc_kind":"1","user_name":"A"})", -8, R"(["doc_kind"])"},
    {"EmptyNameIsNotGiven", probe, 0, R"({"doc_kind":1,"user_name":""})", -8, R"(["user_name"])"},
    {"NameTooLongIsNotGiven", probe, 0, R"({"doc_kind":1,"user_name":")" + repeated("a", 65536) + "\"}", -8,
     R"(["user_name"])"},
    {"InvalidInnReportedOnce", probe, 0, "{" + kGiven + R"(,"user_inn":"123"})", -8, R"(["user_inn"])"},
    {"InnWithZeroByteIsInvalid", probe, 0, "{" + kGiven + R"(,"user_inn":"7707083893\u0000x"})", -8,
     R"(["user_inn"])"},
    {"InnAsNumberIsNotGiven", probe, 0, "{" + kGiven + R"(,"user_inn":7707083893})", 0, kKind1 + " " + kNameA},
    {"ChecksInTheirOrder", probe, 0, R"({"user_inn":"1"})", -8, R"(["doc_kind","user_name","user_inn"])"},
};

class RequestBuilding : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestBuilding, BuildsOneFrameOrRefuses) { expectRequest(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, RequestBuilding, testing::ValuesIn(kBuilderCases), caseName);

// --- Items written through the stream and by the builder itself, in the order written ---

class MixedWritesProbe : public Command {
public:
    using Command::Command;
    int prepare() override
    {
        // A null begin text writes no begin record, as RequestBuilderLog shows.
        return korvex::buildRequest(*this, nullptr, kProbeCode, [](RequestBuilder& b) {
            // member both reads and writes: it puts kKind1 first, ahead of the raw bytes below.
            b.member(kDocKind);
            // stream() appends raw bytes at the end of what the builder has written so far, low
            // byte first, so 0x0102 goes out as 02 01.
            b.stream() << quint16(0x0102) << quint16(1) << quint8(0xAA);
            b.writeText(kUserName, "A", Encoding::AsGiven);
            // A second stream() call still writes after the user_name item, not where the first
            // stream writes stopped.
            QDataStream& again = b.stream();
            again << quint16(0x0304) << quint16(0);
            // Writes a second doc_kind item, 2, after everything else. Nothing removes the earlier
            // one, so the frame holds both.
            b.writeNumber(kDocKind, 2);
        });
    }
};

TEST(RequestBuilderStream, WritesAtTheEndOfWhatTheBuilderWrote)
{
    const CommandKind mixed = kindOf<MixedWritesProbe>(kProbeCode);
    // Expected order: task item, doc_kind 1, the raw 02 01 01 00 AA, user_name A, the raw 04 03 00
    // 00, then doc_kind 2.
    expectRequest({"Mixed", mixed, 1, R"({"doc_kind":1})", 0,
                   kTask1 + " " + kKind1 + " 02 01 01 00 AA " + kNameA + " 04 03 00 00 0E 00 02 00 02 00"});
}

// --- The input as a tree, for commands that read nested values ---

class TreeProbe : public Command {
public:
    using Command::Command;
    int prepare() override
    {
        // Built directly rather than through buildRequest, so nothing is framed; a null begin text
        // writes no record.
        RequestBuilder b(*this, nullptr);
        tree = b.input();
        kind = b.number(kDocKind);  // read after the tree has taken the members
        return 0;
    }
    Json tree;
    // Starts at −1, so a row expecting 0 proves that number() returned 0 for a missing or unusable
    // member rather than never running.
    int kind = -1;
};

TEST(RequestBuilderTree, IsTheParsedTextAndKeepsServingMembers)
{
    struct Row {
        std::string text;
        int kind;
    };
    // The first row repeats doc_kind at the top level, where the last value 3 wins, and repeats a
    // key inside a nested object. doc_kind nested in an array, a non-object, unparsable text and
    // too deep nesting all give 0.
    const Row rows[] = {
        {R"({"doc_kind":1,"x":{"a":[1,{"b":null}],"a":2,"c":[[],{}]},"doc_kind":3})", 3},
        {R"([1,[2,{"doc_kind":4}],{}])", 0}, {R"("doc_kind")", 0}, {"5", 0}, {"null", 0}, {"{}", 0},
        {"", 0}, {R"({"doc_kind":1} x)", 0}, {nested(64, "1"), 0}, {nested(65, "1"), 0},
    };
    for (const Row& row : rows) {
        // A fresh command for each row, so no row sees another row's input.
        TreeProbe probe("127.0.0.1", 1, "SN1");
        probe.input = QByteArray::fromStdString(row.text);
        probe.prepare();
        // The tree must equal parseInput's own result for the same bytes; a discarded result is
        // checked by its flag alone.
        const Json expected = korvex::parseInput(probe.input);
        EXPECT_EQ(probe.tree.is_discarded(), expected.is_discarded()) << row.text;
        if (!expected.is_discarded()) {
            EXPECT_EQ(probe.tree, expected) << row.text;
        }
        EXPECT_EQ(probe.kind, row.kind) << row.text;
    }
}

// --- Requests without payload: one frame per code and serial ---

TEST(EmptyRequest, EachSerialAndCodeHasItsOwnFrame)
{
    struct Row {
        const char* serial;
        quint16 code;
    };
    // The repeated last row checks that the same serial and code give the same frame again. The
    // rows with an empty serial check that the serial item is left out.
    const Row rows[] = {{"", 1}, {"0123456789", 1}, {"0123456789", 6}, {"SN2", 1}, {"", 6}, {"0123456789", 1}};
    // The version item expected in every frame, after the serial and before the code.
    const QByteArray version = item(65, u32(0x03090038));
    for (const Row& row : rows) {
        Command command("127.0.0.1", 1, row.serial);
        ASSERT_EQ(korvex::prepareEmpty(command, row.code), 0);
        // An empty serial leaves out item 6 entirely rather than sending it empty.
        const QByteArray serial = *row.serial ? item(6, row.serial) : QByteArray();
        // Expected frame: the serial item if there is one, the version item, then item 7 holding
        // the code as two bytes.
        EXPECT_EQ(command.request, frameOf(serial + version + item(7, u16(row.code)))) << row.serial << " " << row.code;
        // prepareEmpty leaves the command's output empty.
        EXPECT_TRUE(command.output.isEmpty());
    }
}

// --- parseInput on its own ---

TEST(ParseInput, NestingBeyondTheLimitCountsAsUnparsable)
{
    const int limit = korvex::kMaxInputDepth;
    // Exactly kMaxInputDepth nested arrays still parse; one more makes the whole text discarded.
    EXPECT_TRUE(korvex::parseInput(QByteArray::fromStdString(nested(limit, "1"))).is_array());
    EXPECT_TRUE(korvex::parseInput(QByteArray::fromStdString(nested(limit + 1, "1"))).is_discarded());
    // Objects count toward depth the same way: limit nested objects parse and limit + 1 do not.
    EXPECT_TRUE(korvex::parseInput(QByteArray::fromStdString(repeated("{\"a\":", limit) + "1" + repeated("}", limit)))
                    .is_object());
    EXPECT_TRUE(korvex::parseInput(QByteArray::fromStdString(repeated("{\"a\":", limit + 1) + "1" +
                                                             repeated("}", limit + 1)))
                    .is_discarded());
}

TEST(ParseInput, NullIsNullAndAnythingUnparsableIsDiscarded)
{
    // null parses to a null value, not to discarded.
    EXPECT_TRUE(korvex::parseInput("null").is_null());
    EXPECT_TRUE(korvex::parseInput("").is_discarded());
    EXPECT_TRUE(korvex::parseInput("nul").is_discarded());
    // The trailing zero byte is part of the text, so "null\0" is unparsable rather than cut at the
    // zero.
    EXPECT_TRUE(korvex::parseInput(QByteArray("null\0", 5)).is_discarded());
    // Key order in the text does not matter: the two parsed objects compare equal.
    EXPECT_EQ(korvex::parseInput(R"({"b":[1,"x"],"a":true})"), Json::parse(R"({"a":true,"b":[1,"x"]})"));
}

// --- The records the builder writes ---

class LoggingProbe : public Command {
public:
    LoggingProbe(const char* beginText, RequestBuilder::Options options)
        : Command("127.0.0.1", 1, "SN1"), beginText(beginText), options(options)
    {
    }
    // Stops before framing, so that only the builder's own records are written.
    int prepare() override
    {
        RequestBuilder b(*this, beginText, options);
        // isNull is already known once the builder is constructed, so construction is where the
        // input is parsed and logged.
        return b.isNull() ? korvex3::kNullInput : korvex3::kOk;
    }
    const char* beginText;
    RequestBuilder::Options options;
};

std::vector<std::string> recordsOf(const char* beginText, RequestBuilder::Options options, const QByteArray& input)
{
    // Created before the command so it collects every record that prepare writes.
    LogCapture log;
    LoggingProbe command(beginText, options);
    command.input = input;
    command.prepare();
    return log.lines();
}

using Lines = std::vector<std::string>;

TEST(RequestBuilderLog, BeginTextOnlyByDefault)
{
    // With default options only the begin text is recorded; a null begin text records nothing.
    EXPECT_EQ(recordsOf("probe begin", {}, R"({"a":1})"), Lines{"probe begin"});
    EXPECT_EQ(recordsOf(nullptr, {}, R"({"a":1})"), Lines{});
}

TEST(RequestBuilderLog, RawInputUpToTheFirstZeroByte)
{
    RequestBuilder::Options raw;
    raw.logRawInput = true;
    // Raw input is recorded as given, with its spaces and key order kept, and cut at the first
    // zero byte.
    EXPECT_EQ(recordsOf("probe begin", raw, R"({ "b": 2, "a": 1 })"), (Lines{"probe begin", R"({ "b": 2, "a": 1 })"}));
    EXPECT_EQ(recordsOf("probe begin", raw, "null"), (Lines{"probe begin", "null"}));
    EXPECT_EQ(recordsOf("probe begin", raw, QByteArray("ab\0cd", 5)), (Lines{"probe begin", "ab"}));
}

TEST(RequestBuilderLog, ParsedInputCompactAndNotForNull)
{
    RequestBuilder::Options parsed;
    parsed.logParsedInput = true;
    // The parsed record is compact with its keys sorted; null input yields no parsed record.
    EXPECT_EQ(recordsOf("probe begin", parsed, R"({ "b": 2, "a": 1 })"), (Lines{"probe begin", R"({"a":1,"b":2})"}));
    EXPECT_EQ(recordsOf("probe begin", parsed, "null"), Lines{"probe begin"});
}

TEST(RequestBuilderLog, InputNotReadWhenParseIsOff)
{
    RequestBuilder::Options ignored;
    ignored.parse = false;
    ignored.logRawInput = true;
    ignored.logParsedInput = true;
    // With parse off, neither log option has any effect and only the begin text is recorded.
    EXPECT_EQ(recordsOf("probe begin", ignored, "null"), Lines{"probe begin"});
}

}  // namespace
