#pragma once
// TestApplication.h: the QApplication the views' widget tests need, made
// once before anything else (named by the test program) and never destroyed
// (destroying it among the static destructors reaches Qt's font cache after
// its thread storage is gone).

#include <QApplication>

namespace view_test {

inline void EnsureApplication(const char* program = "vm_schedule_view_tests")
{
    if (QApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    new QApplication(argc, argv);
}

} // namespace view_test
