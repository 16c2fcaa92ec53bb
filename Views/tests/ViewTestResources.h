#pragma once
// The program's own resource library for the view tests that open dialogs:
// the real dialog templates and texts of the build.

#include <ControlHelpers.h>
#include <QString>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <cstdlib>

namespace view_test {

// Makes VM6Res.rcc of the build (VM_BINARY_DIR) the current resource
// library; false when there is none.
inline bool UseProgramResources()
{
    static qmt_platform::CResourceLibrary library;
    static const bool loaded = [] {
        const char* folder = std::getenv("VM_BINARY_DIR");
        return folder != nullptr &&
               library.Load(qmt_platform::FromQString(QString::fromUtf8(folder) + "/VM6Res.rcc"));
    }();
    if (!loaded)
        return false;
    qmt_platform::SetCurrentResources(&library);
    qmt_controls::RegisterControlClasses();
    return true;
}

} // namespace view_test
