#pragma once
// Every route of the API, set up in one place.

#include <httplib.h>

#include "service.h"

namespace korvex3d {

// Limits, access checks, the routes and the JSON answers for errors; `service` must outlive
// the server.
void mountRoutes(httplib::Server& server, Service& service);

}  // namespace korvex3d
