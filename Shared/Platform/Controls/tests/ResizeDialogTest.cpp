#include "ResizeDialog.h"

#include "CheckControls.h"
#include "ControlHelpers.h"
#include "ControlsTestSupport.h"
#include "CustomListCtrl.h"
#include "FakeSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class CTestResizeDialog : public CResizeDialog
{
public:
    explicit CTestResizeDialog(bool vertical = true) : CResizeDialog(9100), m_vertical(vertical) {}
    bool Init() { return OnInitDialog(); }

protected:
    bool OnInitDialog() override
    {
        const bool result = CResizeDialog::OnInitDialog();
        m_allowVertical = m_vertical;
        return result;
    }

private:
    bool m_vertical;
};

class ResizeDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ControlsApp();
        qmt_controls::RegisterControlClasses();
        screen = QGuiApplication::primaryScreen()->size();
    }
    QSize screen;
};

TEST_F(ResizeDialog, TemplateSizeIsTheMinimumAndTheControlsComeFromTheTemplate)
{
    CTestResizeDialog dialog;
    EXPECT_EQ(dialog.GetSizeText(), u"0 0"); // before it was ever shown
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_NE(dialog.Control<CCustomListCtrl>(1001), nullptr);
    EXPECT_NE(dialog.Control<CCheckListBoxCtrl>(1002), nullptr);
    dialog.Init();
    EXPECT_EQ(dialog.MinimumWidth(), 300);
    EXPECT_EQ(dialog.MinimumHeight(), 200);
    EXPECT_EQ(dialog.GetSizeText(), u"300 200");
}

TEST_F(ResizeDialog, RestoringClampsAndCentres)
{
    struct Case
    {
        const char16_t* text;
        bool vertical;
        QSize size; // empty: unchanged (300 x 200 at the old place)
    } cases[] = {
        {u"500 400", true, QSize(500, 400)},  {u"-5 -7", true, QSize(300, 200)},
        {u"500 400", false, QSize(500, 200)}, // the height stays at the template's
        {u"99999 99999", true, screen},       {u"500", true, QSize()},
        {u"wide high", true, QSize()},        {u"", true, QSize()},
    };
    for (const Case& c : cases) {
        CTestResizeDialog dialog(c.vertical);
        dialog.Init();
        dialog.move(3, 4);
        CFakeSettings settings;
        settings.SetString("TestDlgLastSize", c.text);
        dialog.RestoreSize(&settings, "TestDlgLastSize");
        if (c.size.isEmpty()) {
            EXPECT_EQ(dialog.size(), QSize(300, 200)) << "case " << (&c - cases);
            EXPECT_EQ(dialog.pos(), QPoint(3, 4));
            continue;
        }
        EXPECT_EQ(dialog.size(), c.size) << "case " << (&c - cases);
        EXPECT_EQ(dialog.pos(),
                  QPoint((screen.width() - c.size.width()) / 2, (screen.height() - c.size.height()) / 2));
        dialog.StoreSize(&settings, "TestDlgLastSize");
        const std::u16string stored = settings.GetSetting("TestDlgLastSize", true)->GetString(u"");
        EXPECT_EQ(QString::fromStdU16String(stored),
                  QStringLiteral("%1 %2").arg(c.size.width()).arg(c.size.height()));
    }
}

TEST_F(ResizeDialog, ClearedVerticalFlagFixesTheHeight)
{
    CTestResizeDialog dialog(false);
    dialog.Init();
    dialog.show();
    EXPECT_EQ(dialog.minimumHeight(), 200);
    EXPECT_EQ(dialog.maximumHeight(), 200);
    EXPECT_EQ(dialog.minimumWidth(), 300);
    EXPECT_GE(dialog.maximumWidth(), 300);
}

} // namespace
