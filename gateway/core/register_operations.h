#pragma once
// What the service does about its registers for any client (the HTTP routes, the fleet): health,
// the registers and one register, a call of a device function, a register's queue. Answers are
// the JSON bodies clients get; failures follow failure.h.

#include <string>

#include <nlohmann/json.hpp>

#include "failure.h"
#include "service.h"

namespace korvex3d {

// Only what the workers already know: it answers at once whatever the registers do.
nlohmann::json serviceHealth(Service& service);
// Idle registers are asked at once, all together; a busy one is judged by its last exchange.
nlohmann::json registerList(Service& service);
// The register's identity, state and fiscal drive, read now.
Result<nlohmann::json> registerView(Service& service, const std::string& registerId);
// A device function by its call name with its input (an object for the functions that take
// JSON, {"task_id": n} for those that take a task); {"result", "message", "task_id", "output"}.
Result<nlohmann::json> runCall(Service& service, const std::string& registerId, const std::string& name,
                               const nlohmann::json& input);
Result<nlohmann::json> queueView(Service& service, const std::string& registerId);

// The library's version, "major.minor.build.revision".
std::string libraryVersion();

// A library result text as JSON: parsed when it is JSON, else the text itself; null for none.
nlohmann::json outputJson(const std::optional<std::string>& text);

}  // namespace korvex3d
