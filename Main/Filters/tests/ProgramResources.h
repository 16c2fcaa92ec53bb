#pragma once
// The offscreen application and the program's own resource library
// (VM6Res.rcc of the build) as the current resources, for the dialog tests.

#include <QApplication>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline qmt_platform::CResourceLibrary& ProgramResources()
{
    static int argc = 1;
    static char name[] = "vm_filter_dialogs_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
    static qmt_platform::CResourceLibrary resources;
    if (!resources.IsLoaded()) {
        const char* folder = std::getenv("VM_BINARY_DIR");
        const std::string path = std::string(folder != nullptr ? folder : ".") + "/VM6Res.rcc";
        std::u16string error;
        EXPECT_TRUE(resources.Load(std::u16string(path.begin(), path.end()), &error))
            << std::string(error.begin(), error.end());
    }
    qmt_platform::SetCurrentResources(&resources);
    return resources;
}
