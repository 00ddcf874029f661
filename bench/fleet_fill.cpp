// bench_fleet_fill URL COUNT: COUNT synthetic health entries put into the health bucket of the
// hub at URL, as a chain's shops would (three registers a shop; one register in fifty with an
// alert, one in a hundred silent), for the console's benchmark.
#include <chrono>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "contract.h"
#include "hub_connection.h"

int main(int argc, char** argv)
{
    using namespace korvex3_fleet;
    if (argc != 3) {
        std::cerr << "usage: bench_fleet_fill URL COUNT\n";
        return 2;
    }
    HubSettings settings;
    settings.servers = {argv[1]};
    HubConnection hub;
    std::string error;
    if (!hub.open(settings, false, error)) {
        std::cerr << "bench_fleet_fill: " << error << "\n";
        return 1;
    }
    kvStore* raw = nullptr;
    if (js_KeyValue(&raw, hub.jetStream(), kRegistersBucket) != NATS_OK) {
        std::cerr << "bench_fleet_fill: no bucket " << kRegistersBucket << " (run setup first)\n";
        return 1;
    }
    KeyValuePtr bucket(raw);
    const long count = std::atol(argv[2]);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (long i = 0; i < count; ++i) {
        const std::string shop = "shop-" + std::to_string(i / 3 + 1), register_ = "r" + std::to_string(i % 3 + 1);
        const std::string serial = "SN" + std::to_string(100000000 + i);
        const nlohmann::json entry = {
            {member::kShop, shop}, {member::kRegister, register_}, {member::kSerial, serial},
            {member::kFdSerial, "FD" + std::to_string(900000000 + i)}, {member::kAnswers, i % 100 != 7},
            {member::kLastContactMs, i % 100 == 42 ? now - 3 * 3'600'000 : now}, {member::kShiftOpen, true},
            {member::kShiftNumber, 10}, {member::kShiftOpenedMs, i % 50 == 3 ? now - 85'000'000 : now - 3'600'000},
            {member::kUnsentCount, 0}, {member::kUnsentOldestMs, nullptr}, {member::kFdPhase, "fiscal"},
            {member::kFdValidUntilMs, now + 300LL * 86'400'000}, {member::kFirmware, "3.9"}, {member::kQueue, 0},
            {member::kVersion, "bench"}, {member::kUpdatedMs, now}};
        const std::string text = entry.dump();
        const natsStatus status = kvStore_Put(nullptr, bucket.get(), healthKey(shop, register_).c_str(), text.data(),
                                              int(text.size()));
        if (status != NATS_OK) {
            std::cerr << "bench_fleet_fill: " << natsProblem(status) << "\n";
            return 1;
        }
    }
    std::cout << count << " entries put\n";
    return 0;
}
