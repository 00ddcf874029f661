#pragma once
// Which way a traced frame went: shared by the recorder and the reader, which need nothing else
// of each other.

namespace korvex::trace {

enum class Direction { Request, Reply };

}  // namespace korvex::trace
