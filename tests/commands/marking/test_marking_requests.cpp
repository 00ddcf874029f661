// The marking-code check: the required code, status and quantity, the three numbers that are
// always written, and the checks of a fractional quantity against the unit.
#include <gtest/gtest.h>

#include "commands/marking/command_query_marking.h"
#include "support/request_cases.h"

using namespace testing_support;

namespace {

// The marking check is sent under code 228.
const CommandKind marking = kindOf<CommandQueryMarking>(228);
// The three required members; every accepted case starts from these.
const std::string kMarkingInput = R"("mark_stamp": "0104", "mark_status": 1, "quant": 1)";
// The stamp "0104" as its four ASCII bytes, status 1 in one byte, and quant 1 in eight
// little-endian bytes, in that order.
const std::string kMarkingBasics = "7E 00 04 00 30 31 30 34 A3 00 01 00 01 26 00 08 00 01 00 00 00 00 00 00 00";
// Numerator and denominator still go out, as eight zero bytes each, when the input leaves them
// out.
const std::string kZero64 = "00 00 00 00 00 00 00 00";

// unit_id, quant_numerator and quant_denominator as written after the basics.
std::string numbers(const char* unit, const char* numerator, const char* denominator)
{
    // Only the low byte of each count is given, so a test can use at most 255;
    // numbers("00","01","04") is unit 0 with the fraction 1/4.
    return std::string(" 8E 00 01 00 ") + unit + " A4 00 08 00 " + numerator + " 00 00 00 00 00 00 00 A5 00 08 00 " +
           denominator + " 00 00 00 00 00 00 00";
}

// Adds members to the valid base input, so each case changes only what it tests.
std::string with(const char* members) { return "{" + kMarkingInput + ", " + members + "}"; }

// The fraction rules: a numerator above its denominator, or with no denominator, is refused at
// quant_denominator, a denominator with a zero numerator at quant_numerator, and a fraction given
// together with a unit at unit_id. The timeout item 0x8A comes after the three numbers.
const RequestCase kMarkingCases[] = {
    {"TheExampleWithTask1", marking, 1, "{" + kMarkingInput + "}", 0,
     kTask1 + " " + kMarkingBasics + " 8E 00 01 00 00 A4 00 08 00 " + kZero64 + " A5 00 08 00 " + kZero64},
    {"QuarterOfAPack", marking, 0, with(R"("quant_numerator": 1, "quant_denominator": 4)"), 0,
     kMarkingBasics + numbers("00", "01", "04")},
    {"UnitWithoutFraction", marking, 0, with(R"("unit_id": 2)"), 0, kMarkingBasics + numbers("02", "00", "00")},
    {"TimeoutLast", marking, 0, with(R"("timeout": 1000)"), 0,
     kMarkingBasics + numbers("00", "00", "00") + " 8A 00 04 00 E8 03 00 00"},
    // No codec here: Cyrillic goes out as UTF-8, two bytes a letter.
    {"CyrillicStampInUtf8", marking, 0, R"({"mark_stamp": "Бв", "mark_status": 1, "quant": 1})", 0,
     "7E 00 04 00 D0 91 D0 B2 A3 00 01 00 01 26 00 08 00 01 00 00 00 00 00 00 00" + numbers("00", "00", "00")},
    {"Empty", marking, 1, "{}", -8, R"(["mark_stamp","mark_status","quant"])"},
    {"EmptyStamp", marking, 0, R"({"mark_stamp": "", "mark_status": 1, "quant": 1})", -8, R"(["mark_stamp"])"},
    {"NumeratorAboveDenominator", marking, 0, with(R"("quant_numerator": 5, "quant_denominator": 4)"), -8,
     R"(["quant_denominator"])"},
    {"NumeratorWithoutDenominator", marking, 0, with(R"("quant_numerator": 5)"), -8, R"(["quant_denominator"])"},
    {"DenominatorWithoutNumerator", marking, 0, with(R"("quant_numerator": 0, "quant_denominator": 4)"), -8,
     R"(["quant_numerator"])"},
    {"FractionWithUnit", marking, 0, with(R"("quant_numerator": 1, "quant_denominator": 4, "unit_id": 2)"), -8,
     R"(["unit_id"])"},
    {"ChecksInOrder", marking, 0, R"({"quant_numerator": 5, "quant_denominator": 4, "unit_id": 1})", -8,
     R"(["mark_stamp","mark_status","quant","quant_denominator","unit_id"])"},
};

// A bare fixture that takes a RequestCase as its parameter.
class MarkingRequest : public testing::TestWithParam<RequestCase> {};

// Runs each row of kMarkingCases through expectRequest.
TEST_P(MarkingRequest, Builds) { expectRequest(GetParam()); }

// caseName gives each instance its case's name.
INSTANTIATE_TEST_SUITE_P(Cases, MarkingRequest, testing::ValuesIn(kMarkingCases), caseName);

}  // namespace
