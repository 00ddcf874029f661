/*
 * Keeps the service's counters in memory, behind one mutex, and renders them in the Prometheus
 * text format. call, receiptDone and rejected each bump a std::map entry keyed by its labels. text
 * then walks every map in key order and writes a HELP and TYPE header followed by one sample per
 * key. Queue lengths are not stored here: the caller passes them to text at each rendering. The
 * latency histogram's buckets are cumulative, as the format expects.
 */
#include "metrics.h"

#include <sstream>

namespace korvex3d {

namespace {

// A label value with backslash, quote and newline escaped.
std::string label(const std::string& value)
{
    // A backslash or a quote gets a backslash in front of it, and the result is wrapped in quotes:
    // a"b becomes "a\"b".
    std::string escaped;
    for (const char c : value) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c == '\n' ? 'n' : c;
    }
    return '"' + escaped + '"';
}

}  // namespace

void Metrics::call(const std::string& registerId, const std::string& function, int result, std::int64_t response)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Every call is counted by register, function and library result. The register's response is
    // not part of this key.
    ++calls_[{registerId, function, result}];
    // A call counts as a failure when either the library result or the register's response is
    // nonzero. For example, result 0 with response 3 adds one under result 0 in calls_ and one
    // under (0, 3) in failures_.
    if (result != 0 || response != 0)
        ++failures_[{registerId, function, result, response}];
}

void Metrics::receiptDone(const std::string& registerId, const std::string& state, double seconds)
{
    std::lock_guard<std::mutex> guard(lock_);
    ++receipts_[{registerId, state}];
    // The first receipt from a register creates its zeroed histogram.
    Histogram& h = latency_[registerId];
    // Every bucket whose bound is at least `seconds` is bumped, so the counts are cumulative. For
    // example, 0.3 s bumps the seven buckets from 0.5 to 60. Anything over 60 s bumps none and
    // shows only in count, sum and the +Inf bucket.
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i])
            ++h.counts[i];
    ++h.count;
    h.sum += seconds;
}

void Metrics::rejected(const std::string& registerId)
{
    std::lock_guard<std::mutex> guard(lock_);
    ++rejected_[registerId];
}

std::string Metrics::text(const std::map<std::string, std::size_t>& queues) const
{
    std::lock_guard<std::mutex> guard(lock_);
    std::ostringstream out;
    out << "# HELP korvex3d_calls_total Library calls made on registers, by result code.\n"
           "# TYPE korvex3d_calls_total counter\n";
    // The result code is printed as a quoted integer label, e.g. result="0".
    for (const auto& [k, n] : calls_)
        out << "korvex3d_calls_total{register=" << label(std::get<0>(k)) << ",function=" << label(std::get<1>(k))
            << ",result=\"" << std::get<2>(k) << "\"} " << n << '\n';
    out << "# HELP korvex3d_call_failures_total Calls that failed in the library (result) or were refused by the "
           "register (response).\n"
           "# TYPE korvex3d_call_failures_total counter\n";
    for (const auto& [k, n] : failures_)
        out << "korvex3d_call_failures_total{register=" << label(std::get<0>(k))
            << ",function=" << label(std::get<1>(k)) << ",result=\"" << std::get<2>(k) << "\",response=\""
            << std::get<3>(k) << "\"} " << n << '\n';
    out << "# HELP korvex3d_receipts_total Receipts that reached a final state.\n"
           "# TYPE korvex3d_receipts_total counter\n";
    for (const auto& [k, n] : receipts_)
        out << "korvex3d_receipts_total{register=" << label(k.first) << ",state=" << label(k.second) << "} " << n
            << '\n';
    out << "# HELP korvex3d_queue_rejections_total Jobs refused because the register's queue was full.\n"
           "# TYPE korvex3d_queue_rejections_total counter\n";
    for (const auto& [id, n] : rejected_)
        out << "korvex3d_queue_rejections_total{register=" << label(id) << "} " << n << '\n';
    out << "# HELP korvex3d_queue_length Jobs waiting or running on each register.\n"
           "# TYPE korvex3d_queue_length gauge\n";
    // Only registers present in the caller's map get a line.
    for (const auto& [id, n] : queues)
        out << "korvex3d_queue_length{register=" << label(id) << "} " << n << '\n';
    out << "# HELP korvex3d_receipt_seconds Time from accepting a receipt to its final state.\n"
           "# TYPE korvex3d_receipt_seconds histogram\n";
    for (const auto& [id, h] : latency_) {
        for (std::size_t i = 0; i < kBuckets.size(); ++i)
            out << "korvex3d_receipt_seconds_bucket{register=" << label(id) << ",le=\"" << kBuckets[i] << "\"} "
                << h.counts[i] << '\n';
        // The +Inf bucket is the total count, because every observation falls under it.
        out << "korvex3d_receipt_seconds_bucket{register=" << label(id) << ",le=\"+Inf\"} " << h.count << '\n'
            << "korvex3d_receipt_seconds_sum{register=" << label(id) << "} " << h.sum << '\n'
            << "korvex3d_receipt_seconds_count{register=" << label(id) << "} " << h.count << '\n';
    }
    return out.str();
}

}  // namespace korvex3d
