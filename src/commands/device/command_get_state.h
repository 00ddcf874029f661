#pragma once
// Code 6: how the register is set up for fiscal work (drive, modes, organisation, clock).

#include "link/command.h"

class KORVEX3_EXPORT CommandGetState : public Command {
public:
    using Command::Command;
    int prepare() override;
    // The base process(); for an object of exactly this class with the log off, the same text
    // written from the reply's items without parse()'s value.
    int process(bool& more) override;
    Json parse(const QByteArray& body) override;
};
