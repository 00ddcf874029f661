/*
 * Runs the simulated register: start() loads an optional replay trace and state file, then listens
 * and serves each connection through serve(), which splits the byte stream into frames and answers
 * them in turn. Live answers come from dispatch under stateLock_ against the shared state_, which
 * is saved to the state file whenever a command changed it; replayed answers come from the
 * ReplayScript and never touch the state. Each reply goes through deliver with the reply fault
 * taken from faults_, and a failed delivery ends the connection.
 */
#include "sim/simulator.h"

#include <iostream>

#include "sim/handlers/dispatcher.h"
#include "sim/net/delivery.h"
#include "sim/wire/describe.h"
#include "sim/wire/frame_codec.h"

namespace korvex::sim {
namespace {

inline constexpr int kConfigurationSize = 1000;

// An opaque block with a readable head, the same in every run.
QByteArray configurationBlock()
{
    QByteArray block("KORVEX-CONFIG 1\n");
    // Fills the block up to kConfigurationSize bytes after the readable head, the same bytes on
    // every run.
    for (int i = block.size(); i < kConfigurationSize; ++i)
        block.append(char((i * 7 + 3) & 0xFF));
    return block;
}

void unregister(FiscalSetup& fiscal)
{
    fiscal.registered = false;
    fiscal.regnum.clear();
    fiscal.registrations = 0;
    fiscal.registrationsLeft = 30;
}

}  // namespace

Simulator::Simulator(Options options) : options_(std::move(options))
{
    state_.configuration = configurationBlock();
    if (!options_.registered)
        unregister(state_.fiscal);
    // A non-empty serial replaces the built-in one; with a state file, loadState instead requires
    // the stored serials to match.
    if (!options_.serial.empty())
        state_.identity.serial = options_.serial;
    if (!options_.fdSerial.empty())
        state_.fiscal.fdSerial = options_.fdSerial;
    if (!options_.stateFile.empty())
        stateFile_.emplace(options_.stateFile);
}

Simulator::~Simulator() { stop(); }

bool Simulator::start(std::string* error)
{
    std::string why;
    // The trace is loaded first, so a bad trace fails start before any port is bound.
    if (!options_.replay.empty()) {
        replay_ = std::make_unique<ReplayScript>();
        if (!replay_->load(options_.replay, why)) {
            if (error)
                *error = why;
            return false;
        }
    }
    // The state is loaded before listening, so no request is answered from the defaults; a failure
    // in either step leaves its message in why.
    const bool started = (!stateFile_ || withState([&](RegisterState& s) { return loadState(s, why); }))
                      && server_.listen(options_.host, options_.port, why);
    if (!started) {
        if (error)
            *error = why;
        return false;
    }
    server_.start([this](Link& link) { serve(link); }, options_.idleTimeout);
    return true;
}

void Simulator::stop() { server_.stop(); }

bool Simulator::loadState(RegisterState& state, std::string& error)
{
    if (!stateFile_->load(state, error))
        return false;
    // A file holds one register's history: serving it under other serials would mix two.
    const auto refuse = [&](const char* what, const std::string& held, const std::string& given) {
        error = stateFile_->path() + " holds the register with " + what + " " + held + ", not " + given
              + "; give another --state file for another register";
        return false;
    };
    if (!options_.serial.empty() && state.identity.serial != options_.serial)
        return refuse("serial", state.identity.serial, options_.serial);
    if (!options_.fdSerial.empty() && state.fiscal.fdSerial != options_.fdSerial)
        return refuse("fiscal drive serial", state.fiscal.fdSerial, options_.fdSerial);
    return true;
}

std::string Simulator::address() const { return options_.host + ":" + std::to_string(port()); }

void Simulator::setTaskDelay(std::chrono::milliseconds delay)
{
    // dispatch reads options_.settings under stateLock_, so the delay is changed through withState
    // rather than directly.
    withState([&](RegisterState&) { options_.settings.taskDelay = delay; });
}

void Simulator::log(const std::string& line)
{
    // Connection threads log at the same time; the lock keeps each line whole.
    std::lock_guard<std::mutex> guard(logLock_);
    if (options_.log)
        options_.log(line);
    else
        std::cerr << line << std::endl;
}

void Simulator::serve(Link& link)
{
    // Connections are numbered from 1 in arrival order, for the log.
    const int connection = ++connections_;
    Session session;
    FrameSplitter splitter;
    for (bool open = true; open;) {
        const QByteArray bytes = link.receive();
        // Empty means closed, idle time-out, error or stopping; returning lets the server shut the
        // socket.
        if (bytes.isEmpty())
            return;
        splitter.append(bytes);
        QByteArray frame;
        FrameSplitter::Result next;
        // Every whole frame buffered so far is answered; a result other than a frame or garbage
        // waits for more bytes from the next receive.
        while (open && (next = splitter.next(frame)) == FrameSplitter::Result::kFrame)
            answer(link, connection, session, frame, open);
        // Without the magic no later frame boundary can be trusted.
        if (open && next == FrameSplitter::Result::kGarbage) {
            if (options_.verbose)
                log("request #" + std::to_string(connection) + ": no frame magic, connection closed");
            link.hangUp();
            return;
        }
    }
}

void Simulator::answer(Link& link, int connection, Session& session, const QByteArray& frame, bool& open)
{
    if (replay_)
        return answerFromRecording(link, connection, frame, open);
    const Request request = decodeRequest(frame);
    Reply reply;
    {
        // state_ is shared by every connection thread, so dispatch and the save run under one
        // lock.
        std::lock_guard<std::mutex> guard(stateLock_);
        Context context{state_, session, options_.settings, faults_, std::nullopt, std::nullopt};
        const Dispatched dispatched = dispatch(context, request);
        reply = dispatched.reply;
        std::string error;
        if (dispatched.stateChanged && stateFile_ && !stateFile_->save(state_, error))
            log(error);
    }
    // Described after the lock is released, so logging never holds up other connections' dispatch.
    if (options_.verbose) {
        log(describeRequest(connection, request));
        log(describeReply(connection, request.cmd.value_or(0), reply));
    }
    // open becomes false when delivery fails, which ends serve's loop.
    open = deliver(link, encodeReply(reply), faults_.takeReplyFault());
}

void Simulator::answerFromRecording(Link& link, int connection, const QByteArray& frame, bool& open)
{
    // ReplayScript takes its own lock; the register state is neither read nor changed here.
    const QByteArray reply = replay_->answer(frame, [this](const std::string& line) { log(line); });
    if (options_.verbose)
        log(describeRequest(connection, decodeRequest(frame)) + " (replayed)");
    // No recorded reply: the register was silent then, and is now.
    open = reply.isEmpty() || deliver(link, reply, faults_.takeReplyFault());
}

}  // namespace korvex::sim
