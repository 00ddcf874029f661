/*
 * Parses the fleet flags into ShopSettings, then checks the settings as a whole.
 */
#include "shop_settings.h"

#include <charconv>

#include "ids.h"

namespace korvex3_fleet {

const char* const kFleetFlags[10] = {"fleet",     "shop",      "fleet-user", "fleet-password-file", "fleet-creds",
                                     "fleet-ca",  "fleet-cert", "fleet-key", "fleet-domain",        "health-every"};

std::optional<std::string> applyFleetFlag(const std::string& name, const std::string& value, ShopSettings& settings)
{
    HubSettings& hub = settings.hub;
    // Parallel to kFleetFlags: a flag with a text target stores its value there; the two nulls are
    // --fleet, which appends a server, and --health-every, which is parsed.
    std::string* const texts[] = {nullptr,       &settings.shop, &hub.user,     &hub.passwordFile, &hub.credsFile,
                                  &hub.caFile,   &hub.certFile,  &hub.keyFile,  &hub.domain,       nullptr};
    for (std::size_t i = 0; i < std::size(kFleetFlags); ++i) {
        if (name != kFleetFlags[i])
            continue;
        if (texts[i]) {
            *texts[i] = value;
            return std::string();
        }
        if (name == "fleet") {
            hub.servers.push_back(value);
            return std::string();
        }
        long seconds = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // The whole value must be a decimal number from 1 to 86400: "90" gives 90 seconds, while
        // "90s" stops before its end and "0" is out of range, both refused.
        if (ec != std::errc() || end != value.data() + value.size() || seconds < 1 || seconds > 86400)
            return std::string("--health-every takes 1 to 86400 seconds");
        settings.healthEvery = std::chrono::seconds(seconds);
        return std::string();
    }
    return std::nullopt;
}

std::string fleetSettingsProblem(const ShopSettings& settings, const std::vector<std::string>& registerIds)
{
    // Without --fleet, a --shop, --fleet-user or --fleet-creds is reported as a problem; with none
    // of them the service runs without a fleet.
    if (!settings.enabled())
        return settings.shop.empty() && settings.hub.user.empty() && settings.hub.credsFile.empty()
                   ? ""
                   : "the fleet flags need --fleet URL";
    if (!validId(settings.shop))
        return "--shop takes " + std::string(kIdRule) + ", not \"" + settings.shop + "\"";
    for (const std::string& id : registerIds)
        if (!validId(id))
            return "with --fleet a register id is " + std::string(kIdRule) + ", not \"" + id + "\"";
    return settingsProblem(settings.hub);
}

}  // namespace korvex3_fleet
