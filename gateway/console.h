#pragma once
// The web console at "/": its static files with the headers that keep a page from being
// framed, sniffed or made to run a script that did not come from the service itself.

#include <string_view>

namespace httplib {
class Server;
}

namespace korvex3d {

// Serves every console file at its path, and index.html also at "/".
void mountConsole(httplib::Server& server);

// The Content-Type of a console file by its name, with the charset for text.
std::string_view consoleContentType(std::string_view path);

}  // namespace korvex3d
