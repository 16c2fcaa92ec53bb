#pragma once
// Fonts and painting need a QGuiApplication; tests share one.

#include <QGuiApplication>

inline void EnsureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "vm_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}
