#pragma once
// `korvex3-fleet receipts`: every fiscalised receipt of the chain as JSON lines, through a durable
// reader that resumes where it stopped. A receipt is acknowledged only once its line is written,
// so a reader stopped in between prints it again next time: accounting keys on
// (fd_serial, fd_number).

#include <atomic>
#include <ostream>
#include <string>

#include <nats/nats.h>

namespace korvex3_fleet {

inline constexpr const char* kDefaultReceiptsReader = "accounting";

struct ReceiptsRequest {
    std::string durable = kDefaultReceiptsReader;
    bool follow = false;  // wait for new receipts until `stop` is set
};

bool feedReceipts(jsCtx* jetStream, const ReceiptsRequest& request, const std::atomic<bool>& stop, std::ostream& out,
                  std::string& error);

}  // namespace korvex3_fleet
