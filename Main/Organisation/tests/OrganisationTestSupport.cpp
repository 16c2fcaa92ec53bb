#include "OrganisationTestSupport.h"

#include <ControlHelpers.h>
#include <DialogTestApplication.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <cstdlib>
#include <string>

namespace organisation_test {

bool UseProgramResources()
{
    EnsureDialogTestApplication();
    static qmt_platform::CResourceLibrary library;
    static const bool loaded = [] {
        const char* folder = std::getenv("VM_BINARY_DIR");
        const QString path = QString::fromUtf8(folder != nullptr ? folder : VM_BINARY_FOLDER) + "/VM6Res.rcc";
        return library.Load(qmt_platform::FromQString(path));
    }();
    if (!loaded)
        return false;
    qmt_platform::SetCurrentResources(&library);
    qmt_controls::RegisterControlClasses();
    return true;
}

std::vector<int> MissingControls(const CDialog& dialog, std::initializer_list<int> ids)
{
    std::vector<int> missing;
    for (int id : ids) {
        if (dialog.GetDlgItem(id) == nullptr)
            missing.push_back(id);
    }
    return missing;
}

bool Enabled(const CDialog& dialog, int id)
{
    return dialog.GetDlgItem(id) != nullptr && dialog.GetDlgItem(id)->isEnabled();
}

std::vector<int> CAnsweredBoxes::Ids() const
{
    std::vector<int> ids;
    for (const qmt_platform::MessageBoxRequest& box : boxes)
        ids.push_back(box.stringId);
    return ids;
}

void SaveShownDialog(QWidget& dialog, const char* name)
{
    const char* folder = std::getenv("VM_BINARY_DIR");
    const QString base = QString::fromUtf8(folder != nullptr ? folder : VM_BINARY_FOLDER) + "/../screenshots";
    QDir().mkpath(base);
    dialog.grab().save(base + "/" + name + ".png");
}

void SaveScreenshot(QWidget& dialog, const char* name)
{
    // Shown, so that the layouts have placed what the user would see.
    dialog.show();
    QApplication::processEvents();
    dialog.adjustSize();
    SaveShownDialog(dialog, name);
}

} // namespace organisation_test
