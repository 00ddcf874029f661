#pragma once
// The worker's connection to one register through the library's plain functions. Every call
// that takes a task id gets one the journal has recorded first, so that the ids of a register
// never repeat, also across restarts of the service.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "calls/call.h"
#include "journal.h"
#include "metrics.h"
#include "settings.h"

namespace korvex3d {

class RegisterLink {
public:
    // `trace` names the folder of the register's protocol traces, if any.
    RegisterLink(std::string id, std::string address, korvex3_u16 timeout, TraceSettings trace, Journal& journal,
                 Metrics& metrics);
    ~RegisterLink();
    RegisterLink(const RegisterLink&) = delete;
    RegisterLink& operator=(const RegisterLink&) = delete;

    const std::string& id() const { return id_; }
    const std::string& address() const { return address_; }

    // A call by the tool's command name. For functions that take a task id, the id is written
    // to the journal first.
    korvex3_calls::Outcome call(const korvex3_calls::Subcommand& command, const korvex3_calls::Request& request);
    // The library's receipt engine on this register: korvex3_receipt_run with the document
    // `json`, or korvex3_receipt_settle with a journaled receipt when `settle`. Task ids go on
    // from the journal's: the observer records each before it goes out and tells taskTaken.
    korvex3_calls::Outcome receipt(bool settle, const std::string& json, std::chrono::milliseconds follow,
                                 const korvex3_receipt_observer& observer);
    void taskTaken(std::uint32_t task) { nextTask_ = std::max(nextTask_, task + 1); }
    // One exchange made for this register (`response` and `extended` when `code` is 0), counted
    // in the metrics.
    void exchanged(const std::string& function, int code, std::uint64_t response, std::uint64_t extended);

    // Frees the texts the library handed out so far; callers have copied what they keep.
    void freeTexts();
    // Whether the last exchange reached the register; empty before the first.
    std::optional<bool> answered() const { return answered_; }

private:
    int ensureOpen();

    std::string id_;
    std::string address_;
    korvex3_u16 timeout_;
    TraceSettings trace_;
    Journal& journal_;
    Metrics& metrics_;
    int handle_ = 0;
    std::uint32_t nextTask_ = 0;
    std::optional<bool> answered_;
};

}  // namespace korvex3d
