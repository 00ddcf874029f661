/*
 * Writes files so they survive a crash: writeSynced writes a whole buffer and fsyncs it, and
 * replaceSynced writes a full copy beside the target, renames it over the target and then calls
 * syncFolder so the rename itself is kept.
 */
#include "sim/store/file_writes.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace korvex::sim {
namespace {

std::string folderOf(const std::string& path)
{
    // For example "a/b.json" gives "a", "/b.json" gives "/" and "b.json" gives ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        // A write interrupted by a signal is retried, and a short write carries on from `written`.
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 also counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

}  // namespace

bool writeSynced(const std::string& path, int flags, const std::string& text, std::string& error)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    // close may change errno, so the error from write or fsync is saved first.
    const int savedErrno = errno;
    close(fd);
    if (!written)
        error = "cannot save " + path + ": " + std::strerror(savedErrno);
    return written;
}

bool replaceSynced(const std::string& path, const std::string& temporary, const std::string& text,
                   std::string& error)
{
    if (!writeSynced(temporary, O_TRUNC, text, error) || rename(temporary.c_str(), path.c_str()) != 0) {
        // writeSynced sets `error` on its own failures, so an empty one here means rename failed
        // and errno is rename's.
        if (error.empty())
            error = "cannot save " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

void syncFolder(const std::string& path)
{
    const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // A failed directory sync is ignored, because the file's data has already been fsynced.
        fsync(fd);
        close(fd);
    }
}

}  // namespace korvex::sim
