#pragma once
// One trace file in pcapng form. Its name may hold strftime fields ("%Y-%m-%d"): expanded in
// local time at each packet, so that a new day begins a new file. Files are created with mode
// 0600 (a trace holds receipts) and appended to; each opening starts a section of its own.

#include <chrono>
#include <string>

#include <QByteArray>

namespace korvex::trace {

class TraceFile {
public:
    explicit TraceFile(std::string pattern);
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Opens today's file now; false when it cannot be created or written.
    bool open();
    // Appends one packet with its time and comment. A file that cannot be written loses the
    // packet and nothing else: a trace never changes what a call does.
    void write(std::chrono::system_clock::time_point when, const QByteArray& packet, const std::string& comment);

private:
    bool openFor(std::chrono::system_clock::time_point when);

    std::string pattern_;
    std::string name_;  // the expansion the open descriptor belongs to
    int fd_ = -1;
};

// The file name `pattern` gives at `when`.
std::string expandName(const std::string& pattern, std::chrono::system_clock::time_point when);

}  // namespace korvex::trace
