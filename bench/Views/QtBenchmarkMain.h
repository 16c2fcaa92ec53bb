#pragma once
// QtBenchmarkMain.h: the main program of the benchmarks that draw with Qt.
// The application is QApplication where widgets are shown, QGuiApplication
// where only fonts and images are used; offscreen unless the environment
// names a platform. beforeExit runs after the benchmarks, while the
// application still exists.

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <functional>

namespace vm::bench {

template <class Application>
int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace vm::bench
