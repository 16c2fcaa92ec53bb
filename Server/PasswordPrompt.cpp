// Reading a new password: twice without echo at a terminal (the terminal
// restored also when a signal ends the prompt), or one line of a script.
#include "CommandLineImpl.h"

#include <csignal>
#include <iostream>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace vm::server::commandline {

namespace {

// The terminal state a password prompt changes, restored also when the
// prompt is ended by a signal.
termios g_savedTerminal{};
volatile std::sig_atomic_t g_terminalChanged = 0;

extern "C" void restoreTerminalAndRaise(int signal)
{
    if (g_terminalChanged)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

std::string readLine(std::istream& in)
{
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// At a terminal: asked twice without echo. Otherwise one line of `in`; a
// second line, as a script that answers both prompts sends it, must repeat
// the first.
std::string readNewPassword(std::istream& in, std::ostream& out)
{
    const bool terminal = &in == &std::cin && isatty(STDIN_FILENO);
    if (!terminal) {
        const auto first = readLine(in);
        if (in && in.peek() != std::char_traits<char>::eof()) {
            const auto second = readLine(in);
            if (second != first)
                throw std::runtime_error("the two passwords differ");
        }
        return first;
    }
    tcgetattr(STDIN_FILENO, &g_savedTerminal);
    struct sigaction handler
    {
    }, oldInt{}, oldTerm{}, oldHup{};
    handler.sa_handler = restoreTerminalAndRaise;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGINT, &handler, &oldInt);
    sigaction(SIGTERM, &handler, &oldTerm);
    sigaction(SIGHUP, &handler, &oldHup);
    termios silent = g_savedTerminal;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    g_terminalChanged = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    out << "Password: " << std::flush;
    const auto first = readLine(in);
    out << "\nPassword again: " << std::flush;
    const auto second = readLine(in);
    out << "\n";
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    g_terminalChanged = 0;
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    if (first != second)
        throw std::runtime_error("the two passwords differ");
    return first;
}

} // namespace vm::server::commandline
