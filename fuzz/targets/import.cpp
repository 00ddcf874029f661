// The composition of an imported fiscal document from any document bytes, in both text
// forms (first byte odd: texts as \uXXXX escapes): the result is always JSON text, and the
// same bytes whether written in one pass (log off) or dumped from a tree (log on).
#include <cstdlib>

#include <spdlog/sinks/null_sink.h>

#include "base/log.h"
#include "fuzz_input.h"
#include "import/command_import.h"

namespace {

QByteArray compose(const QByteArray& document, bool escaped)
{
    CommandImport command("127.0.0.1", 1, "0123456789", escaped);
    command.documentBuffer = document;
    command.composeDocument();
    return command.output;
}

spdlog::logger& log()
{
    static const auto logger = [] {
        auto created = std::make_shared<spdlog::logger>(korvex::log::kLoggerName,
                                                        std::make_shared<spdlog::sinks::null_sink_st>());
        spdlog::register_logger(created);
        return created;
    }();
    return *logger;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray document = fuzz::bytes(data + 1, size - 1);
    const bool escaped = data[0] & 1;
    log().set_level(spdlog::level::off);
    const QByteArray written = compose(document, escaped);
    log().set_level(spdlog::level::debug);
    const QByteArray dumped = compose(document, escaped);
    if (!Json::accept(written.toStdString()) || written != dumped)
        std::abort();
    return 0;
}
