#pragma once
// The application and resource strings that the controls' tests share.

#include "ResourceLibrary.h"
#include "TestResourceModule.h"

#include <QApplication>
#include <gtest/gtest.h>

// The one application of the test program, with the test resources current
// (the strings below and the templates of ControlsTestResources.qrc).
inline QApplication& ControlsApp()
{
    static int argc = 1;
    static char name[] = "vm_controls_tests";
    static char* argv[] = {name, nullptr};
    // Destroyed when the tests end, before the exit handlers run: the
    // pointing device that QTest makes for its clicks cannot be destroyed
    // from there.
    static QApplication* app = [] {
        struct CAppEnd : ::testing::Environment
        {
            QApplication* app = nullptr;
            void TearDown() override { delete app; }
        };
        auto* application = new QApplication(argc, argv);
        auto* end = new CAppEnd;
        end->app = application;
        ::testing::AddGlobalTestEnvironment(end);
        return application;
    }();
    static CTestResourceModule resources;
    static const bool filled = [] {
        resources.strings = {{950, u"no date"},       {1000, u"Mon"},       {1001, u"Tue"},
                             {1002, u"Wed"},          {1003, u"Thu"},       {1004, u"Fri"},
                             {1005, u"Sat"},          {1006, u"Sun"},       {1007, u"Hol"},
                             {7000, u"New team"},     {7001, u"Edit team"}, {7002, u"Team"},
                             {7100, u"Resource text"}, {5300, u"%1 version %2 (%3-bit)"}};
        return true;
    }();
    (void)filled;
    qmt_platform::SetCurrentResources(&resources);
    return *app;
}
