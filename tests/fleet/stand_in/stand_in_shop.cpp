// A stand-in for a shop's korvex3d in the fleet's browser tests, until korvex3d takes the fleet
// flags in: the same flags (--sim N --shop ID --fleet URL ... --health-every S), the real shop
// link, and the in-memory fake service behind it with N registers r1..rN. Commands on standard
// input steer it as a shop's life would:
//   silence REGISTER   the register stops answering
//   answer REGISTER    it answers again
//   receipts REGISTER N   N receipts fiscalised there (as over the shop's own HTTP)
// It prints "ready" once its link has started and ends when standard input closes.
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>

#include "fleet/fake_shop.h"
#include "shop_link.h"

namespace {

using Json = nlohmann::json;

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The fake's registers with serials of their own and a last contact that moves while they answer
// (in steps of ten seconds, so that a quiet shop puts no new entry every second).
class StandInShop : public fleet_tests::FakeShop {
public:
    StandInShop(std::string shop, std::vector<std::string> registers)
        : FakeShop(registers), shop_(std::move(shop))
    {
        for (const std::string& id : registers)
            answering_[id] = true, lastContact_[id] = nowMs();
    }

    Json health(const std::string& register_) override
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        const std::int64_t now = nowMs();
        if (answering_[register_])
            lastContact_[register_] = now - now % 10'000;
        return {{"serial", "SN" + shop_ + register_}, {"fd_serial", "FD" + shop_ + register_},
                {"answers", answering_[register_]}, {"last_contact_ms", lastContact_[register_]},
                {"shift_open", true}, {"shift_number", 1}, {"shift_opened_ms", startedMs_},
                {"unsent_count", 0}, {"unsent_oldest_ms", nullptr}, {"fd_phase", "fiscal"},
                {"fd_valid_until_ms", startedMs_ + 400LL * 86'400'000}, {"firmware", "stand-in"},
                {"queue", 0}, {"version", "stand-in"}};
    }

    bool setAnswering(const std::string& register_, bool answering)
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (!answering_.count(register_))
            return false;
        answering_[register_] = answering;
        return true;
    }

private:
    std::string shop_;
    std::mutex stateLock_;
    std::map<std::string, bool> answering_;
    std::map<std::string, std::int64_t> lastContact_;
    std::int64_t startedMs_ = nowMs();
};

}  // namespace

int main(int argc, char** argv)
{
    korvex3_fleet::ShopSettings settings;
    int registers = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = std::string(argv[i]).substr(2);
        if (name == "sim") {
            registers = std::atoi(argv[i + 1]);
            continue;
        }
        const auto problem = korvex3_fleet::applyFleetFlag(name, argv[i + 1], settings);
        if (!problem || !problem->empty()) {
            std::cerr << "stand-in shop: " << (problem ? *problem : "unknown flag " + std::string(argv[i])) << "\n";
            return 2;
        }
    }
    std::vector<std::string> ids;
    for (int i = 1; i <= registers; ++i)
        ids.push_back("r" + std::to_string(i));
    const std::string problem = korvex3_fleet::fleetSettingsProblem(settings, ids);
    if (registers < 1 || !problem.empty()) {
        std::cerr << "stand-in shop: " << (problem.empty() ? "--sim N names no register" : problem) << "\n";
        return 2;
    }
    StandInShop shop(settings.shop, ids);
    korvex3_fleet::ShopLink link(settings, shop);
    std::string error;
    if (!link.start(error)) {
        std::cerr << "stand-in shop: " << error << "\n";
        return 1;
    }
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command, register_;
        int count = 0;
        words >> command >> register_ >> count;
        bool known = command == "silence" || command == "answer" ? shop.setAnswering(register_, command == "answer")
                                                                  : command == "receipts" && count > 0;
        for (int i = 0; known && command == "receipts" && i < count; ++i)
            shop.fiscalise(register_, 10000 * (i + 1));
        link.wake();
        std::cout << (known ? "done " : "unknown command: ") << line << std::endl;
    }
    link.stop();
    return 0;
}
