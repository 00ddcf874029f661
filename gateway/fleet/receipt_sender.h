#pragma once
// The outbox to KORVEX3_RECEIPTS: oldest first, each under "<fd_serial>:<fd_number>", marked sent
// only after the hub's acknowledgement. A failure ends the round, so that the order holds; what
// was not marked is sent again in the next round, after a reconnect or after a restart.

#include <functional>
#include <string>

#include <nats/nats.h>

#include "shop_jobs.h"

namespace korvex3_fleet {

class ReceiptSender {
public:
    ReceiptSender(std::string shop, ShopJobs& jobs, std::function<void(const std::string&)> report);

    // Sends what the outbox holds; false when the hub did not take all of it.
    bool round(jsCtx* jetStream);

private:
    std::string shop_;
    ShopJobs& jobs_;
    std::function<void(const std::string&)> report_;
};

}  // namespace korvex3_fleet
