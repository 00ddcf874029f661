#pragma once
// Who may use the API: the bearer token when one is set, and browsers only from the configured
// origins (CORS).

#include <httplib.h>

#include "settings.h"

namespace korvex3d {

// Installs the check that runs before every route; answers 401, 403 and preflights itself.
void guardAccess(httplib::Server& server, const Settings& settings);

}  // namespace korvex3d
