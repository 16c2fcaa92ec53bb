#pragma once
// For the tests of dialogs in other components: the offscreen application
// (made once) and the test resources compiled into the test program (its
// own .qrc, root ":") as the current resource library, whose strings are
// "#<id>" unless a test adds them.

#include "TestResourceModule.h"

#include <QApplication>
#include <ResourceLibrary.h>

inline CTestResourceModule& EnsureDialogTestApplication()
{
    static int argc = 1;
    static char name[] = "vm_dialog_tests";
    static char* argv[] = {name, nullptr};
    static CTestResourceModule resources;
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
    qmt_platform::SetCurrentResources(&resources);
    return resources;
}
