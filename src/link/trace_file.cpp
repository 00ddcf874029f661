/*
 * Writes pcapng files. Each opening appends a section header and one raw-IP interface description
 * with microsecond timestamps; each packet becomes an enhanced packet block carrying its comment.
 * The name is expanded again at every write, and when it changes the old descriptor is closed and
 * the new file gets a section of its own. A block that fails to write is lost alone, and a failed
 * opening is tried again at the next packet.
 */
#include "link/trace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "link/pcapng_format.h"
#include "tlv/byte_order.h"

namespace korvex::trace {
namespace {

using namespace pcapng;

constexpr quint32 kSnapLength = 0;  // no limit

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8.
int padded(int size) { return (size + 3) & ~3; }

// The length field holds the unpadded size, and the zeros keep the next option four-byte aligned:
// "libkorvex3", 10 bytes, gets 2 zeros for a 16-byte option.
void appendOption(QByteArray& body, quint16 code, const QByteArray& value)
{
    appendLittleEndian(body, code, 2);
    appendLittleEndian(body, quint64(value.size()), 2);
    body.append(value);
    body.append(QByteArray(padded(value.size()) - value.size(), '\0'));
}

// A block: type, total length, body, total length again.
QByteArray block(quint32 type, const QByteArray& body)
{
    // Twelve bytes for the type and the two length fields; the builders pad their bodies to four
    // bytes, so the total stays a multiple of four, as readTrace demands.
    const int total = 12 + body.size();
    QByteArray out;
    out.reserve(total);
    appendLittleEndian(out, type, 4);
    appendLittleEndian(out, quint64(total), 4);
    out.append(body);
    appendLittleEndian(out, quint64(total), 4);
    return out;
}

QByteArray sectionStart()
{
    QByteArray section;
    appendLittleEndian(section, kByteOrderMagic, 4);
    appendLittleEndian(section, 1, 2);  // version 1.0
    appendLittleEndian(section, 0, 2);
    // The version is written as major 1 and minor 0 in two 16-bit fields.
    appendLittleEndian(section, ~quint64(0), 8);  // section length not given
    appendOption(section, kOptionApplication, "libkorvex3");
    appendLittleEndian(section, kOptionEnd, 4);

    QByteArray interface;
    // Raw IP means each packet starts at its IP header, which is what ipPacket builds.
    appendLittleEndian(interface, kLinkRawIp, 2);
    appendLittleEndian(interface, 0, 2);
    appendLittleEndian(interface, kSnapLength, 4);
    appendOption(interface, kOptionTimeResolution, QByteArray(1, char(6)));  // microseconds
    appendLittleEndian(interface, kOptionEnd, 4);
    return block(kSectionHeader, section) + block(kInterfaceDescription, interface);
}

// Loops because write may take part of the buffer; EINTR retries, while an error or a zero write
// gives false.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

}  // namespace

std::string expandName(const std::string& pattern, std::chrono::system_clock::time_point when)
{
    // Without a '%' the pattern is the name and no time conversion happens.
    if (pattern.find('%') == std::string::npos)
        return pattern;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[4096];
    const std::size_t size = std::strftime(name, sizeof name, pattern.c_str(), &local);
    // strftime gives 0 when the result would not fit in 4096 bytes or is empty; the pattern itself
    // is then used as the name.
    return size > 0 ? std::string(name, size) : pattern;
}

TraceFile::TraceFile(std::string pattern) : pattern_(std::move(pattern)) {}

TraceFile::~TraceFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TraceFile::open() { return openFor(std::chrono::system_clock::now()); }

bool TraceFile::openFor(std::chrono::system_clock::time_point when)
{
    std::string name = expandName(pattern_, when);
    // Same expansion and still open: the file in use stays, so only a change of day (or of any
    // strftime field) reopens.
    if (fd_ >= 0 && name == name_)
        return true;
    if (fd_ >= 0)
        ::close(fd_);
    name_ = std::move(name);
    // O_APPEND puts this opening's new section after whatever an earlier run left in the same
    // file.
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A file whose section header could not be written is closed again, so packets never follow a
    // missing header from this opening.
    if (fd_ >= 0 && !writeAll(fd_, sectionStart())) {
        ::close(fd_);
        fd_ = -1;
    }
    return fd_ >= 0;
}

void TraceFile::write(std::chrono::system_clock::time_point when, const QByteArray& packet, const std::string& comment)
{
    if (!openFor(when))
        return;
    // Microseconds since the epoch, written as high and low 32-bit halves, in line with the
    // resolution option of sectionStart.
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    QByteArray body;
    body.reserve(32 + packet.size() + int(comment.size()));
    appendLittleEndian(body, 0, 4);  // interface 0
    appendLittleEndian(body, quint64(micro) >> 32, 4);
    appendLittleEndian(body, quint64(micro) & 0xFFFFFFFF, 4);
    // Captured and original lengths are equal: no packet is cut.
    appendLittleEndian(body, quint64(packet.size()), 4);
    appendLittleEndian(body, quint64(packet.size()), 4);
    body.append(packet);
    body.append(QByteArray(padded(packet.size()) - packet.size(), '\0'));
    if (!comment.empty()) {
        appendOption(body, kOptionComment, QByteArray::fromStdString(comment));
        appendLittleEndian(body, kOptionEnd, 4);
    }
    // The result is dropped: a failed write loses this packet, and the next write tries the same
    // descriptor again.
    writeAll(fd_, block(kEnhancedPacket, body));
}

}  // namespace korvex::trace
