#pragma once
// The state file of --state. Saving writes a temporary file beside it, flushes it to the disk
// and renames it over the old one, so a crash at any moment leaves either the old state or the
// new one, never a mixture; a temporary file left by such a crash is removed at start. The
// fiscal documents go to a journal beside it (FILE.documents), appended to, so that a save
// costs the same however many documents the register has written.

#include <string>

#include "sim/model/register_state.h"
#include "sim/store/document_journal.h"

namespace korvex::sim {

class StateFile {
public:
    explicit StateFile(std::string path) : path_(std::move(path)), journal_(path_ + ".documents") {}

    // A missing file is a fresh register (true, `state` unchanged); an unreadable or malformed
    // one is an error, so that a typo never overwrites a register's history. A file of the
    // first format (documents inline) is read as well; the next save writes the journal.
    bool load(RegisterState& state, std::string& error);
    // As load, but changes no file: for a reader beside a running simulator, whose repairs
    // would cut the journal or remove the temporary file under a save in progress.
    bool peek(RegisterState& state, std::string& error);
    bool save(const RegisterState& state, std::string& error);

    const std::string& path() const { return path_; }
    std::string temporaryPath() const { return path_ + ".tmp"; }
    const std::string& journalPath() const { return journal_.path(); }

private:
    bool read(RegisterState& state, bool repair, std::string& error);

    std::string path_;
    DocumentJournal journal_;
};

}  // namespace korvex::sim
