/*
 * Runs korvex3d's HttpGateway inside the test process in front of one in-process simulated
 * register, "r1", and gives the tests helpers to drive it over HTTP. Gateway starts the service,
 * serves it on a thread of its own and returns only once it is serving. GatewayTest starts the
 * simulator in SetUp, then a Gateway with settings() pointing at it, and hands out a client for
 * it. The simulator's log hook counts the requests it gets, under a mutex that registerRequests
 * also takes.
 */
#include "gateway_fixture.h"



#include "support/quick_register.h"

namespace gateway_tests {

nlohmann::json receiptFor(const std::string& key, std::uint64_t cash)
{
    // One item of price 1000000 and quantity 10000 paid with `cash`, the item named after the key.
    return {{"operator", {{"user_id", 1}, {"user_name", "Ivanova"}}},
            {"items", {{{"dept_id", 1}, {"price", 1000000}, {"quant", 10000}, {"intcode", "A1"}, {"name", "k-" + key}}}},
            {"payments", {{"cash", cash}}}};
}

korvex3d::ParsedSettings parseCommandLine(std::vector<std::string> words)
{
    // The program's name goes first, as in a real argv; `words` is taken by value, so the char
    // pointers into it stay valid through parseSettings, and the list ends with a null pointer.
    words.insert(words.begin(), "korvex3d");
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return korvex3d::parseSettings(int(words.size()), argv.data());
}

std::vector<std::pair<std::uint32_t, std::string>> saleDocuments(const std::vector<korvex::sim::FiscalDocument>& all)
{
    std::vector<std::pair<std::uint32_t, std::string>> sales;
    for (const auto& document : all)
        if (document.type == korvex::sim::doc_type::kReceipt && document.operation == 1)
            sales.emplace_back(document.number, document.positions.empty() ? "" : document.positions.front().name);
    return sales;
}

Gateway::Gateway(korvex3d::Settings settings) : gateway_(std::move(settings))
{
    // start returns the bound port, or zero or less with error_ filled; in that case no thread
    // runs and started() is false.
    port_ = gateway_.start(error_);
    if (port_ <= 0)
        return;
    thread_ = std::thread([this] { gateway_.serve(); });
    // Polled every millisecond so the constructor does not return before the server accepts
    // connections.
    while (!gateway_.serving())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Gateway::~Gateway()
{
    // stop comes first, since the thread's serve() only returns after it; the join would otherwise
    // wait for ever.
    gateway_.stop();
    if (thread_.joinable())
        thread_.join();
}

std::unique_ptr<httplib::Client> Gateway::client() const
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_read_timeout(60, 0);
    return client;
}

namespace {

// A quick register that reports each request it gets to `seen`.
korvex::sim::Options countingRegister(std::function<void()> seen)
{
    korvex::sim::Options options = testing_support::quickRegister();
    options.verbose = true;
    options.log = [seen = std::move(seen)](const std::string& line) {
        // rfind at position 0 matches only lines beginning with "request", so each such log line
        // counts one request.
        if (line.rfind("request", 0) == 0)
            seen();
    };
    return options;
}

}  // namespace

GatewayTest::GatewayTest()
    : simulator(countingRegister([this] {
          std::lock_guard<std::mutex> guard(requestsLock_);
          ++requests_;
      }))
{
}

std::size_t GatewayTest::registerRequests()
{
    std::lock_guard<std::mutex> guard(requestsLock_);
    return requests_;
}

void GatewayTest::SetUp()
{
    std::string error;
    ASSERT_TRUE(simulator.start(&error)) << error;
    startGateway(settings());
}

korvex3d::Settings GatewayTest::settings() const
{
    korvex3d::Settings s;
    s.dataDir = dataDir;
    s.listenPort = 0;
    s.registers = {{"r1", simulator.address()}};
    s.timeout = 1000;
    s.wait = std::chrono::milliseconds(20000);
    return s;
}

void GatewayTest::startGateway(const korvex3d::Settings& s)
{
    // The client goes before the gateway, and the old gateway is destroyed, stopping and joining
    // its thread, before the new one is constructed.
    client.reset();
    gateway.reset();
    gateway = std::make_unique<Gateway>(s);
    // A failed ASSERT only leaves this helper; SetUp and callers go on, with `client` still empty.
    ASSERT_TRUE(gateway->started()) << gateway->error();
    client = gateway->client();
}

void GatewayTest::readyForSales()
{
    ASSERT_EQ(call("enter")["result"], 0);
    ASSERT_EQ(call("open-shift", {{"user_id", 1}, {"user_name", "Ivanova"}})["result"], 0);
}

httplib::Result GatewayTest::postReceipt(const std::string& key, const nlohmann::json& receipt,
                                         const std::string& registerId)
{
    return client->Post(("/v1/registers/" + registerId + "/receipts").c_str(), {{"Idempotency-Key", key}},
                        receipt.dump(), "application/json");
}

nlohmann::json GatewayTest::finalRecord(const std::string& key)
{
    nlohmann::json record;
    // 200 polls 100 ms apart, about 20 s, ending early once the state is fiscalised, failed or
    // unknown.
    for (int i = 0; i < 200; ++i) {
        const auto res = client->Get(("/v1/registers/r1/receipts/" + key).c_str());
        // No reply or a status other than 200 gives an empty record, whose state reads as "".
        record = res && res->status == 200 ? nlohmann::json::parse(res->body) : nlohmann::json();
        const std::string state = record.value("state", "");
        if (state == "fiscalised" || state == "failed" || state == "unknown")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return record;
}

nlohmann::json GatewayTest::call(const std::string& name, const nlohmann::json& body)
{
    const auto res = client->Post(("/v1/registers/r1/calls/" + name).c_str(), body.dump(), "application/json");
    // No reply or a status other than 200 yields null, so a caller's check of ["result"] fails.
    if (!res || res->status != 200)
        return nullptr;
    return nlohmann::json::parse(res->body);
}

std::vector<std::pair<std::uint32_t, std::string>> GatewayTest::sales()
{
    return saleDocuments(simulator.withState([](korvex::sim::RegisterState& s) { return s.drive.documents(); }));
}

}  // namespace gateway_tests
