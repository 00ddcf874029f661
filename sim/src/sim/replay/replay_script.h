#pragma once
// A recorded exchange played back: the requests and replies of a pcapng trace, in order. Each
// request that arrives is answered with the recorded reply of the next recorded request of the
// same command, byte for byte (a broken frame too); where the request differs from the
// recorded one, the difference is reported in words.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QByteArray>

namespace korvex::sim {

class ReplayScript {
public:
    using Report = std::function<void(const std::string&)>;

    // Reads the trace at `path`; false with `error` set when it cannot be read or holds no
    // exchange.
    bool load(const std::string& path, std::string& error);

    // The reply to `request`. A command with no recorded exchange left is reported and
    // answered with response 1 (unknown command).
    QByteArray answer(const QByteArray& request, const Report& report);

    std::size_t size() const { return exchanges_.size(); }

private:
    struct Exchange {
        QByteArray request;
        QByteArray reply;
        bool used = false;
    };

    std::mutex lock_;
    std::vector<Exchange> exchanges_;
    std::size_t next_ = 0;
    int answered_ = 0;
};

// The keys in which two request frames differ ("user_name, task_id"); empty when they are the
// same, "the frame" when either is not intact.
std::string requestDifference(const QByteArray& recorded, const QByteArray& received);

}  // namespace korvex::sim
