/*
 * Keeps one korvex3d per data folder by holding an exclusive flock on a lock file there, with its
 * pid written inside so a refused second copy can name the holder. Separately, it finds which
 * process listens on a TCP port: it collects listening socket inodes from /proc/net and matches
 * them against every process's descriptor links. FolderLock::take must succeed before the folder
 * is used, and the lock lasts as long as the FolderLock keeps its descriptor open.
 */
#include "single_owner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace korvex3d {

namespace {

// If the process is gone or its /proc entry is unreadable, the name stays empty and only the pid
// is given.
std::string processName(const std::string& pid)
{
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return "process " + pid + (name.empty() ? "" : " (" + name + ")");
}

// The socket inodes of listening TCP sockets on `port`, from /proc/net/tcp and tcp6.
std::set<std::string> listeningInodes(int port)
{
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line);  // the column names
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            // Fields follow the columns of /proc/net/tcp; the local address ends in the port in
            // hex after its last colon.
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const auto colon = local.rfind(':');
            // State 0A is listening; e.g. a local address ending ":1F90" is port 8080.
            if (state == "0A" && colon != std::string::npos &&
                std::strtol(local.c_str() + colon + 1, nullptr, 16) == port)
                inodes.insert(inode);
        }
    }
    return inodes;
}

}  // namespace

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLock::take(const std::string& folder, std::string& error)
{
    const std::string path = folder + "/korvex3d.lock";
    // O_CLOEXEC keeps child processes from inheriting the descriptor and with it the lock.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting; the holder's pid is then read
    // back from the file.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        char pid[32] = {};
        const ssize_t got = ::pread(fd_, pid, sizeof pid - 1, 0);
        // The pid text is cut at its newline; an empty or failed read gives a generic holder.
        const std::string holder = got > 0 ? processName(std::string(pid, std::strcspn(pid, "\n"))) : "another process";
        error = "the data folder " + folder + " is in use by " + holder +
                ": korvex3d must be the only program serving its registers; stop that one, or give this one another --data";
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    // Truncating first keeps a shorter pid from leaving digits of an older, longer one behind.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string listenerOf(int port)
{
    const std::set<std::string> inodes = listeningInodes(port);
    if (inodes.empty())
        return {};
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(processes)) {
        const std::string pid = entry->d_name;
        // Only all-digit entries are processes; once a listener is found, the remaining ones are
        // passed over.
        if (pid.find_first_not_of("0123456789") != std::string::npos || !found.empty())
            continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR* descriptors = ::opendir(fds.c_str());
        // Descriptors of another user's process cannot be listed and are skipped.
        if (!descriptors)
            continue;
        while (const dirent* fd = ::readdir(descriptors)) {
            char target[128] = {};
            const std::string link = fds + "/" + fd->d_name;
            // readlink writes no terminator, so the buffer starts zeroed with one byte kept back;
            // the inode lies between the 8 characters of "socket:[" and the closing bracket, hence
            // length minus 9.
            const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
            // "socket:[12345]"
            if (length > 9 && std::strncmp(target, "socket:[", 8) == 0 &&
                inodes.count(std::string(target + 8, std::size_t(length) - 9))) {
                found = processName(pid);
                break;
            }
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
    return found;
}

}  // namespace korvex3d
