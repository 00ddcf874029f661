#pragma once
// korvex3d's side of the fleet. It connects out to the hub (nothing listens in the shop), takes
// the shop's jobs and runs them through ShopJobs, publishes their results, the outbox's receipts
// and each register's health. The hub may be down at start or go away for hours: the link keeps
// trying on its own threads and never blocks the service that owns it.
//
//   korvex3_fleet::ShopLink fleet(settings, shopJobs);   // settings checked by fleetSettingsProblem
//   fleet.start(error);
//   ... fleet.wake() after a receipt is fiscalised or a register's state changes ...
//   fleet.stop();                                        // or let it go out of scope

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "hub_connection.h"
#include "pacer.h"
#include "shop_jobs.h"
#include "shop_settings.h"

namespace korvex3_fleet {

class ShopLink {
public:
    using Report = std::function<void(const std::string&)>;

    // `report` gets each problem in words (standard error by default); `jobs` must outlive the link.
    ShopLink(ShopSettings settings, ShopJobs& jobs, Report report = {});
    ~ShopLink();
    ShopLink(const ShopLink&) = delete;
    ShopLink& operator=(const ShopLink&) = delete;

    // Starts the threads and returns at once, hub up or not; false with `error` set for settings
    // that cannot work (see fleetSettingsProblem) or a second start.
    bool start(std::string& error);
    // Waits for a running job to end, then for the threads.
    void stop();
    // The outbox or a register's health changed: send now rather than in the next round.
    void wake() { pacer_.wake(); }
    bool connected() const { return opened_ && hub_.connected(); }

private:
    void sendState();
    void takeJobs();

    ShopSettings settings_;
    ShopJobs& jobs_;
    Report report_;
    HubConnection hub_;
    std::atomic<bool> opened_{false};
    Pacer pacer_;
    Pacer jobsPacer_;
    std::thread stateThread_;
    std::thread jobsThread_;
};

}  // namespace korvex3_fleet
