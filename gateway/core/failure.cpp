/*
 * Builds the core's two stock failures: an unknown register id as NotFound, and a full register
 * queue as Unavailable, counted as a rejection in the metrics first.
 */
#include "failure.h"

#include "service.h"

namespace korvex3d {

Failure unknownRegister(const std::string& registerId)
{
    return {FailureKind::NotFound, "unknown_register", "no register is served under the id " + registerId, {}};
}

Failure queueFull(Service& service, const RegisterWorker& worker)
{
    service.metrics().rejected(worker.id());
    return {FailureKind::Unavailable, "queue_full",
            "register " + worker.id() + " has " + std::to_string(worker.length()) + " jobs waiting; try again later",
            {}};
}

}  // namespace korvex3d
