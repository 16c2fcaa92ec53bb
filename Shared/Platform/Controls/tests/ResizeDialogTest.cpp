#include "ResizeDialog.h"

#include "CheckControls.h"
#include "ControlHelpers.h"
#include "ControlsTestSupport.h"
#include "CustomListCtrl.h"
#include "FakeSettings.h"

#include <DialogUnits.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

class CTestResizeDialog : public CResizeDialog
{
public:
    explicit CTestResizeDialog(bool vertical = true, int templateId = 9100)
        : CResizeDialog(templateId), m_vertical(vertical)
    {
    }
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

// The template's size, 150 x 100 dialog units, in pixels of the dialog font.
QSize TemplateSize(const CDialog& dialog)
{
    const qmt_platform::CDialogUnits units(dialog.font());
    return {units.ToPixelsX(150), units.ToPixelsY(100)};
}

TEST_F(ResizeDialog, TemplateSizeIsTheMinimumAndTheControlsComeFromTheTemplate)
{
    CTestResizeDialog dialog;
    EXPECT_EQ(dialog.GetSizeText(), u"0 0"); // before it was ever shown
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_NE(dialog.Control<CCustomListCtrl>(1001), nullptr);
    EXPECT_NE(dialog.Control<CCheckListBoxCtrl>(1002), nullptr);
    dialog.Init();
    const QSize size = TemplateSize(dialog);
    EXPECT_EQ(dialog.MinimumWidth(), size.width());
    EXPECT_EQ(dialog.MinimumHeight(), size.height());
    EXPECT_EQ(QString::fromStdU16String(dialog.GetSizeText()),
              QStringLiteral("%1 %2").arg(size.width()).arg(size.height()));
}

// A control that needs more room than the template gave (a grid filled with
// wide columns) widens the dialog's minimum and the dialog: nothing is cut
// at its edge, not even after a restored smaller size.
TEST_F(ResizeDialog, WhatTheLayoutNeedsWinsOverTheTemplatesSize)
{
    CTestResizeDialog dialog;
    ASSERT_TRUE(dialog.HasTemplate());
    dialog.Init();
    const QSize templateSize = TemplateSize(dialog);
    dialog.show();
    QApplication::processEvents();
    auto* list = dialog.Control<CCustomListCtrl>(1001);
    ASSERT_NE(list, nullptr);
    const int wide = templateSize.width() + 300;
    list->setMinimumWidth(wide);
    // The request climbs one layout per round of the event loop.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    EXPECT_GT(dialog.minimumWidth(), wide);
    EXPECT_GE(dialog.width(), dialog.minimumWidth());
    EXPECT_EQ(dialog.MinimumWidth(), templateSize.width()) << "the template's size is kept apart";
    EXPECT_GE(list->mapTo(&dialog, QPoint(0, 0)).x(), 1);
    EXPECT_LE(list->mapTo(&dialog, QPoint(list->width(), 0)).x(), dialog.width() - 1) << "inside the margins";
    dialog.SetSizeText(QStringLiteral("%1 %2").arg(templateSize.width()).arg(templateSize.height()).toStdU16String());
    QApplication::processEvents();
    EXPECT_GE(dialog.width(), dialog.minimumWidth()) << "a stored smaller size does not cut it";
}

// Controls that need more room than the screen has (a large template at a
// large font) scroll inside the dialog: the dialog stays within the
// available area, no control is squeezed below what it needs, and the row of
// the buttons that end the dialog stays in view outside the scrolled part,
// below the controls (template 9100: OK) or above them (9104: a bar with
// Close).
TEST_F(ResizeDialog, ControlsThatNeedMoreThanTheScreenScroll)
{
    const struct
    {
        int templateId;
        int buttonId;
    } cases[] = {{9100, qmt_platform::IDOK}, {9104, qmt_platform::IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateId);
        CTestResizeDialog dialog(true, c.templateId);
        dialog.Init();
        dialog.show();
        QApplication::processEvents();
        EXPECT_FALSE(dialog.ScrollsContent());
        auto* list = dialog.Control<CCustomListCtrl>(1001);
        ASSERT_NE(list, nullptr);
        const QRect available = dialog.screen()->availableGeometry();
        list->setMinimumHeight(available.height() + 300);
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        EXPECT_TRUE(dialog.ScrollsContent());
        EXPECT_LE(dialog.minimumHeight(), available.height());
        dialog.hide();
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(available.contains(dialog.frameGeometry())) << "on the screen";
        EXPECT_GE(list->height(), available.height() + 300) << "the list keeps its room";
        EXPECT_EQ(dialog.Control<CCustomListCtrl>(1001), list) << "found as before";
        QWidget* button = dialog.GetDlgItem(c.buttonId);
        ASSERT_NE(button, nullptr);
        const QRect shown(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dialog.rect().contains(shown)) << "the button is in view without scrolling";
        EXPECT_TRUE(button->isVisible());
        auto* scroll = list->parentWidget();
        while (scroll != nullptr && qobject_cast<QScrollArea*>(scroll) == nullptr)
            scroll = scroll->parentWidget();
        ASSERT_NE(scroll, nullptr) << "the list scrolls";
        EXPECT_FALSE(scroll->isAncestorOf(button)) << "the button does not";
        EXPECT_TRUE(dialog.rect().contains(QRect(scroll->mapTo(&dialog, QPoint(0, 0)), scroll->size())));
    }
}

TEST_F(ResizeDialog, RestoringClampsAndCentres)
{
    struct Case
    {
        const char16_t* text;
        bool vertical;
        QSize size; // QSize(): unchanged (the template's size at the old place); -1, -2: the template's width, height
    } cases[] = {
        {u"500 400", true, QSize(500, 400)},  {u"-5 -7", true, QSize(-1, -2)},
        {u"500 400", false, QSize(500, -2)}, // the height stays at the template's
        {u"99999 99999", true, screen},       {u"500", true, QSize()},
        {u"wide high", true, QSize()},        {u"", true, QSize()},
    };
    for (const Case& c : cases) {
        CTestResizeDialog dialog(c.vertical);
        dialog.Init();
        const QSize templateSize = TemplateSize(dialog);
        QSize expected = c.size;
        if (expected.width() == -1)
            expected.setWidth(templateSize.width());
        if (expected.height() == -2)
            expected.setHeight(templateSize.height());
        dialog.move(3, 4);
        CFakeSettings settings;
        settings.SetString("TestDlgLastSize", c.text);
        dialog.RestoreSize(&settings, "TestDlgLastSize");
        if (c.size == QSize()) {
            EXPECT_EQ(dialog.size(), templateSize) << "case " << (&c - cases);
            EXPECT_EQ(dialog.pos(), QPoint(3, 4));
            continue;
        }
        EXPECT_EQ(dialog.size(), expected) << "case " << (&c - cases);
        EXPECT_EQ(dialog.pos(),
                  QPoint((screen.width() - expected.width()) / 2, (screen.height() - expected.height()) / 2));
        dialog.StoreSize(&settings, "TestDlgLastSize");
        const std::u16string stored = settings.GetSetting("TestDlgLastSize", true)->GetString(u"");
        EXPECT_EQ(QString::fromStdU16String(stored),
                  QStringLiteral("%1 %2").arg(expected.width()).arg(expected.height()));
    }
}

TEST_F(ResizeDialog, ClearedVerticalFlagFixesTheHeight)
{
    CTestResizeDialog dialog(false);
    dialog.Init();
    dialog.show();
    const QSize size = TemplateSize(dialog);
    EXPECT_EQ(dialog.minimumHeight(), size.height());
    EXPECT_EQ(dialog.maximumHeight(), size.height());
    EXPECT_EQ(dialog.minimumWidth(), size.width());
    EXPECT_GE(dialog.maximumWidth(), size.width());
}

} // namespace
