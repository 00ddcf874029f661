/*
 * Parses the command's reply frame and returns its response and extended codes.
 */
#include "link/verdict.h"

#include "link/command.h"
#include "link/packet.h"

namespace korvex {

Verdict verdictOf(const Command& command)
{
    Packet packet;
    packet.parse(command.reply);
    return {packet.response, packet.extended};
}

}  // namespace korvex
