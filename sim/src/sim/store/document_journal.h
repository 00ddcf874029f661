#pragma once
// The fiscal documents of the state file, one JSON line each in a file beside it. Documents
// never change once written, so a save appends only the new ones and costs the same however
// long the history is; the snapshot names how many lines count.

#include <cstddef>
#include <string>
#include <vector>

#include "sim/model/fiscal_document.h"

namespace korvex::sim {

class DocumentJournal {
public:
    explicit DocumentJournal(std::string path) : path_(std::move(path)) {}

    // The first `count` documents. Lines after them are a save cut short before its snapshot
    // was renamed into place: with `repair` they are cut off, so the next append continues
    // after `count`; without, the file is left as it is (a save may be going on).
    bool read(std::size_t count, bool repair, std::vector<FiscalDocument>& documents, std::string& error);
    // Writes what `documents` holds beyond what the journal has (all of it when the journal
    // has more, or nothing yet) and flushes it to the disk.
    bool append(const std::vector<FiscalDocument>& documents, std::string& error);

    const std::string& path() const { return path_; }

private:
    std::string replacementPath() const { return path_ + ".new"; }

    std::string path_;
    std::size_t kept_ = 0;  // documents in the file that a snapshot may name
};

}  // namespace korvex::sim
