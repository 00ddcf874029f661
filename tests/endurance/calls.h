#pragma once
// The calls the fault suite makes through an open handle, each with what counts as its whole
// answer. The configuration reader has no exported function, and the registration's status
// wait is ten minutes through korvex3_fremu_registration, so those two run the library's own
// entry points on the handle's record (the registration's with a short wait limit).

#include <chrono>

#include <QtGlobal>

namespace endurance {

inline constexpr std::chrono::milliseconds kStatusWaitLimit{1500};

struct Outcome {
    int code;
    bool whole;  // the data the call exists for came back: a serial, a document, a block, a finished task
};

struct Call {
    const char* name;
    Outcome (*run)(int handle, quint16 timeout);
    // Puts in place what the call reads (a fiscal document for the import); null when nothing.
    void (*prepare)(int handle);
};

extern const Call kGetInfo;
extern const Call kImportDoc;
extern const Call kReadConfig;
extern const Call kRegistrationStep;
// The whole registration sequence, with kStatusWaitLimit as its overall bound.
extern const Call kRegistrationSequence;

}  // namespace endurance
