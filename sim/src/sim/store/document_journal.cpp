#include "sim/store/document_journal.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "sim/store/file_writes.h"
#include "sim/store/state_json.h"

namespace korvex::sim {

bool DocumentJournal::read(std::size_t count, bool repair, std::vector<FiscalDocument>& documents,
                           std::string& error)
{
    documents.clear();
    kept_ = 0;
    std::ifstream in(path_, std::ios::binary);
    if (!in && count > 0) {
        error = "cannot read " + path_ + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    std::streamoff end = 0;
    while (documents.size() < count && std::getline(in, line)) {
        if (in.eof()) {
            break;  // a last line without its newline was cut short
        }
        FiscalDocument document;
        if (!journalDocument(line, document)) {
            error = path_ + ": line " + std::to_string(documents.size() + 1) + " is not a fiscal document";
            return false;
        }
        documents.push_back(std::move(document));
        end = in.tellg();
    }
    if (documents.size() < count) {
        error = path_ + " holds " + std::to_string(documents.size()) + " fiscal documents, the state names " +
                std::to_string(count);
        return false;
    }
    in.close();
    if (!repair)
        return true;
    unlink(replacementPath().c_str());  // a rewrite cut short by a crash; the journal is whole
    if (count > 0 && truncate(path_.c_str(), end) != 0) {
        error = "cannot cut " + path_ + ": " + std::strerror(errno);
        return false;
    }
    kept_ = count;
    return true;
}

bool DocumentJournal::append(const std::vector<FiscalDocument>& documents, std::string& error)
{
    const bool rewrite = kept_ == 0 || documents.size() < kept_;
    if (!rewrite && documents.size() == kept_)
        return true;
    std::string text;
    for (std::size_t i = rewrite ? 0 : kept_; i < documents.size(); ++i)
        text += journalLine(documents[i]) + "\n";
    // A rewrite replaces the file whole: truncated in place, a crash would lose documents the
    // snapshot on the disk still names.
    if (!(rewrite ? replaceSynced(path_, replacementPath(), text, error) : writeSynced(path_, O_APPEND, text, error))) {
        kept_ = 0;  // what the file holds is unknown now: the next save writes it whole
        return false;
    }
    kept_ = documents.size();
    return true;
}

}  // namespace korvex::sim
