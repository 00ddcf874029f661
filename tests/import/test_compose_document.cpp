/*
 * Runs CommandImport::composeDocument on document buffers filled by hand. Each buffer is a
 * stored-document header followed by tagged items. The result is an envelope of response, extended
 * and data. The tests cover the JSON key and value for every document and position tag, positions
 * listed last first, the UTF-8 and escaped text forms, escaping of awkward bytes, repeated tags
 * and buffers cut short. Every buffer is composed twice, once with the log off and once with a
 * LogCapture on, and the two outputs must match byte for byte.
 */
#include <gtest/gtest.h>

#include "import/command_import.h"
#include "support/frames.h"
#include "support/hex.h"
#include "support/log_capture.h"

using namespace testing_support;

namespace {

// "Рога" and "шт" in CP866, and what they become.
const char* const kRogaCp866 = "90 AE A3 A0";
// The same word as UTF-8 bytes, which is what the plain form writes for CP866 text tags.
const char* const kRogaUtf8 = "\xD0\xA0\xD0\xBE\xD0\xB3\xD0\xB0";
const char* const kRogaEscaped = "\\u0420\\u043e\\u0433\\u0430";

// Port 1 is never contacted: composeDocument reads only documentBuffer and the escaped flag, and
// writes output.
QByteArray composed(const QByteArray& buffer, bool escaped)
{
    CommandImport command("127.0.0.1", 1, QString(), escaped);
    command.documentBuffer = buffer;
    command.composeDocument();
    return command.output;
}

// composeDocument() needs no connection: the buffer is filled by hand. The text is written in
// one pass while the log is off and dumped from a tree while it is on: every case checks that
// both give the same bytes.
class ComposeDocument : public ::testing::Test {
protected:
    // Composes the same buffer twice and fails if the outputs differ. The parsed envelope is kept
    // so tests can check response and extended.
    Json compose(const QByteArray& buffer, bool escaped = false)
    {
        output = composed(buffer, escaped);
        {
            LogCapture log;
            EXPECT_EQ(composed(buffer, escaped), output) << "with the log on";
        }
        envelope = Json::parse(output.toStdString());
        return envelope["data"];
    }

    QByteArray output;
    Json envelope;
};

struct Row {
    quint16 documentTag;
    const char* value;  // hex
    const char* key;
    Json expected;
};

// All rows go into one document. Money values come out as a hundred times their little-endian
// value, so E8 03 (1000) becomes 100000. fd_date is read little-endian, and fd_sign takes the last
// four of its six bytes big-endian.
TEST_F(ComposeDocument, MapsEveryDocumentTag)
{
    const Row rows[] = {
        {1041, "30 30 31 32", "fd_serial", "0012"},
        {1048, kRogaCp866, "company_name", kRogaUtf8},
        {1018, "37 37 30 37", "company_inn", "7707"},
        {1012, "00 F1 53 65", "fd_date", 1700000000u},
        {1077, "AA BB 12 34 56 78", "fd_sign", 0x12345678u},
        {1038, "11 00", "shift_id", 17u},
        {1054, "01", "doc_kind", 1u},
        {1020, "E8 03", "check_total", 100000u},
        {1021, kRogaCp866, "user_name", kRogaUtf8},
        {1031, "10 27", "cash", 1000000u},
        {1081, "01", "credit", 100u},
        {1215, "02", "prepay", 200u},
        {1216, "03", "postpay", 300u},
        {1217, "04", "otherpay", 400u},
        {1055, "02", "taxcode", 2u},
        {1228, "35 30 30 31", "client_inn", "5001"},
        {1227, kRogaCp866, "client_name", kRogaUtf8},
    };
    QByteArray items;
    for (const Row& row : rows)
        items += item(row.documentTag, hex(row.value));
    const Json data = compose(storedDocument(3, items));

    for (const Row& row : rows)
        EXPECT_EQ(data.value(row.key, Json()), row.expected) << row.key;
    EXPECT_EQ(data["fd_doc_type"], 3u);
    EXPECT_TRUE(data["list"].is_null());
    // Besides the rows only fd_doc_type and list appear, so no tag adds an extra key.
    EXPECT_EQ(data.size(), std::size(rows) + 2);
    EXPECT_EQ(envelope["response"], 0);
    EXPECT_EQ(envelope["extended"], 0);
}

TEST_F(ComposeDocument, MapsEveryPositionTagAndListsPositionsLastFirst)
{
    // mark_stamp comes out as the base64 of its bytes, so 01 02 03 becomes AQID, while unit is
    // converted from CP866 like name.
    const Row rows[] = {
        {1030, kRogaCp866, "name", kRogaUtf8},
        {1079, "E8 03", "price", 100000u},
        {1023, "03 DC 05", "quant", 15000u},
        {1199, "06", "tax_id", 1},
        {1200, "0A", "tax_value", 1000u},
        {1214, "04", "payment_method", 4u},
        {1212, "01", "item_attr", 1u},
        {1162, "01 02 03", "mark_stamp", "AQID"},
        {1197, "E8 E2", "unit", "\xD1\x88\xD1\x82"},
    };
    QByteArray full;
    for (const Row& row : rows)
        full += item(row.documentTag, hex(row.value));
    // The full position comes first in the buffer and last in the list. Tag 1020 after the
    // positions still sets the document's check_total, with 06 becoming 600.
    const QByteArray items = item(1059, full) + item(1059, item(1079, hex("02"))) +
                             item(1059, item(1079, hex("03"))) + item(1020, hex("06"));
    const Json data = compose(storedDocument(3, items));

    const Json& list = data["list"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Json({{"price", 300u}}));
    EXPECT_EQ(list[1], Json({{"price", 200u}}));
    for (const Row& row : rows)
        EXPECT_EQ(list[2].value(row.key, Json()), row.expected) << row.key;
    EXPECT_EQ(list[2].size(), std::size(rows));
    EXPECT_EQ(data["check_total"], 600u);
}

TEST_F(ComposeDocument, EscapedTextsAreAsciiEscapes)
{
    const QByteArray position = item(1059, item(1030, hex(kRogaCp866)) + item(1079, hex("01")));
    const Json data = compose(storedDocument(1, item(1048, hex("41 ") + hex(kRogaCp866)) + position), true);
    EXPECT_EQ(data["company_name"], std::string("\\u0041") + kRogaEscaped);
    EXPECT_EQ(data["list"][0]["name"], kRogaEscaped);
    EXPECT_EQ(data["list"][0]["price"], 100u);  // numbers are unaffected
}

// Texts as the compact dump writes them: control characters as lower-case \u00xx, bytes that
// are not UTF-8 as U+FFFD.
TEST_F(ComposeDocument, TextsNeedingEscapes)
{
    struct Case {
        const char* what;
        quint16 documentTag;
        const char* value;  // hex
        bool escaped;
        const char* member;  // as it appears in the output
    };
    // Only CP866 tags map 22 and 5C to an escaped quote and backslash. Other text tags keep valid
    // UTF-8 bytes as they are. Each invalid byte becomes U+FFFD, and a sequence cut off by the end
    // becomes a single one. 7F passes through unescaped.
    const Case cases[] = {
        {"bytes as they are", 1041, "41 42", false, R"("fd_serial":"AB")"},
        {"quote and backslash", 1041, "22 5C", false, R"("fd_serial":"\"\\")"},
        {"control characters", 1041, "09 0A 0B 1F 7F", false, "\"fd_serial\":\"\\t\\n\\u000b\\u001f\x7F\""},
        {"UTF-8 bytes", 1018, "D0 A0 33", false, "\"company_inn\":\"\xD0\xA0" "3\""},
        {"bytes that are not UTF-8", 1018, "41 D0 FF C0 80", false, "\"company_inn\":\"A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"a sequence cut by the end", 1228, "41 E2 82", false, "\"client_inn\":\"A\xEF\xBF\xBD\""},
        {"CP866 control character", 1048, "41 1F", false, R"("company_name":"A\u001f")"},
        {"CP866 quote", 1048, "22", false, R"("company_name":"\"")"},
        {"CP866 backslash", 1048, "5C 41", false, R"("company_name":"\\A")"},
        {"escaped text", 1048, "41 22", true, R"("company_name":"\\u0041\\u0022")"},
    };
    for (const Case& c : cases) {
        compose(storedDocument(1, item(c.documentTag, hex(c.value))), c.escaped);
        EXPECT_TRUE(output.contains(c.member)) << c.what << ": " << output.toStdString();
    }
}

TEST_F(ComposeDocument, LastOccurrenceOfARepeatedTagWins)
{
    // Tag 1038 appears twice, and the value read last, 2, replaces the first.
    const Json data = compose(storedDocument(1, item(1038, u32(1)) + item(1038, u32(2))));
    EXPECT_EQ(data["shift_id"], 2u);
}

TEST_F(ComposeDocument, ShortPiecesAreComposedFromWhatIsThere)
{
    struct Case {
        const char* what;
        QByteArray buffer;
        Json expected;
    };
    const QByteArray shift = item(1038, u32(9));
    // Parsing keeps what it has read and stops at whatever is missing. The type comes from the
    // first header byte. Items are read up to the end of the buffer or the stated length,
    // whichever comes first. A fiscal sign shorter than six bytes is dropped, and a truncated item
    // inside a position ends that position only.
    const Case cases[] = {
        {"one byte of the header", hex("05"), {{"fd_doc_type", 5u}, {"list", nullptr}}},
        {"header only", hex("05 00 10 00"), {{"fd_doc_type", 5u}, {"list", nullptr}}},
        {"stated length beyond the data", hex("05 00 FF 00") + shift, {{"fd_doc_type", 5u}, {"list", nullptr}, {"shift_id", 9u}}},
        {"truncated last item", hex("05 00 FF 00") + shift + hex("14 04 08 00 01"),
         {{"fd_doc_type", 5u}, {"list", nullptr}, {"shift_id", 9u}}},
        {"bytes after the stated length are ignored", storedDocument(5, shift) + item(1054, hex("01")),
         {{"fd_doc_type", 5u}, {"list", nullptr}, {"shift_id", 9u}}},
        {"fiscal sign shorter than 6 bytes", storedDocument(5, item(1077, hex("00 00 01 02 03"))),
         {{"fd_doc_type", 5u}, {"list", nullptr}}},
        {"an empty position is an empty object", storedDocument(5, item(1059, QByteArray())),
         Json::parse(R"({"fd_doc_type":5,"list":[{}]})")},
        {"a truncated item ends its position only",
         storedDocument(5, item(1059, item(1079, hex("02")) + hex("1E 04 05 00 01")) + shift),
         Json::parse(R"({"fd_doc_type":5,"list":[{"price":200}],"shift_id":9})")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compose(c.buffer), c.expected) << c.what;
}

}  // namespace
