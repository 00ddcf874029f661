#pragma once
// A folder of the running test's own under the test temporary folder, named after the test and
// the process: gone when the test starts (whoever uses it makes it, with the mode it needs),
// removed when the test passed, kept (and named on stderr) when it failed, to be looked at.
// Declare it before whatever writes into it, so that it goes last.

#include <string>

namespace testing_support {

class ScratchFolder {
public:
    // `prefix` starts the name: "<prefix>-<suite>-<test>-<pid>".
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace testing_support
