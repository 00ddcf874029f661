// korvex3-fleet: head office's tool for a chain of shops whose korvex3d services join a NATS hub.
#include "tool.h"

int main(int argc, char** argv)
{
    return korvex3_fleet::runFleetTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, std::cin);
}
