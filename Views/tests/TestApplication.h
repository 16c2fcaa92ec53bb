#pragma once
// TestApplication.h: the QApplication the schedule view's widget tests need,
// made once before anything else and never destroyed (destroying it among
// the static destructors reaches Qt's font cache after its thread storage is
// gone).

#include <QApplication>

namespace view_test {

inline void EnsureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "vm_schedule_view_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace view_test
