#pragma once
// A request and its answer as the routes see them, apart from the server that carries them:
// header names in lower case, the path split from its query and percent-decoded.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex3d {

struct HttpRequest {
    std::string method;
    std::string path;   // decoded, without the query
    std::string query;  // as sent, after the '?'
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of header `name` (lower case), empty when absent.
    std::string header(std::string_view name) const;
    std::size_t headerCount(std::string_view name) const;
    // A query parameter, decoded; nothing when absent.
    std::optional<std::string> param(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    void setHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

// "/v1/registers/r1" as {"v1", "registers", "r1"}: the path's segments after its first '/'.
std::vector<std::string> pathSegments(const std::string& path);

// %XX sequences decoded, and '+' as a space when `plusIsSpace` (query strings); nothing for a
// malformed escape.
std::optional<std::string> percentDecoded(std::string_view text, bool plusIsSpace);

}  // namespace korvex3d
