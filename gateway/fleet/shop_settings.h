#pragma once
// korvex3d's fleet flags: --fleet URL (repeats), --shop ID, --fleet-user, --fleet-password-file,
// --fleet-creds, --fleet-ca, --fleet-cert, --fleet-key, --fleet-domain, --health-every SECONDS.
// The service hands each flag it does not know itself to applyFleetFlag, then asks
// fleetSettingsProblem with its register ids before it starts; a problem means exit status 2.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "contract.h"
#include "hub_connection.h"

namespace korvex3_fleet {

struct ShopSettings {
    HubSettings hub;       // hub.servers empty: the service runs without a fleet
    std::string shop;
    std::chrono::seconds healthEvery = kDefaultHealthEvery;

    bool enabled() const { return !hub.servers.empty(); }
};

// Every flag above, as getopt_long names them, each taking a value.
extern const char* const kFleetFlags[10];

// Applies "--NAME VALUE" (NAME without its dashes); nothing when NAME is not a fleet flag,
// else the problem with the value in words, empty when there is none.
std::optional<std::string> applyFleetFlag(const std::string& name, const std::string& value, ShopSettings& settings);

// What is wrong with the settings for the service with these registers, in words; empty when
// nothing is (also when no --fleet was given and none of the rest either).
std::string fleetSettingsProblem(const ShopSettings& settings, const std::vector<std::string>& registerIds);

}  // namespace korvex3_fleet
