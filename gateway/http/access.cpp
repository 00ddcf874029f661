/*
 * Applies Access's gate in a fixed order: duplicate headers, Host, Origin, the CORS preflight,
 * then the bearer token, so an allowed origin's preflight is answered before any token is asked
 * for. The content-type rule is a separate check, and addHeaders adds CORS headers only for
 * origins listed in the settings.
 */
#include "access.h"

#include <arpa/inet.h>

#include <algorithm>

#include "http_reply.h"

namespace korvex3d {

namespace {

// Headers whose second copy would make the request mean two things.
constexpr const char* kSingleHeaders[] = {"host",   "content-length", "content-type", "transfer-encoding",
                                          "origin", "authorization",  "idempotency-key"};

// Compares in time that does not depend on where the texts differ.
bool sameSecret(const std::string& given, const std::string& expected)
{
    // A length mismatch presets the result to unequal; the loop still runs over every given byte,
    // reading expected modulo its length so that it never reads past its end.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
    return difference == 0;
}

bool ipLiteral(const std::string& host)
{
    in_addr v4{};
    in6_addr v6{};
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) == 1;
    return inet_pton(AF_INET, host.c_str(), &v4) == 1;
}

// HOST[:PORT] split at the port's colon ("[::1]:8480" keeps its brackets).
std::pair<std::string, std::string> hostAndPort(const std::string& value)
{
    // The last colon is the port's unless a ']' follows it: "[::1]:8480" splits into "[::1]" and
    // "8480", while "[::1]" alone has its last colon inside the brackets and stays whole.
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos || value.find(']', colon) != std::string::npos)
        return {value, {}};
    return {value.substr(0, colon), value.substr(colon + 1)};
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool changesState(const std::string& method) { return method != "GET" && method != "HEAD" && method != "OPTIONS"; }

bool jsonContentType(const std::string& value)
{
    // Parameters after ';' are dropped and the rest trimmed and lowered, so "Application/JSON;
    // charset=utf-8" counts as JSON; an empty or blank value does not.
    const std::string type = lowerCase(value.substr(0, value.find(';')));
    const auto first = type.find_first_not_of(" \t");
    const auto last = type.find_last_not_of(" \t");
    return first != std::string::npos && type.substr(first, last - first + 1) == "application/json";
}

}  // namespace

bool Access::hostAllowed(const std::string& value) const
{
    // The Host is lowered before it is matched, so a configured server name matches only when it
    // is written in lower case.
    const std::string host = lowerCase(value);
    if (std::find(settings_.serverNames.begin(), settings_.serverNames.end(), host) != settings_.serverNames.end())
        return true;
    // An address or localhost cannot be rebound by a foreign DNS name; any other name must be configured.
    const auto [name, port] = hostAndPort(host);
    return (name == "localhost" || ipLiteral(name)) && (port.empty() ? port_ == 80 : port == std::to_string(port_));
}

bool Access::configuredOrigin(const std::string& origin) const
{
    return std::find(settings_.corsOrigins.begin(), settings_.corsOrigins.end(), origin) != settings_.corsOrigins.end();
}

bool Access::originAllowed(const std::string& origin, const std::string& host) const
{
    // The service's own page has as origin a scheme plus the request's very Host, so it passes
    // without configuration.
    return origin == "http://" + host || origin == "https://" + host || configuredOrigin(origin);
}

std::optional<HttpResponse> Access::refusal(const HttpRequest& request) const
{
    for (const char* name : kSingleHeaders)
        if (request.headerCount(name) > 1)
            return errorResponse(400, "duplicate_header", std::string("the header ") + name + " came more than once");
    const std::string host = request.header("host");
    if (host.empty())
        return errorResponse(400, "missing_host", "the request names no Host");
    if (!hostAllowed(host))
        return errorResponse(421, "unknown_host",
                     "this service does not answer to the name " + host + "; use its address, or start it with --server-name");
    const std::string origin = request.header("origin");
    const bool browser = !origin.empty();
    if (browser && !originAllowed(origin, host))
        return errorResponse(403, "origin_not_allowed", "the origin " + origin + " may not call this service from a browser");
    // A preflight is answered here, before the token check, because browsers send it without an
    // Authorization header; the Allow-Origin header comes only from addHeaders.
    if (request.method == "OPTIONS") {
        HttpResponse preflight;
        preflight.status = 204;
        preflight.setHeader("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        preflight.setHeader("Access-Control-Allow-Headers", "Authorization, Content-Type, Idempotency-Key");
        preflight.setHeader("Access-Control-Max-Age", "600");
        return preflight;
    }
    // The token guards only paths under /v1/; with no token set, every request passes this step.
    if (!settings_.token.empty() && request.path.rfind("/v1/", 0) == 0 &&
        !sameSecret(request.header("authorization"), "Bearer " + settings_.token)) {
        HttpResponse response = errorResponse(401, "unauthorized", "send the header Authorization: Bearer TOKEN");
        response.setHeader("WWW-Authenticate", "Bearer");
        return response;
    }
    return std::nullopt;
}

std::optional<HttpResponse> Access::contentRefusal(const HttpRequest& request) const
{
    if (!changesState(request.method) || jsonContentType(request.header("content-type")))
        return std::nullopt;
    return errorResponse(415, "unsupported_media_type",
                 "a " + request.method + " request carries Content-Type: application/json, even with an empty body");
}

void Access::addHeaders(const HttpRequest& request, HttpResponse& response) const
{
    const std::string origin = request.header("origin");
    // The service's own origin gets no CORS headers, since a same-origin page needs none.
    if (origin.empty() || !configuredOrigin(origin))
        return;
    response.setHeader("Access-Control-Allow-Origin", origin);
    response.setHeader("Vary", "Origin");
    response.setHeader("Access-Control-Expose-Headers", "Location, Retry-After");
}

}  // namespace korvex3d
