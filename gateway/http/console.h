#pragma once
// The web console at "/": its static files with the headers that keep a page from being
// framed, sniffed or made to run a script that did not come from the service itself.

#include <string>
#include <string_view>

#include "console_files.h"
#include "http_message.h"

namespace korvex3d {

// The console file at `path` (index.html also at "/"), or the error for a path or method
// that serves none.
HttpResponse consoleResponse(const std::string& method, const std::string& path);
// The same from another page's files, served under the same headers.
HttpResponse consoleResponse(const std::vector<ConsoleFile>& files, const std::string& method, const std::string& path);

// The Content-Type of a console file by its name, with the charset for text.
std::string_view consoleContentType(std::string_view path);

}  // namespace korvex3d
