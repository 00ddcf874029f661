/*
 * Runs the link on two threads: sendState opens the hub connection, then sends receipts and health
 * each second or on wake, while takeJobs waits for that opening before taking jobs. Each thread
 * has its own Pacer, so wake() hurries only the state thread, and stop() ends both.
 */
#include "shop_link.h"

#include <iostream>

#include "health_reporter.h"
#include "job_taker.h"
#include "receipt_sender.h"

namespace korvex3_fleet {

namespace {

using namespace std::chrono_literals;

// How often the state thread looks at the outbox and the registers' health without news.
constexpr std::chrono::milliseconds kStateRound = 1s;
// The pause after the hub did not answer, before asking again.
constexpr std::chrono::milliseconds kRetryAfter = 1s;

}  // namespace

ShopLink::ShopLink(ShopSettings settings, ShopJobs& jobs, Report report)
    : settings_(std::move(settings)), jobs_(jobs), report_(std::move(report))
{
    if (!report_)
        report_ = [](const std::string& problem) { std::cerr << "korvex3d fleet: " << problem << "\n"; };
    settings_.hub.inboxPrefix = "_INBOX_" + settings_.shop;
}

ShopLink::~ShopLink() { stop(); }

bool ShopLink::start(std::string& error)
{
    error = fleetSettingsProblem(settings_, {});
    if (error.empty() && !settings_.enabled())
        error = "no --fleet server given";
    // stopping() stays true after stop(), so a link that was stopped cannot be started again
    // either.
    if (error.empty() && (stateThread_.joinable() || pacer_.stopping()))
        error = "the fleet link was started before";
    if (!error.empty())
        return false;
    stateThread_ = std::thread([this] { sendState(); });
    jobsThread_ = std::thread([this] { takeJobs(); });
    return true;
}

void ShopLink::stop()
{
    pacer_.stop();
    jobsPacer_.stop();
    if (stateThread_.joinable())
        stateThread_.join();
    if (jobsThread_.joinable())
        jobsThread_.join();
}

// Opens the connection (nats.c then keeps it up), then sends receipts and health each round.
void ShopLink::sendState()
{
    std::string error;
    if (!hub_.open(settings_.hub, true, error)) {
        report_(error);
        // Without this the jobs thread, still waiting for opened_, would keep pausing until
        // stop(); stopping its pacer lets it return at once.
        jobsPacer_.stop();
        return;
    }
    opened_ = true;
    jobsPacer_.wake();
    ReceiptSender receipts(settings_.shop, jobs_, report_);
    HealthReporter health(settings_.shop, settings_.healthEvery, jobs_, report_);
    do {
        if (hub_.connected()) {
            receipts.round(hub_.jetStream());
            health.round(hub_.jetStream());
        }
    } while (pacer_.pause(kStateRound));
}

void ShopLink::takeJobs()
{
    while (!opened_) {
        if (!jobsPacer_.pause(kRetryAfter))
            return;
    }
    JobTaker taker(settings_.shop, jobs_, report_);
    while (!jobsPacer_.stopping()) {
        // A successful round goes straight to the next, since the round itself waits up to a
        // second for a job; a failure or a dropped connection pauses first.
        if (hub_.connected() && taker.round(hub_.jetStream()))
            continue;
        if (!jobsPacer_.pause(kRetryAfter))
            return;
    }
}

}  // namespace korvex3_fleet
