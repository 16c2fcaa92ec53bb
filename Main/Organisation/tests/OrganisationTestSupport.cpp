/*
 * Prepares the application and its resources for the dialog tests and gives them the means to
 * inspect what a dialog shows, asks and posts. The resources must be loaded before a dialog is
 * built from them, which the fixture's SetUp ensures. PostedItem returns the JSON of a save, from
 * which MemberText then picks single values. The picture helpers write what a dialog looks like to
 * a folder beside the build's binaries.
 */
#include "OrganisationTestSupport.h"

#include <ControlHelpers.h>
#include <DialogTestApplication.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace organisation_test {

// The load is tried once per process and its result kept, so a failure is reported again by each
// later call. The library is static because its address is handed on as the current resources and
// must stay valid after the return.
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

// A missing control and a disabled one both give false; MissingControls tells them apart.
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

std::u16string COrganisationFixture::PostedItem(std::size_t postsBefore, const char16_t* typeKey, bool created,
                                               int createDescription, int updateDescription)
{
    EXPECT_EQ(rest.posts.size(), postsBefore + 1);
    // The expectation above does not stop the function, so this return keeps back() from being
    // called on an empty list.
    if (rest.posts.size() != postsBefore + 1)
        return {};
    const masterdata_test::CRecordingRest::Post& post = rest.posts.back();
    // For the key shift_type and a new item the text looked for is "shift_type":{"c":[ without any
    // spaces, so the operation must be the first member of its object.
    const std::u16string part = u"\"" + std::u16string(typeKey) + (created ? u"\":{\"c\":[" : u"\":{\"u\":[");
    EXPECT_NE(post.changes.find(part), std::u16string::npos) << masterdata_test::Narrow(post.changes);
    EXPECT_EQ(post.description, qmt_platform::ResString(created ? createDescription : updateDescription));
    return post.changes;
}

// Takes the first match at any depth and reads up to the end of a simple value. With the key a,
// {"a":38.5,"b":1} gives 38.5.
std::u16string MemberText(std::u16string_view json, std::u16string_view key)
{
    const std::u16string pattern = u"\"" + std::u16string(key) + u"\":";
    const std::size_t start = json.find(pattern);
    if (start == std::u16string_view::npos)
        return {};
    const std::size_t begin = start + pattern.size();
    std::size_t end = begin;
    bool inString = false;
    for (; end < json.size(); ++end) {
        const char16_t c = json[end];
        if (inString) {
            // Steps over the escaped character, so that an escaped quote does not end the string.
            // This can move the end past the text, which the std::min below corrects.
            if (c == u'\\')
                ++end;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u',' || c == u'}' || c == u']') {
            // Reached only outside a string, so commas and brackets within quotes belong to the
            // value.
            break;
        }
    }
    return std::u16string(json.substr(begin, std::min(end, json.size()) - begin));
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
    // Lets the pending show and layout events run before the size is adjusted and the picture
    // taken.
    QApplication::processEvents();
    dialog.adjustSize();
    SaveShownDialog(dialog, name);
}

} // namespace organisation_test
