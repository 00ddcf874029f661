#pragma once
// korvex3d must be the only program driving its registers: a second copy on the same data
// folder or the same address would hand out task ids and receipts twice. These name the process
// that already holds either, so that the refusal says whom to stop.

#include <string>

namespace korvex3d {

// An exclusive lock on a file in the data folder, held while this lives.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False, with `error` naming the holder, when another process holds the folder.
    bool take(const std::string& folder, std::string& error);

private:
    int fd_ = -1;
};

// "process 1234 (korvex3d)" for the process listening on TCP `port`, or an empty text when
// it cannot be told (another user's process, say).
std::string listenerOf(int port);

}  // namespace korvex3d
