/*
 * Parses the parts of a request that routes read. percentDecoded turns %XX escapes, and '+' for
 * queries, into bytes. HttpRequest looks up headers by exact name and query parameters by decoded
 * name. pathSegments splits a path into the segments that route patterns are matched against.
 */
#include "http_message.h"

namespace korvex3d {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percentDecoded(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // The high digit is read only when two characters follow the '%', so "%4" at the end
            // or "%zz" anywhere fails the whole decode; "%2F" gives 2 * 16 + 15 = 47, the byte
            // '/'.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            out.push_back(char(high * 16 + low));
            i += 2;
        } else {
            out.push_back(plusIsSpace && text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

std::string HttpRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return {};
}

std::size_t HttpRequest::headerCount(std::string_view name) const
{
    std::size_t count = 0;
    for (const auto& header : headers)
        count += header.first == name ? 1 : 0;
    return count;
}

std::optional<std::string> HttpRequest::param(std::string_view name) const
{
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        // A key with a malformed escape decodes to nothing, which never equals a name, so that
        // pair is skipped; the first matching pair wins, and "k" without '=' gives an empty value.
        if (percentDecoded(pair.substr(0, equals), true) != std::string(name))
            continue;
        return percentDecoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    }
    return std::nullopt;
}

std::vector<std::string> pathSegments(const std::string& path)
{
    std::vector<std::string> parts;
    // Starts at 1 to skip the leading '/' that both request paths and route patterns carry; "/"
    // yields one empty segment and "/v1/" yields {"v1", ""}.
    std::size_t start = 1;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(path.substr(start, slash - start));
    parts.push_back(path.substr(start));
    return parts;
}

}  // namespace korvex3d
