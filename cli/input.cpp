/*
 * Turns a command's argument into checked JSON text, or into a reason for refusing it. "-" reads
 * standard input, "@path" reads a file through readJsonFile, and anything else is the JSON text
 * itself. Streams pass through readBounded, and every source then passes through checkedJson. A
 * read failure reaches the caller unchanged, with no text and its own error.
 */
#include "input.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace korvex3_cli {

namespace {

// At most kMaxInputBytes of `stream`, read a block at a time so that an endless source
// (/dev/zero, a pipe that never closes its end with data) stops at the limit.
Input readBounded(std::istream& stream, const std::string& source)
{
    std::string text;
    char block[64 * 1024];
    // A final short block sets the stream's failbit, yet gcount() still counts its bytes, so they
    // are appended. The loop ends only when a read yields nothing.
    while (stream.read(block, sizeof block) || stream.gcount() > 0) {
        text.append(block, std::size_t(stream.gcount()));
        // The size is checked after every block, so at most one 64 KiB block past the limit is
        // ever held.
        if (text.size() > kMaxInputBytes)
            return {std::nullopt, source + " is over " + std::to_string(kMaxInputBytes) +
                                      " bytes, more than any request can hold"};
    }
    // Reaching end of file is the normal end; only badbit counts as a read failure.
    if (stream.bad())
        return {std::nullopt, "cannot read " + source};
    return {std::move(text), {}};
}

Input checkedJson(Input input, const std::string& source)
{
    if (!input.text)
        return input;
    const std::string error = jsonError(*input.text);
    if (!error.empty())
        return {std::nullopt, "bad JSON input in " + source + ": " + error};
    return input;
}

}  // namespace

std::string jsonError(const std::string& text)
{
    try {
        // parse throws on anything that is not exactly one JSON value, including empty text and
        // text trailing after the value.
        const nlohmann::json parsed = nlohmann::json::parse(text);
        return {};
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
}

Input readJsonFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {std::nullopt, "cannot read " + path};
    return checkedJson(readBounded(file, path), path);
}

Input readJsonArgument(const std::string& argument, std::istream& stdinStream)
{
    if (argument == "-")
        return checkedJson(readBounded(stdinStream, "standard input"), "standard input");
    if (!argument.empty() && argument[0] == '@')
        return readJsonFile(argument.substr(1));
    return checkedJson({argument, {}}, "the argument");
}

}  // namespace korvex3_cli
