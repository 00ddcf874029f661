#include "support/request_cases.h"

namespace testing_support {

void expectRequest(const RequestCase& c)
{
    const Outcome got = c.command.prepare(QByteArray::fromStdString(c.input), c.task);
    EXPECT_EQ(got.result, c.result);
    if (c.result == 0) {
        EXPECT_TRUE(got.framed);
        EXPECT_EQ(got.code, c.command.code);
        EXPECT_EQ(got.payload, c.expected);
        EXPECT_EQ(got.output, "");
    } else {
        EXPECT_FALSE(got.framed);
        EXPECT_EQ(got.output, c.expected);
    }
}

std::string caseName(const testing::TestParamInfo<RequestCase>& info) { return info.param.name; }

// The input's bytes outside printable ASCII as \xHH: CTest lists tests with this text, and one raw
// byte of a broken UTF-8 case makes grep take the whole log for binary.
void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.name << " (input ";
    for (const char ch : c.input) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F) {
            *os << ch;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
        }
    }
    *os << ")";
}

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

}  // namespace testing_support
