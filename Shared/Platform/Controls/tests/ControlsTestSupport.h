#pragma once
// The application and resource strings that the controls' tests share.

#include "ResourceLibrary.h"
#include "TestResourceModule.h"

#include <QApplication>

// The one application of the test program, with the test resources current
// (the strings below and the templates of ControlsTestResources.qrc).
inline QApplication& ControlsApp()
{
    static int argc = 1;
    static char name[] = "vm_controls_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the pointing device that QTest makes for its mouse
    // clicks is the application's child and cannot outlive a destroyed
    // application at exit.
    static QApplication* app = new QApplication(argc, argv);
    static CTestResourceModule resources;
    static const bool filled = [] {
        resources.strings = {{950, u"no date"},       {1000, u"Mon"},       {1001, u"Tue"},
                             {1002, u"Wed"},          {1003, u"Thu"},       {1004, u"Fri"},
                             {1005, u"Sat"},          {1006, u"Sun"},       {1007, u"Hol"},
                             {7000, u"New team"},     {7001, u"Edit team"}, {7002, u"Team"},
                             {7100, u"Resource text"}};
        return true;
    }();
    (void)filled;
    qmt_platform::SetCurrentResources(&resources);
    return *app;
}
