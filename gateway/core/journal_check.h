#pragma once
// The journal held against the register: a register whose fiscal drive holds receipts after the
// newest document the journal knows has made sales the journal lost (an empty or rolled-back
// journal). Keys posted again would then be sold again, so that register's receipts stop until
// an operator has looked (korvex3d --reconcile).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "register_link.h"

namespace korvex3d {

struct UnknownSales {
    std::string error;                    // the register could not be read: nothing is known
    std::uint32_t last = 0;               // the register's last fiscal document
    std::vector<nlohmann::json> receipts; // {"number", "date", "sum"}: receipts the journal does not know
    bool more = false;                    // more documents unknown to the journal than were read

    bool behind() const { return error.empty() && (!receipts.empty() || more); }
    // What is wrong, in words, with what to do; empty when nothing is.
    std::string problem(const std::string& registerId) const;
};

UnknownSales unknownSales(RegisterLink& link, Journal& journal);

}  // namespace korvex3d
