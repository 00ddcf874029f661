#include "fleet_hub.h"

#include <sstream>

#include "setup.h"

namespace bench {

namespace {

korvex3_tests::NatsHubOptions nodesOf(int nodes)
{
    korvex3_tests::NatsHubOptions options;
    options.nodes = nodes;
    return options;
}

}  // namespace

FleetHub::FleetHub(int nodes) : hub(nodesOf(nodes))
{
    korvex3_fleet::HubSettings settings;
    settings.servers = hub.clientUrls();
    std::ostringstream report;
    if (hub.start(error) && office.open(settings, false, error))
        korvex3_fleet::setupHub(office.jetStream(), {nodes}, report, error);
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
