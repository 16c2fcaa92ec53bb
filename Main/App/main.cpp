// Velmora6: the duty roster planner's main program.

#include "MainApp.h"

#include <MainFrame.h>
#include <QApplication>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    int exitCode = 1;
    try {
        StartupSeams seams;
        seams.createMainFrame = &CreateMainFrame;
        CMainApp app(std::move(seams));
        QStringList arguments = QApplication::arguments();
        arguments.removeFirst();
        if (app.InitInstance(arguments))
            exitCode = QApplication::exec();
        const int exitResult = app.ExitInstance();
        if (exitCode == 0)
            exitCode = exitResult;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Velmora6 ended by an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Velmora6 ended by an unknown error\n");
    }
    return exitCode;
}
