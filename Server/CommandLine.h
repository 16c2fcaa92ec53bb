#pragma once
// The command line of velmora-server: serve, user add, demo, --help.

#include <iosfwd>
#include <string>
#include <vector>

namespace vm::server {

// Runs one command; returns the process exit code. Passwords are read from
// `in` (a prompt without echo when it is a terminal), never from arguments.
int runCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                   std::ostream& err);

} // namespace vm::server
