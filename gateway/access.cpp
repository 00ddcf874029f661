/*
 * Installs one pre-routing handler that runs before every route: it adds CORS headers for listed
 * origins, answers preflight requests itself and checks the bearer token on /v1/ paths, leaving
 * every other request to the routes.
 */
#include "access.h"

#include <algorithm>

#include "http_reply.h"

namespace korvex3d {

namespace {

// Compares in time that does not depend on where the texts differ.
bool sameSecret(const std::string& given, const std::string& expected)
{
    // A length mismatch marks a difference up front, and the loop then walks only the given text,
    // so the time depends on its length and not on where the bytes differ; expected is never empty
    // here because it starts with "Bearer ".
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
    return difference == 0;
}

}  // namespace

void guardAccess(httplib::Server& server, const Settings& settings)
{
    // settings is captured by reference and must outlive the server.
    server.set_pre_routing_handler([&settings](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        const bool allowed = !origin.empty() && std::find(settings.corsOrigins.begin(), settings.corsOrigins.end(),
                                                          origin) != settings.corsOrigins.end();
        if (allowed) {
            res.set_header("Access-Control-Allow-Origin", origin);
            // The reply depends on Origin, so caches must key on it.
            res.set_header("Vary", "Origin");
            res.set_header("Access-Control-Expose-Headers", "Location, Retry-After");
        }
        // Preflights are answered before the token check because browsers send them without the
        // Authorization header.
        if (req.method == "OPTIONS") {
            if (!allowed) {
                sendError(res, 403, "origin_not_allowed", "this origin may not call the API from a browser");
                return httplib::Server::HandlerResponse::Handled;
            }
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Idempotency-Key");
            res.set_header("Access-Control-Max-Age", "600");
            return httplib::Server::HandlerResponse::Handled;
        }
        // With no token set every /v1/ path is open, and paths outside /v1/ are never checked.
        if (!settings.token.empty() && req.path.rfind("/v1/", 0) == 0 &&
            !sameSecret(req.get_header_value("Authorization"), "Bearer " + settings.token)) {
            res.set_header("WWW-Authenticate", "Bearer");
            sendError(res, 401, "unauthorized", "send the header Authorization: Bearer TOKEN");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

}  // namespace korvex3d
