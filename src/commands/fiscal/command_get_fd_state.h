#pragma once
// Code 104: the state of the fiscal drive (serial, last document, shift, waiting documents,
// registrations, format versions).

#include "link/command.h"

class KORVEX3_EXPORT CommandGetFdState : public Command {
public:
    using Command::Command;
    int prepare() override;
    // The base process(); for an object of exactly this class with the log off, the same text
    // written from the reply's items without parse()'s value.
    int process(bool& more) override;
    Json parse(const QByteArray& body) override;
};
