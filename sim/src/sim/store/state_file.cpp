/*
 * Keeps the register's state as a JSON snapshot plus a journal of documents. read parses the
 * snapshot and lets restoreKeptState pull the named number of documents from the journal; only
 * load repairs leftovers. save appends new documents first and then replaces the snapshot in one
 * step.
 */
#include "sim/store/state_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "sim/store/file_writes.h"
#include "sim/store/state_json.h"

namespace korvex::sim {

bool StateFile::load(RegisterState& state, std::string& error)
{
    unlink(temporaryPath().c_str());  // a save cut short by a crash; the state file is whole
    return read(state, true, error);
}

bool StateFile::peek(RegisterState& state, std::string& error) { return read(state, false, error); }

bool StateFile::read(RegisterState& state, bool repair, std::string& error)
{
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        // The stream cannot tell a missing file from an unreadable one, so only ENOENT counts as a
        // fresh register; a permission error, for example, is refused.
        if (access(path_.c_str(), F_OK) != 0 && errno == ENOENT)
            return true;
        error = "cannot read " + path_ + ": " + std::strerror(errno);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parsed without exceptions: malformed text gives a discarded value.
    const Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        error = path_ + " is not JSON";
        return false;
    }
    // `repair` decides whether the journal cuts lines past the count the snapshot names.
    const auto fromJournal = [this, repair](std::size_t count, std::vector<FiscalDocument>& documents,
                                            std::string& why) { return journal_.read(count, repair, documents, why); };
    if (!restoreKeptState(document, fromJournal, state, error)) {
        error = path_ + ": " + error;
        return false;
    }
    return true;
}

bool StateFile::save(const RegisterState& state, std::string& error)
{
    // The journal first: a snapshot never names documents that are not on the disk.
    if (!journal_.append(state.drive.documents(), error))
        return false;
    // If this replace fails after the journal append worked, the journal holds lines past the old
    // count, and the next load cuts them off.
    const std::string text = keptState(state).dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
    return replaceSynced(path_, temporaryPath(), text, error);
}

}  // namespace korvex::sim
