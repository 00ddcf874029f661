#pragma once
// What a shop's korvex3d does for the fleet: the fleet component (ShopLink) takes jobs from the
// hub and hands them here, reads each register's health, and publishes the receipts of the
// outbox. The service implements it over its own queue, journal and engine, the same as HTTP.
//
// ShopLink calls every member from its own threads, at most one job at a time, never holding a
// lock of its own; each member may block while a register works. None should throw: a job
// whose run throws is reported and left to the hub, which delivers it again.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvex3_fleet {

// A fiscalised receipt that the hub has not acknowledged yet.
struct OutboxReceipt {
    std::int64_t id = 0;          // the outbox's own, handed back to markReceiptSent
    std::string register_;
    std::string serial;           // the register's serial number
    std::string fdSerial;         // its fiscal drive's
    std::uint64_t fdNumber = 0;   // the fiscal document's number on that drive
    std::int64_t total = 0;       // 1/10000 of a rouble
    nlohmann::json record;        // the receipt record, as GET /receipts/{key} answers
};

class ShopJobs {
public:
    virtual ~ShopJobs() = default;

    // Runs the call `name` (as POST /calls/{name}) with `input` (null: none) on the register,
    // under `key`, at most once: a key that ran before gives back its stored final answer and
    // runs nothing. Returns the members "result", "message", "task_id" and "output" as the HTTP
    // call answers. A register this service does not run gets an answer saying so.
    virtual nlohmann::json runCall(const std::string& register_, const std::string& key, const std::string& name,
                                   const nlohmann::json& input) = 0;

    // Runs the receipt (as POST /receipts takes it) under `key`, at most once, and returns its
    // final record as GET /receipts/{key} answers: fiscalised, failed, or unknown where the
    // engine leaves it so; never an interim one. A key that ran before gives back its record.
    virtual nlohmann::json runReceipt(const std::string& register_, const std::string& key,
                                      const nlohmann::json& receipt) = 0;

    // The registers this service runs, by id.
    virtual std::vector<std::string> registers() = 0;

    // One register's health: any of "serial", "fd_serial", "answers", "last_contact_ms",
    // "shift_open", "shift_number", "shift_opened_ms", "unsent_count", "unsent_oldest_ms",
    // "fd_phase", "fd_valid_until_ms", "firmware", "queue", "version". ShopLink adds "shop",
    // "register" and "updated_ms", and null for each member left out. Asked about every second:
    // answer from what the service already knows, without a request to the register.
    virtual nlohmann::json health(const std::string& register_) = 0;

    // The outbox: fiscalised receipts whatever their source (HTTP, job, console) that the hub
    // has not acknowledged, oldest first, at most `limit`. They stay after a restart.
    virtual std::vector<OutboxReceipt> unsentReceipts(std::size_t limit) = 0;
    // The hub has acknowledged this receipt; it is not offered again.
    virtual void markReceiptSent(const OutboxReceipt& receipt) = 0;
};

}  // namespace korvex3_fleet
