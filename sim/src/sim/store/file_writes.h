#pragma once
// Writing files so that a crash never leaves half of a change.

#include <string>

namespace korvex::sim {

// Opens `path` for writing with `flags` added (O_TRUNC or O_APPEND), creating it, writes all
// of `text` and flushes it to the disk; false with `error` set.
bool writeSynced(const std::string& path, int flags, const std::string& text, std::string& error);
// Replaces `path` with `text` whole: written to `temporary` and flushed, then renamed over it,
// so that a crash leaves either the old file or the new one, never a part; false with `error` set.
bool replaceSynced(const std::string& path, const std::string& temporary, const std::string& text,
                   std::string& error);
// Makes a rename in the folder of `path` durable.
void syncFolder(const std::string& path);

}  // namespace korvex::sim
