// Velmora6: the duty roster planner's main program.

#include "MainApp.h"

#include <CommandLineInfoEx.h>
#include <QApplication>
#include <Unicode.h>
#include <VersionInfo.h>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

std::string VersionText(const char16_t* key)
{
    char16_t buffer[256] = {};
    GetVersionInfoString(key, buffer, 256, nullptr);
    return qmt_unicode_lib::WideToUtf8(buffer, false);
}

// "--help", "-?" and "--version" answer before anything starts, so that
// they work without a display.
bool AnswerInformationSwitches(int argc, char* argv[])
{
    std::vector<std::u16string> parameters;
    for (int i = 1; i < argc; ++i)
        parameters.push_back(qmt_unicode_lib::Utf8ToWide(argv[i]));
    CCommandLineInfoEx commandLine;
    commandLine.ParseCommandLine(parameters);
    if (commandLine.m_showHelp) {
        std::fputs(CCommandLineInfoEx::HelpText().c_str(), stdout);
        return true;
    }
    if (commandLine.m_showVersion) {
        std::printf("%s %s\n", VersionText(u"ProductName").c_str(), VersionText(u"ProductVersion").c_str());
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (AnswerInformationSwitches(argc, argv))
        return 0;
    QApplication application(argc, argv);
    int exitCode = ExitCodeFailed;
    try {
        StartupSeams seams;
        seams.createMainFrame = &CreateMainFrame;
        CMainApp app(std::move(seams));
        QStringList arguments = QApplication::arguments();
        arguments.removeFirst();
        if (app.InitInstance(arguments))
            exitCode = QApplication::exec();
        else if (app.HandedOver())
            exitCode = ExitCodeDone; // the running instance took the command line over
        // Shut-down says whether the automatic runs did their work.
        const int exitResult = app.ExitInstance();
        if (exitCode == ExitCodeDone)
            exitCode = exitResult;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Velmora6 ended by an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Velmora6 ended by an unknown error\n");
    }
    return exitCode;
}
