/*
 * Runs nm through popen on the file and puts the last field of each listed line, cut at its first
 * '@', into a sorted set; pclose runs when the pipe's owner goes out of scope.
 */
#include "support/symbol_table.h"

#include <cstdio>
#include <memory>
#include <sstream>

namespace testing_support {

std::set<std::string> listedSymbols(const std::string& file, const std::string& options)
{
    std::set<std::string> symbols;
    const std::string command = "nm " + options + " '" + file + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return symbols;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get())) {
        // "0000000000012340 T name" for a definition, "U name" for a reference: the name is last.
        std::istringstream fields(line);
        std::string field, name;
        int count = 0;
        while (fields >> field) {
            name = field;
            ++count;
        }
        if (count < 2)
            continue;
        // Cutting at the first '@' drops "@" and "@@" suffixes alike; a name without '@' stays
        // whole.
        symbols.insert(name.substr(0, name.find('@')));
    }
    return symbols;
}

}  // namespace testing_support
