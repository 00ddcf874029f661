#include "fleet_hub.h"

#include <sstream>

#include "setup.h"

namespace bench {

namespace {

korvex3_tests::NatsHubOptions oneNode()
{
    korvex3_tests::NatsHubOptions options;
    options.nodes = 1;
    return options;
}

}  // namespace

FleetHub::FleetHub() : hub(oneNode())
{
    korvex3_fleet::HubSettings settings;
    settings.servers = hub.clientUrls();
    std::ostringstream report;
    if (hub.start(error) && office.open(settings, false, error))
        korvex3_fleet::setupHub(office.jetStream(), {}, report, error);
}

StoreSize storeSize(jsCtx* jetStream, const char* stream)
{
    jsStreamInfo* raw = nullptr;
    jsErrCode code = jsErrCode(0);
    if (js_GetStreamInfo(&raw, jetStream, stream, nullptr, &code) != NATS_OK)
        return {};
    korvex3_fleet::StreamInfoPtr info(raw);
    return {info->State.Bytes, info->State.Msgs};
}

}  // namespace bench
