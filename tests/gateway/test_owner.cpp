// korvex3d as its own process: the only one on its address and its data folder, refusing a
// damaged journal with words instead of an abort, and standing still (not forgetting) while its
// journal cannot take a write.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "support/child_process.h"
#include "gateway_fixture.h"
#include "support/quick_register.h"
#include "support/scratch_folder.h"

namespace gateway_tests {
namespace {

// Runs the service program as a separate child process, so that what belongs to a whole process
// (exit status, printed words, who holds an address or folder, file-size limits) can be checked
// from outside.
class GatewayOwner : public ::testing::Test {
protected:
    // Creates the scratch path before any start, so that the --data paths built under it have a
    // parent.
    void SetUp() override { std::filesystem::create_directories(folder); }

    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments)
    {
        return std::make_unique<ChildProcess>(KORVEX3D_PROGRAM, arguments);
    }
    // Takes the digits after the last colon, so a bracketed IPv6 address works too. For example,
    // "[::1]:9000" gives 9000. Without a colon the whole string goes to std::stoi, which throws on
    // an empty or non-numeric address.
    static int portOf(const std::string& address) { return std::stoi(address.substr(address.rfind(':') + 1)); }

    testing_support::ScratchFolder scratch{"korvex3d-owner"};
    // Initialised from scratch, which is declared just above it; member order makes scratch exist
    // before its path is read.
    std::string folder = scratch.path();
};

TEST_F(GatewayOwner, ASecondCopyOnTheSameAddressOrFolderStopsAndNamesTheFirst)
{
    // Port 0 lets the system choose a free port. listeningOn reports the real address, which the
    // first second copy then reuses.
    auto first = start({"--sim", "1", "--listen", "127.0.0.1:0", "--data", folder + "/a"});
    const std::string address = first->listeningOn();
    ASSERT_FALSE(address.empty());
    const std::string pid = std::to_string(first->pid());
    // Each entry clashes with the first copy on exactly one thing: its address with a separate
    // folder b, then a free port with the same folder a.
    const std::vector<std::vector<std::string>> seconds = {
        {"--sim", "1", "--listen", address, "--data", folder + "/b"},
        {"--sim", "1", "--listen", "127.0.0.1:0", "--data", folder + "/a"},
    };
    for (const auto& arguments : seconds) {
        auto second = start(arguments);
        std::string said;
        // Each second copy must end by itself with status 1, and its output must name the first
        // copy's pid.
        EXPECT_EQ(second->ended(said), 1);
        EXPECT_NE(said.find("in use by process " + pid + " (korvex3d)"), std::string::npos) << said;
    }
    // After both refusals the first copy must still serve. Six posts under one key must all answer
    // 201 and give one fd_number, so the set ends with a single entry.
    httplib::Client client("127.0.0.1", portOf(address));
    std::set<std::string> documents;
    for (int i = 0; i < 6; ++i) {
        const auto res = client.Post("/v1/registers/sim1/receipts", {{"Idempotency-Key", "one-key"}},
                                     receiptFor("one-key").dump(), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 201) << res->body;
        documents.insert(nlohmann::json::parse(res->body)["fd_number"].dump());
    }
    EXPECT_EQ(documents.size(), 1u);
}

TEST_F(GatewayOwner, ADamagedJournalIsRefusedWithHowToRecover)
{
    {
        auto service = start({"--sim", "1", "--listen", "127.0.0.1:0", "--data", folder});
        const std::string address = service->listeningOn();
        ASSERT_FALSE(address.empty());
        httplib::Client client("127.0.0.1", portOf(address));
        // The reply is not checked. The post only has to put a receipt into the journal, and the
        // size check below confirms the file grew.
        client.Post("/v1/registers/sim1/receipts", {{"Idempotency-Key", "k"}}, receiptFor("k").dump(), "application/json");
        // A SIGTERM stop must exit 0, so the journal file is whole before it is damaged.
        ASSERT_EQ(service->stop(SIGTERM), 0);
    }
    const std::string journal = folder + "/journal.sqlite3";
    const auto size = std::filesystem::file_size(journal);
    // More than 4096 bytes means there is something after the first 4096. The first damage keeps
    // those bytes and fills every later byte with 0xA5.
    ASSERT_GT(size, 4096u);
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"pages overwritten", [&] {
             std::fstream file(journal, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096);
             const std::string garbage(size - 4096, char(0xA5));
             file.write(garbage.data(), std::streamsize(garbage.size()));
         }},
        {"not a database", [&] { std::ofstream(journal, std::ios::trunc) << std::string(8192, 'x'); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        damage();
        auto service = start({"--sim", "1", "--listen", "127.0.0.1:0", "--data", folder});
        std::string said;
        EXPECT_EQ(service->ended(said), 1) << said;
        EXPECT_NE(said.find("does not start on a damaged journal"), std::string::npos) << said;
        // Each refusal must exit 1, explain itself and point to a ".recover" step rather than
        // abort.
        EXPECT_NE(said.find(".recover"), std::string::npos) << said;
    }
}

// The journal's file may not grow (a full disk, as a file size limit): the register's work stands
// still with the reason on /v1/health, a new receipt is refused rather than accepted and lost, and
// once the journal takes writes again the receipt that was under way ends, never left in between.
TEST_F(GatewayOwner, AJournalThatCannotWriteStopsTheRegisterUntilItCanAndForgetsNothing)
{
    korvex::sim::Simulator simulator(testing_support::quickRegister());
    ASSERT_TRUE(simulator.start());
    auto service = start({"--register", "r1=" + simulator.address(), "--listen", "127.0.0.1:0", "--data", folder,
                          "--timeout", "2000", "--wait", "30000"});
    const std::string address = service->listeningOn();
    ASSERT_FALSE(address.empty());
    httplib::Client client("127.0.0.1", portOf(address));
    // A 60 s read timeout keeps the client from giving up while the register's work stands still.
    client.set_read_timeout(60, 0);
    ASSERT_EQ(client.Post("/v1/registers/r1/calls/enter", "", "application/json")->status, 200);
    ASSERT_EQ(client.Post("/v1/registers/r1/calls/open-shift", R"({"user_id": 1})", "application/json")->status, 200);

    // The open-doc reply comes late: the receipt is under way when the journal stops taking writes.
    simulator.faults().add({korvex::sim::FaultKind::kDelay, 1, std::chrono::milliseconds(1500)});
    // Posted from another thread on its own client, because this reply is held back until the
    // journal writes again while the main client keeps polling.
    auto posted = std::async(std::launch::async, [&] {
        httplib::Client own("127.0.0.1", portOf(address));
        own.set_read_timeout(60, 0);
        return own.Post("/v1/registers/r1/receipts", {{"Idempotency-Key", "under-way"}},
                        receiptFor("under-way").dump(), "application/json");
    });
    // Up to 100 polls 20 ms apart wait for the receipt to read "running". If it never does, the
    // loop just ends and the test goes on.
    for (int i = 0; i < 100; ++i) {
        const auto res = client.Get("/v1/registers/r1/receipts/under-way");
        if (res && res->status == 200 && nlohmann::json::parse(res->body)["state"] == "running")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Sets a soft file-size limit of 1 byte on the running service from outside. The hard limit
    // stays unlimited so it can be raised again below.
    const rlimit full{1, RLIM_INFINITY};
    ASSERT_EQ(prlimit(service->pid(), RLIMIT_FSIZE, &full, nullptr), 0);

    nlohmann::json health = nlohmann::json::object();
    // Up to 200 polls 50 ms apart (about 10 s) wait for health to turn degraded.
    for (int i = 0; i < 200 && health.value("status", "") != "degraded"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        health = nlohmann::json::parse(client.Get("/v1/health")->body);
    }
    ASSERT_EQ(health["status"], "degraded") << health;
    EXPECT_EQ(health["problems"][0]["problem"], "journal_failure") << health;
    const auto refused = client.Post("/v1/registers/r1/receipts", {{"Idempotency-Key", "while-full"}},
                                     receiptFor("while-full").dump(), "application/json");
    // A new receipt is refused with 503, not accepted into a journal that cannot keep it.
    EXPECT_EQ(refused->status, 503) << refused->body;
    EXPECT_EQ(nlohmann::json::parse(refused->body)["error"]["code"], "journal_failure");

    const rlimit room{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(prlimit(service->pid(), RLIMIT_FSIZE, &room, nullptr), 0);
    nlohmann::json record;
    // Up to 300 polls 50 ms apart (about 15 s) wait for the under-way receipt to reach a final
    // state.
    for (int i = 0; i < 300; ++i) {
        record = nlohmann::json::parse(client.Get("/v1/registers/r1/receipts/under-way")->body);
        if (record["state"] == "fiscalised" || record["state"] == "failed")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(record["state"] == "fiscalised" || record["state"] == "failed") << record;
    const auto sales = saleDocuments(simulator.withState([](korvex::sim::RegisterState& s) { return s.drive.documents(); }));
    // Either end is allowed, but it must agree with the register: fiscalised with exactly one sale
    // on its drive, failed with none.
    EXPECT_EQ(sales.size(), record["state"] == "fiscalised" ? 1u : 0u) << record;
    EXPECT_EQ(nlohmann::json::parse(client.Get("/v1/health")->body)["status"], "ok");
    // 404 shows the refused receipt left no record.
    EXPECT_EQ(client.Get("/v1/registers/r1/receipts/while-full")->status, 404);
    // Waits for the background post, which captures locals by reference, before they go out of
    // scope.
    posted.get();
}

}  // namespace
}  // namespace gateway_tests
