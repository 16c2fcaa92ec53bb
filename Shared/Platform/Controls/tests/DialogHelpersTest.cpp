/*
 * Checks the helpers that dialogs share: ending on a request's result, titles, group trees and
 * their icons, fitted trees, weekday boxes and the first focus. The fixture prepares the
 * application and then the toolkit's data and settings, which the tests fill trees and boxes from.
 * Several tests write a setting, check its effect, and remove it to see the default. The icon test
 * also replaces the current resource library for part of its run.
 */
#include "DialogHelpers.h"

#include "CheckBoxGroup.h"
#include "CheckControls.h"
#include "ControlHelpers.h"
#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "ToolkitTestData.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

class DialogHelpers : public toolkit_test::CToolkitFixture
{
protected:
    // The application comes first, as the tests build widgets. GoogleTest calls only this
    // override, so the base fixture has to be set up by hand.
    void SetUp() override
    {
        ControlsApp();
        CToolkitFixture::SetUp();
    }
    // Lists parents before their children and includes items inside closed branches, so the order
    // can be compared without expanding anything.
    static QStringList Texts(QTreeWidget& tree)
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }
};

TEST_F(DialogHelpers, EndDialogOnRequestResult)
{
    // Results 1 to 3 end the dialog with 1000 plus the result and report a stop even with the flag
    // false. Results 0 and 4 report none even with it true. Result 5 hands back the flag itself,
    // and the unknown 42 reports a stop; both leave the dialog open.
    struct Case
    {
        int result;
        bool flag;
        bool stop;
        int endCode; // 0: the dialog stays open
    } cases[] = {{0, true, false, 0}, {1, false, true, 1001}, {2, false, true, 1002}, {3, false, true, 1003},
                 {4, true, false, 0}, {5, true, true, 0},     {5, false, false, 0},   {42, false, true, 0}};
    for (const Case& c : cases) {
        CDialog dialog(9999);
        EXPECT_EQ(EndDialogOnRequestResult(dialog, c.result, c.flag), c.stop) << c.result;
        EXPECT_EQ(dialog.GetEndCode(), c.endCode) << c.result;
    }
}

TEST_F(DialogHelpers, TitlesAndMissingDates)
{
    CDialog dialog(9999);
    // An id of 0 gives the title for a new item, though the last argument is true as in the next
    // call.
    SetDataItemDialogTitle(dialog, 7000, 7001, 7002, 0, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New team"));
    // Only %1 and %2!d! are filled, with the name and the number 12. The rest must come out letter
    // for letter, which shows that the format is not handed on to a printf-like function with no
    // values for %s and %08x.
    settings.SetString("DataItemDialogTitleFormatCommandID", u"%1 #%2!d! %3 %s %08x");
    SetDataItemDialogTitle(dialog, 7000, 7001, 7002, 12, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Team #12 %3 %s %08x"));
    settings.Remove("DataItemDialogTitleFormatCommandID");
    SetDataItemDialogTitle(dialog, 7000, 7001, 7002, 12, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit team"));

    EXPECT_EQ(FormatDateOrDefault(0, u"d.m.Y"), u"no date");
    EXPECT_EQ(FormatDateOrDefault(toolkit_test::kJan31, u"d.m.Y"), u"31.01.2024");
}

TEST_F(DialogHelpers, GroupTrees)
{
    settings.SetString("DialogListItemDisplayNameFormat", u"%1 (%2)");
    QTreeWidget tree;
    // Group 3 is A1, below A. It becomes the current item while A stays closed, so selecting a
    // group does not open the way to it.
    FillGroupTree(tree, &data, false, Group(3));
    EXPECT_EQ(Texts(tree), (QStringList{"Root (1)", "B (4)", "A (2)", "A1 (3)"}));
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(0)->child(1)->isExpanded()); // A stays closed
    EXPECT_EQ(CCheckTreeCtrl::GetItemData(tree.currentItem()), Group(3));

    CCheckTreeCtrl checkTree;
    FillGroupCheckTree(checkTree, &data, true);
    EXPECT_EQ(Texts(checkTree), (QStringList{"Root (1)", "B (4)", "A (2)", "A1 (3)"}));
    EXPECT_TRUE(checkTree.topLevelItem(0)->child(1)->isExpanded());
    EXPECT_EQ(checkTree.currentItem(), checkTree.topLevelItem(0));
    std::vector<void*> ticked;
    EXPECT_EQ(checkTree.GetCheckedItemData(ticked), 0u);

    // No group to select: the root is selected; expanded all, every group
    // with children is open.
    FillGroupTree(tree, &data, true, nullptr);
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    EXPECT_TRUE(tree.topLevelItem(0)->child(1)->isExpanded());

    qmt_data::CData empty;
    // The tree still holds the groups of the call before, so a count of 0 shows that filling
    // clears it first, even when there is nothing to add.
    FillGroupTree(tree, &empty, true, nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// Every item of a group tree shows the group image of the program's library
// (bitmap 342, 16 pixels per image: 0 a group, 1 a selected group); the
// membership images come from the same list. Without the images the tree
// still fills.
TEST_F(DialogHelpers, GroupTreeItemsShowTheGroupImages)
{
    qmt_platform::CResourceLibrary library;
    std::u16string error;
    const QString path = QStringLiteral(RESOURCE_LIBRARY);
    ASSERT_TRUE(library.Load(path.toStdU16String(), &error)) << path.toStdString();
    // The current resources now point to a local object, which must outlive each lookup made
    // through them. Before the test ends, the library is unloaded and ControlsApp is called again.
    qmt_platform::SetCurrentResources(&library);
    // QImage compares unequal when the formats differ, so the strip and the drawn icons are
    // brought to the same one.
    const QImage strip = QImage(qmt_platform::ResourceEntryPath("bitmaps", 342, "png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(strip.size(), QSize(4 * 16, 16));
    const auto image = [&](int index) { return strip.copy(index * 16, 0, 16, 16); };
    const auto shown = [](const QIcon& icon, QIcon::Mode mode) {
        return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };

    QTreeWidget tree;
    FillGroupTree(tree, &data, true, nullptr);
    int items = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it, ++items) {
        const QIcon icon = (*it)->icon(0);
        ASSERT_FALSE(icon.isNull()) << (*it)->text(0).toStdString();
        EXPECT_EQ(shown(icon, QIcon::Normal), image(0)) << (*it)->text(0).toStdString();
        // Qt can derive a selected look from the normal image by itself. Equality with image 1
        // shows that the icon carries its own.
        EXPECT_EQ(shown(icon, QIcon::Selected), image(1)) << (*it)->text(0).toStdString();
    }
    EXPECT_EQ(items, 4);
    if (const char* folder = std::getenv("VM_CONTROLS_TEST_IMAGES")) {
        tree.resize(260, 120);
        tree.setCurrentItem(tree.topLevelItem(0)->child(1));
        tree.grab().save(QString::fromUtf8(folder) + "/group-tree.png");
    }
    const QIcon unlimited = GroupTreeIcon(GroupTreeImage::UnlimitedMembership, GroupTreeImage::UnlimitedMembership);
    EXPECT_EQ(shown(unlimited, QIcon::Normal), image(2));
    const QIcon periods = GroupTreeIcon(GroupTreeImage::MembershipWithPeriods, GroupTreeImage::MembershipWithPeriods);
    EXPECT_EQ(shown(periods, QIcon::Selected), image(3));

    // The controls' test resources hold no images.
    library.Unload();
    ControlsApp();
    FillGroupTree(tree, &data, true, nullptr);
    EXPECT_EQ(Texts(tree).size(), 4);
    EXPECT_TRUE(tree.topLevelItem(0)->icon(0).isNull());
}

// A tree fitted to its items shows every name whole up to its limit, with
// its icons and the scroll bar of a long list; beyond the limit each name is
// drawn cut in its middle, keeps the end that tells it from the others and
// shows whole on hover.
TEST_F(DialogHelpers, AFittedTreeShowsItsNamesWholeOrCutApart)
{
    QPixmap square(16, 16);
    square.fill(Qt::darkGreen);
    const struct
    {
        const char* what;
        int maximumUnits;
        bool whole;
    } cases[] = {
        {"within the limit", 400, true},
        {"beyond the limit", 30, false},
    };
    for (const auto& c : cases) {
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        auto* company = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Company")));
        company->setIcon(0, QIcon(square));
        for (int team = 1; team <= 20; ++team)
            new QTreeWidgetItem(company, QStringList(QStringLiteral("Team %1").arg(team)));
        // The two names begin and end alike and differ only in the middle, so a cut that kept just
        // the first words would make them read the same.
        for (const char* unit :
             {"Team 1, night staff of the intensive care unit", "Team 1, night staff of the emergency unit"})
            new QTreeWidgetItem(company, QStringList(QString::fromUtf8(unit)));
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            (*it)->setIcon(0, QIcon(square));
        company->setExpanded(true);
        FitTreeToItems(tree, c.maximumUnits);
        tree.resize(tree.width(), 120); // a long list: the vertical scroll bar shows
        tree.show();
        QApplication::processEvents();
        QSet<QString> shown;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            // Only an item inside the viewport can be found by the position of its centre, so each
            // one is scrolled into view and the events are handled before measuring.
            tree.scrollToItem(*it);
            QApplication::processEvents();
            const QModelIndex index = tree.indexFromItem(*it);
            const QString name = (*it)->text(0);
            const QString cut = CutItemText(tree, tree.visualRect(index).center());
            const QString drawn = ShownItemText(tree, index);
            shown.insert(drawn);
            if (c.whole) {
                EXPECT_EQ(cut, QString()) << c.what << ": " << name.toStdString();
                EXPECT_EQ(drawn, name) << c.what;
            } else {
                EXPECT_EQ(cut, name) << c.what << ": the whole name on hover";
                EXPECT_LE(tree.fontMetrics().horizontalAdvance(drawn), tree.visualRect(index).width())
                    << c.what;
            }
        }
        // One company, 20 teams and 2 units. The set drops duplicates, so two names cut to the
        // same text would leave fewer than 23.
        EXPECT_EQ(shown.size(), 23) << c.what << ": every name reads differently";
        EXPECT_EQ(tree.verticalScrollBar()->isVisible(), true) << c.what;
    }
}

TEST_F(DialogHelpers, WeekdayBoxesStartAtTheFirstDayOfTheWeek)
{
    settings.SetString("FirstDayOfWeekAlways", u"6");
    settings.SetString("DialogGridAbbreviatedHolidayNameTextColor", u"255");
    // Flags run from Monday at 0 to Sunday at 6, with holidays at 7. The first day is set to 6, so
    // box i shows flag (i + 6) % 7: box 0 takes flag 6 and box 1 takes flag 0.
    const std::uint8_t flags[8] = {1, 0, 0, 0, 0, 0, 1, 1}; // Monday, Sunday, holidays
    CCheckBoxGroup group;
    ApplyDayOfWeekNames(group, flags, kHolidayStringId);
    ASSERT_EQ(group.m_boxes.size(), 8u);
    EXPECT_EQ(group.m_boxes[0].text, QStringLiteral("Sun"));
    EXPECT_TRUE(group.m_boxes[0].checked);
    EXPECT_EQ(group.m_boxes[1].text, QStringLiteral("Mon"));
    EXPECT_TRUE(group.m_boxes[1].checked);
    EXPECT_EQ(group.m_boxes[7].text, QStringLiteral("Hol"));
    EXPECT_EQ(group.m_boxes[7].textColor, 255u);

    group.m_boxes[1].checked = false;
    group.m_boxes[3].checked = true; // Tuesday
    std::uint8_t read[8] = {};
    // Reading turns the boxes back into flag order: box 3 lands in (3 + 6) % 7 = 2, box 0 in 6,
    // and the holiday box stays at 7. The result 3 matches the three flags set.
    EXPECT_EQ(GetWeekdayFlags(group, read, true), 3);
    EXPECT_EQ(std::vector<int>(read, read + 8), (std::vector<int>{0, 0, 1, 0, 0, 0, 1, 1}));

    CCheckBoxGroup plain;
    ApplyDayOfWeekNames(plain, nullptr, 0);
    EXPECT_EQ(plain.m_boxes.size(), 7u);

    // Without the colour setting the holiday box is dark red.
    settings.Remove("DialogGridAbbreviatedHolidayNameTextColor");
    CCheckBoxGroup holidays;
    // Sunday is set and holidays are not, because the turn by the first day must stop at box 6:
    // applied to box 7 it would give (7 + 6) % 7 = 6, Sunday's flag.
    const std::uint8_t sundayOnly[8] = {0, 0, 0, 0, 0, 0, 1, 0};
    ApplyDayOfWeekNames(holidays, sundayOnly, kHolidayStringId);
    ASSERT_EQ(holidays.m_boxes.size(), 8u);
    EXPECT_EQ(holidays.m_boxes[7].textColor, qmt_draw::RGB(128, 0, 0));
    // The holiday box follows its own flag, not Sunday's.
    EXPECT_TRUE(holidays.m_boxes[0].checked);
    EXPECT_FALSE(holidays.m_boxes[7].checked);
}

TEST_F(DialogHelpers, FocusGoesToTheControlOnlyWhenNoControlHoldsIt)
{
    // Template 9101: an edit 1000, OK 1 and Cancel 2.
    struct Case
    {
        int focusedFirst; // 0: none
        int expected;
    } cases[] = {
        {0, 2},       // nothing focused yet: Cancel
        {1000, 1000}, // the edit keeps it
        {1, 1},
    };
    for (const Case& c : cases) {
        CDialog dialog(9101);
        ASSERT_TRUE(dialog.HasTemplate());
        if (c.focusedFirst != 0)
            dialog.GetDlgItem(c.focusedFirst)->setFocus();
        // True means that some control has the focus, even if the call left it where it was; an id
        // the dialog lacks gives false and sets none. The dialog is never shown, but focusWidget
        // still names the child that setFocus was last called on.
        EXPECT_TRUE(FocusIfNoControlFocused(dialog, 2));
        EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(c.expected)) << "focused first " << c.focusedFirst;
    }
    CDialog dialog(9101);
    EXPECT_FALSE(FocusIfNoControlFocused(dialog, 77));
    EXPECT_EQ(dialog.focusWidget(), nullptr);
}

} // namespace
