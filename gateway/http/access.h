#pragma once
// Who may use the API, checked before any route: the Host a request names (no DNS rebinding),
// headers that must come once, the bearer token when one is set, the Origin of browsers (only
// the service's own page and the configured origins), and a JSON content type on every request
// that changes anything, which a cross-site form or no-CORS fetch cannot send.

#include <optional>

#include "http_message.h"
#include "settings.h"

namespace korvex3d {

class Access {
public:
    // `port`: the port the service listens on, which a Host without a configured name must carry.
    Access(const Settings& settings, int port) : settings_(settings), port_(port) {}

    // The answer when the request may go no further (400, 401, 403, 421, or a CORS
    // preflight's 204); nothing when it may.
    std::optional<HttpResponse> refusal(const HttpRequest& request) const;
    // 415 for a request to a route that changes something, unless its body is declared JSON.
    std::optional<HttpResponse> contentRefusal(const HttpRequest& request) const;
    // Headers every answer to `request` carries (CORS for a configured origin).
    void addHeaders(const HttpRequest& request, HttpResponse& response) const;

private:
    bool hostAllowed(const std::string& host) const;
    bool originAllowed(const std::string& origin, const std::string& host) const;
    bool configuredOrigin(const std::string& origin) const;

    const Settings& settings_;
    int port_;
};

}  // namespace korvex3d
