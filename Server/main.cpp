// velmora-server: the schedule service of Velmora 6.
#include "CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    return vm::server::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                                      std::cerr);
}
