#pragma once
// A benchmark's child process: forks, lets the caller set the child up
// (environment, process group, standard streams), then runs the command.
// Header only, beside MachineLoad.h, for the benchmarks that time a program
// as a user starts it.

#include <string>
#include <unistd.h>
#include <vector>

namespace vm::bench {

// Returns the child's id in the parent, or -1 when fork failed. In the child,
// setUp runs first; the command's first element is the program, found on the
// PATH when searchPath is set. A child that cannot run it ends with 127.
template <typename SetUp>
pid_t startChild(const std::vector<std::string>& command, SetUp&& setUp, bool searchPath = false)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    setUp();
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    if (searchPath)
        ::execvp(argv[0], argv.data());
    else
        ::execv(argv[0], argv.data());
    ::_exit(127);
}

} // namespace vm::bench
