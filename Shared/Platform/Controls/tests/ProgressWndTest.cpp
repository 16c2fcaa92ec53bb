#include "ProgressWnd.h"

#include "ControlsTestSupport.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

TEST(ProgressWnd, LayoutFromTheLineHeight)
{
    const ProgressLayout withButtons = ComputeProgressLayout(16, 2, 2, 40, true);
    EXPECT_EQ(withButtons.client, QSize(596, 106));
    EXPECT_EQ(withButtons.text, QRect(18, 18, 564, 16));
    EXPECT_EQ(withButtons.bar.top(), 50);
    EXPECT_EQ(withButtons.bar.height(), 24);
    // Buttons: 2 lines plus the text wide, right edge on the text's, one line from the bar.
    EXPECT_EQ(withButtons.buttons, QRect(18 + 564 - 72, 50, 72, 24));
    EXPECT_EQ(withButtons.bar.width(), 564 - 16 - 72);

    const ProgressLayout plain = ComputeProgressLayout(16, 2, 2, 40, false);
    EXPECT_EQ(plain.bar, QRect(18, 50, 564, 24));
    EXPECT_TRUE(plain.buttons.isNull());
}

TEST(ProgressWnd, CaptionWithPercentage)
{
    const struct
    {
        bool percentage;
        int position, lower, upper;
        const char* title;
    } cases[] = {
        {true, 42, 0, 100, "Backup [42%]"}, {true, 0, 0, 100, "Backup [0%]"},   {true, 1, 0, 3, "Backup [33%]"},
        {true, 1, 0, 8, "Backup [13%]"},    {true, 5, 5, 5, "Backup [0%]"},     {false, 42, 0, 100, "Backup"},
        {true, 100, 0, 100, "Backup [100%]"}, {true, 2147483647, 0, 2147483647, "Backup [100%]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressCaption(QStringLiteral("Backup"), c.percentage, c.position, c.lower, c.upper).toStdString(),
                  c.title);
}

TEST(ProgressWnd, ShowDisablesTheOwnerAndCancelStopsAndEnablesIt)
{
    ControlsApp();
    QWidget owner;
    owner.show();
    {
        CProgressWnd progress(QStringLiteral("Backup"), QStringLiteral("Cancel"));
        EXPECT_EQ(progress.SetPos(30), 0); // no window yet: nothing set
        ASSERT_TRUE(progress.Create(&owner));
        ASSERT_TRUE(progress.Show());
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(progress.isEnabled());
        progress.ProgressBar()->setRange(0, 100);
        EXPECT_EQ(progress.SetPos(42), 0);
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("Backup [42%]"));
        progress.TextControl()->setText(QStringLiteral("Writing the schedule's employees, shifts and absences to the backup file"));
        if (const char* folder = std::getenv("VM_CONTROLS_SNAPSHOTS"))
            progress.grab().save(QString::fromUtf8(folder) + QStringLiteral("/progress.png"));
        EXPECT_EQ(progress.SetPos(50), 42);
        // The bar holds its position within its range, and the title tells
        // the bar's position, also for positions given past either end.
        const struct
        {
            int position;
            int bar;
            const char* title;
        } positions[] = {{150, 100, "Backup [100%]"}, {-20, 0, "Backup [0%]"}, {7, 7, "Backup [7%]"}};
        for (const auto& c : positions) {
            progress.SetPos(c.position);
            EXPECT_EQ(progress.ProgressBar()->value(), c.bar) << c.position;
            EXPECT_EQ(progress.windowTitle().toStdString(), c.title) << c.position;
        }
        EXPECT_EQ(progress.SetPos(50), 7);

        progress.SetCancelAllowed(false);
        EXPECT_FALSE(progress.CancelButton()->isVisibleTo(&progress));
        EXPECT_TRUE(progress.DisabledCancelButton()->isVisibleTo(&progress));
        progress.CancelButton()->click(); // not allowed: nothing happens
        EXPECT_FALSE(progress.m_cancelled);

        progress.SetCancelAllowed(true);
        QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
        EXPECT_TRUE(progress.m_cancelled);
        EXPECT_FALSE(progress.isVisible());
        QApplication::processEvents(); // the queued close runs
        EXPECT_TRUE(owner.isEnabled());
    }
    EXPECT_TRUE(owner.isEnabled());
}

TEST(ProgressWnd, ShowDisablesTheTopMostEnabledWindowOfTheOwnerChain)
{
    ControlsApp();
    // Main window > dialog > progress window. With the main window enabled
    // the whole chain is blocked at its top; under a main window already
    // disabled (a modal dialog runs) only the dialog is disabled.
    for (const bool mainEnabled : {true, false}) {
        QWidget main;
        QWidget dialog(&main, Qt::Dialog);
        main.show();
        dialog.show();
        main.setEnabled(mainEnabled);
        if (!mainEnabled)
            dialog.setEnabled(true);
        QWidget* const expected = mainEnabled ? &main : &dialog;
        {
            CProgressWnd progress(QStringLiteral("Upload"), QString());
            ASSERT_TRUE(progress.Create(&dialog));
            ASSERT_TRUE(progress.Show());
            EXPECT_EQ(progress.DisabledOwner(), expected) << mainEnabled;
            EXPECT_FALSE(expected->isEnabled()) << mainEnabled;
            EXPECT_TRUE(progress.isEnabled()) << mainEnabled;
        }
        EXPECT_TRUE(expected->isEnabled()) << mainEnabled;
        EXPECT_EQ(main.isEnabled(), mainEnabled);
    }
}

TEST(ProgressWnd, ShownWithoutAnOwnerItSitsOverTheMainWindow)
{
    ControlsApp();
    QMainWindow main;
    main.show();
    {
        CProgressWnd progress(QStringLiteral("Download"), QString());
        ASSERT_TRUE(progress.Show()); // creates the window itself
        EXPECT_EQ(progress.parentWidget(), &main);
        EXPECT_FALSE(main.isEnabled());
    }
    EXPECT_TRUE(main.isEnabled());
}

TEST(ProgressWnd, WithoutCancelTextNoButtonsAndDestroyEnablesTheOwner)
{
    ControlsApp();
    QWidget owner;
    owner.show();
    auto progress = std::make_unique<CProgressWnd>(QStringLiteral("Restore"), QString());
    ASSERT_TRUE(progress->Show() || progress->Create(&owner));
    progress.reset();
    auto second = std::make_unique<CProgressWnd>(QStringLiteral("Restore"), QString());
    ASSERT_TRUE(second->Create(&owner));
    ASSERT_TRUE(second->Show());
    EXPECT_EQ(second->CancelButton(), nullptr);
    EXPECT_EQ(second->ProgressBar()->geometry().right(), second->TextControl()->geometry().right());
    EXPECT_FALSE(owner.isEnabled());
    second.reset(); // destroying the object enables the owner again
    EXPECT_TRUE(owner.isEnabled());

    // Destroying the window while the object lives on (the operation then
    // reports its result over the owner) enables the owner at once.
    CProgressWnd third(QStringLiteral("Restore"), QStringLiteral("Cancel"));
    ASSERT_TRUE(third.Create(&owner));
    ASSERT_TRUE(third.Show());
    EXPECT_FALSE(owner.isEnabled());
    third.DestroyWindow();
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(third.isVisible());
}

} // namespace
