// The buttons of the setting edit dialog and the diagnostics dialog: the
// icons of the resource library on them, and where the focus goes when no
// control holds it.

#include <Dialog.h>
#include <ExtendedInfoDlg.h>
#include <QImage>
#include <QPushButton>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <SettingDlg.h>
#include <Settings.h>
#include <functional>
#include <gtest/gtest.h>

using namespace qmt_platform;

namespace {

// The button's icon is the library's image of the id.
void ExpectIcon(CDialog& dialog, int controlId, int iconId)
{
    auto* button = dialog.Control<QPushButton>(controlId);
    ASSERT_NE(button, nullptr) << "control " << controlId;
    ASSERT_FALSE(button->icon().isNull()) << "control " << controlId;
    const QImage expected =
        QImage(ResourceEntryPath("icons", iconId, "png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull()) << "icon " << iconId;
    EXPECT_EQ(button->icon().pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              expected)
        << "control " << controlId << ", icon " << iconId;
}

// Runs the dialog modally; `inspect` gets it initialised, then it is cancelled.
void RunModal(CDialog& dialog, const std::function<void(CDialog&)>& inspect)
{
    CModalScript script({[&](CDialog& base) {
        inspect(base);
        base.ClickControl(IDCANCEL);
        return base.GetEndCode();
    }});
    dialog.DoModal();
}

TEST(DialogButtons, ShowCopyAndOpenButtonsCarryTheirIcons)
{
    qmt_rest::test::EnsureApplication();
    CSettings settings;
    CSettingDlg setting(&settings);
    RunModal(setting, [](CDialog& dialog) {
        ExpectIcon(dialog, 1002, 318); // show
        ExpectIcon(dialog, 1003, 315); // copy
    });
    CExtendedInfoDlg info(&settings, nullptr, {});
    RunModal(info, [](CDialog& dialog) {
        ExpectIcon(dialog, 1003, 315); // copy
        ExpectIcon(dialog, 1004, 353); // open
    });
}

// The setting dialog gives the focus to Cancel when no control holds it
// (after the buttons are updated, on opening and on every change of the key).
TEST(DialogButtons, SettingDialogFocusesCancelWhenNoControlHoldsTheFocus)
{
    qmt_rest::test::EnsureApplication();
    CSettings settings;
    CSettingDlg dialog(&settings);
    RunModal(dialog, [](CDialog& base) {
        // No last key: OK and show are disabled, nothing had the focus.
        EXPECT_FALSE(base.GetDlgItem(IDOK)->isEnabled());
        EXPECT_EQ(base.focusWidget(), base.GetDlgItem(IDCANCEL));
    });
}

} // namespace
