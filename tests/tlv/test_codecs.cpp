// Texts in the register's code pages: ASCII taken the short way must come out exactly as the
// converter would give it, and a converter kept between texts must carry nothing over.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <QString>
#include <QTextCodec>

#include "support/hex.h"
#include "tlv/codecs.h"

using testing_support::toHex;

namespace {

QByteArray encoded(const std::string& text, const QTextCodec* codec)
{
    return korvex::encodeText(text.data(), int(text.size()), codec);
}

TEST(EncodeText, AsciiComesOutAsTheConverterGivesIt)
{
    for (const QTextCodec* codec : {korvex::cp1251(), korvex::cp866()}) {
        ASSERT_NE(codec, nullptr);
        for (int c = 0; c < 0x80; ++c) {
            const std::string text = std::string(1, char(c)) + "A";
            EXPECT_EQ(encoded(text, codec), codec->fromUnicode(QString::fromUtf8(text.data(), int(text.size()))))
                << codec->name().toStdString() << " character " << c;
        }
    }
}

TEST(EncodeText, EachTextConvertsOnItsOwn)
{
    struct Row {
        std::string text;
        std::string cp1251;
    };
    const Row rows[] = {
        {"Иван", "C8 E2 E0 ED"}, {"A1", "41 31"}, {"Я\xE2\x98\x83", "DF 3F"}, {"", ""},
        {"\xF0\x9F\x98\x80" "Ж", "3F C6"}, {std::string("a\0b", 3), "61 00 62"},
    };
    // Twice in a row: what one text leaves in the kept converter must not reach the next.
    for (int round = 0; round < 2; ++round)
        for (const Row& row : rows)
            EXPECT_EQ(toHex(encoded(row.text, korvex::cp1251())), row.cp1251) << row.text;
}

TEST(EncodeText, WithoutCodecTheUtf8BytesAsGiven)
{
    EXPECT_EQ(toHex(encoded("Ж1", nullptr)), "D0 96 31");
    EXPECT_TRUE(korvex::encodesAsIs("Ж1", 3, nullptr));
    EXPECT_TRUE(korvex::encodesAsIs("A1", 2, korvex::cp1251()));
    EXPECT_FALSE(korvex::encodesAsIs("Ж1", 3, korvex::cp1251()));
    EXPECT_FALSE(korvex::encodesAsIs("A1", 2, korvex::cp866()));
}

TEST(EncodeText, ThreadsConvertAtTheSameTime)
{
    const std::string name = "Молоко пастеризованное";
    const QByteArray expected = korvex::cp1251()->fromUnicode(QString::fromStdString(name));
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int& count : wrong)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                count += encoded(name, korvex::cp1251()) != expected;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
