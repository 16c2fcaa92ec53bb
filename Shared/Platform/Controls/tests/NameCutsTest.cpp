// Two long names that differ only near their end, in every kind of control
// that shows names in less room than they need: each control shows them
// cut, within its room, and still different.

#include "NameCuts.h"

#include "CheckControls.h"
#include "ControlsTestSupport.h"
#include "CustomListCtrl.h"
#include "DialogHelpers.h"
#include "ImageTextComboBox.h"
#include "SelectionDialogs.h"

#include <Data.h>
#include <FakeSettings.h>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <UserFormats.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

// The two names differ in their last character alone, so a cut that drops the end would make them
// read the same. They must stay equal to the names in kTwoLongGroups, because InView finds its
// items by comparing whole texts.
const QString kFirst = QStringLiteral("Intensive care unit, north wing, night team 1");
const QString kSecond = QStringLiteral("Intensive care unit, north wing, night team 2");

// Two groups of those names below the root.
const char16_t* kTwoLongGroups = uR"({
  "group": {"cu": [
    {"id": 1, "name": "Hospital"},
    {"id": 2, "name": "Intensive care unit, north wing, night team 1", "parent_group_id": 1, "position": 1},
    {"id": 3, "name": "Intensive care unit, north wing, night team 2", "parent_group_id": 1, "position": 2}
  ]}
})";

// What a control shows of the two names.
struct Shown
{
    // Both texts stay empty when the names are not found, which the tests check before they
    // compare anything.
    QString first;
    QString second;
    int room = 0;                // the width the names had, in pixels
    // QFontMetrics has no default constructor, so it needs a start value; the helpers replace it
    // with the metrics of the control itself.
    QFontMetrics metrics{QFont()};
};

// The shown texts of the two names among the items of a view.
Shown InView(QAbstractItemView& view, int column = 0)
{
    Shown shown;
    shown.metrics = view.fontMetrics();
    // A stack of parents still to be visited replaces recursion. The invalid index stands for the
    // root, so flat lists and trees take the same path.
    std::vector<QModelIndex> parents{QModelIndex()};
    QAbstractItemModel* model = view.model();
    while (!parents.empty()) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, column, parent);
            // The search uses the model's full text, since the shown text may be cut;
            // ShownItemText then gives what is really displayed.
            const QString text = index.data().toString();
            if (text == kFirst)
                shown.first = ShownItemText(view, index);
            if (text == kSecond) {
                shown.second = ShownItemText(view, index);
                const QRect cell = view.visualRect(index);
                // A cell can reach past the visible area, so its right edge is limited to the
                // viewport's. QRect::right() is the last pixel inside, hence the + 1: a cell from
                // 20 to 199 in a viewport that ends at 157 leaves 157 - 20 + 1 = 138 pixels.
                shown.room = std::min(cell.right(), view.viewport()->rect().right()) - cell.left() + 1;
            }
            // Children hang on column 0 in Qt's item models, so that column is asked even when the
            // names stand in another one.
            if (model->hasChildren(model->index(row, 0, parent)))
                parents.push_back(model->index(row, 0, parent));
        }
    }
    return shown;
}

// A combo box shows one name at a time, so each is made current before its text is read. The room
// is the whole width of the box, arrow included, which makes it a looser limit than the one InView
// measures.
Shown InCombo(QComboBox& combo)
{
    Shown shown;
    shown.metrics = combo.fontMetrics();
    shown.room = combo.width();
    combo.setCurrentIndex(combo.findText(kFirst));
    shown.first = ShownComboText(combo);
    combo.setCurrentIndex(combo.findText(kSecond));
    shown.second = ShownComboText(combo);
    return shown;
}

// The data and the settings belong to the fixture and are lent to the controls by pointer, so they
// outlive the widgets that a test body creates.
class NameCuts : public ::testing::Test
{
protected:
    // A fatal failure here, such as data that does not load, keeps the test body from running.
    void SetUp() override
    {
        ControlsApp();
        RegisterControlClasses();
        ASSERT_TRUE(data.Load(kTwoLongGroups, false, nullptr, nullptr));
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
    }
    // The display sources point at the settings member, so they are cleared before the fixture is
    // destroyed.
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }

    // Shows the widget at the width, as a narrow dialog would.
    static void ShowNarrow(QWidget& widget, int width)
    {
        widget.setFixedWidth(width);
        widget.show();
        // Pending layout and resize events must run first, or the cells would be measured at their
        // old size.
        QApplication::processEvents();
    }

    qmt_data::CData data;
    CFakeSettings settings;
};

TEST_F(NameCuts, EveryControlThatShowsNamesTellsTwoLongNamesApart)
{
    struct Place
    {
        const char* what;
        // Builds the control, measures it and returns the result by value, because the control is
        // gone when the call ends.
        std::function<Shown()> show;
    };
    const Place places[] = {
        {"a tree of groups (staff administration, shift requirements, move group)",
         [&] {
             QTreeWidget tree;
             tree.setHeaderHidden(true);
             FillGroupTree(tree, &data, true, nullptr);
             ShowNarrow(tree, 160);
             return InView(tree);
         }},
        {"a tree of groups with check boxes (several groups chosen)",
         [&] {
             CCheckTreeCtrl tree;
             FillGroupCheckTree(tree, &data, true);
             ShowNarrow(tree, 160);
             return InView(tree);
         }},
        {"a list of employees",
         [&] {
             CCustomListCtrl list;
             // The columns take 140 + 60 = 200 of the 240 pixels, so it is the width of the column
             // that cuts the names, not the edge of the list.
             list.InsertColumn(1, QStringLiteral("Name"), Qt::AlignLeft, 140);
             list.InsertColumn(2, QStringLiteral("Number"), Qt::AlignLeft, 60);
             for (const QString& name : {kFirst, kSecond}) {
                 const int row = list.InsertItem(list.GetItemCount());
                 list.SetItemText(row, 1, name);
                 list.SetItemText(row, 2, QStringLiteral("7"));
             }
             ShowNarrow(list, 240);
             return InView(list, 1);
         }},
        {"a check list (employees of a group, types of a report page)",
         [&] {
             CCustomCheckListBox list;
             list.AddItem(kFirst, nullptr);
             list.AddItem(kSecond, nullptr);
             ShowNarrow(list, 160);
             return InView(list);
         }},
        {"a report page's list of types",
         [&] {
             QListWidget list;
             // Called while the list is still empty, so the names added afterwards have to be
             // covered too.
             TellNamesApart(list);
             for (const QString& name : {kFirst, kSecond}) {
                 auto* item = new QListWidgetItem(name, &list);
                 // The check box takes part of the row, leaving the name less room than the list's
                 // width suggests.
                 item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                 item->setCheckState(Qt::Checked);
             }
             ShowNarrow(list, 160);
             return InView(list);
         }},
        {"a dialog bar combo",
         [&] {
             CImageTextComboBox combo;
             // The image is added first because the records below refer to it by index 0.
             combo.AddImage(QImage(12, 12, QImage::Format_ARGB32));
             for (const QString& name : {kFirst, kSecond})
                 combo.GetRecord(combo.AddItem(name))->image = 0;
             ShowNarrow(combo, 170);
             return InCombo(combo);
         }},
        {"a combo box of names (a report page's leave types)",
         [&] {
             QComboBox combo;
             TellNamesApart(combo);
             combo.addItems({kFirst, kSecond});
             ShowNarrow(combo, 170);
             return InCombo(combo);
         }},
        {"View > Select group",
         [&] {
             Shown shown;
             // DoModal does not return until the dialog closes, so the measuring happens in this
             // callback while the tree exists. Its return value, IDCANCEL, ends the dialog.
             // Without a tree the result stays empty and the loop below reports it.
             qmt_platform::CModalScript script({[&](CDialog& dialog) {
                 auto* tree = dialog.Control<QTreeWidget>(CGroupTreeDialogBase::SingleTreeId);
                 if (tree != nullptr) {
                     // A narrow tree, as the dialog has at its least size
                     // with longer names.
                     tree->setFixedWidth(160);
                     QApplication::processEvents();
                     shown = InView(*tree);
                     // A picture is saved only when the environment variable names a folder; the
                     // checks do not depend on it.
                     if (const char* folder = std::getenv("VM_CONTROLS_SNAPSHOTS"))
                         dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/select-group-long-names.png"));
                 }
                 return int(qmt_platform::IDCANCEL);
             }});
             CGroupSelectionDlg dialog(2600, true, {}, {});
             dialog.m_settings = &settings;
             dialog.m_data = &data;
             dialog.DoModal();
             return shown;
         }},
    };
    for (const Place& place : places) {
        const Shown shown = place.show();
        // These two checks stop the test first, because an empty text would pass the "is cut" and
        // "fits the room" checks below without proving anything.
        ASSERT_FALSE(shown.first.isEmpty()) << place.what;
        ASSERT_FALSE(shown.second.isEmpty()) << place.what;
        EXPECT_NE(shown.first, shown.second) << place.what << ": two names read the same";
        // Guards the test itself: if the control were wide enough for the whole name, the other
        // checks would say nothing about cutting.
        EXPECT_NE(shown.second, kSecond) << place.what << ": the name is not cut (room " << shown.room << ")";
        EXPECT_TRUE(shown.second.startsWith(QStringLiteral("Intens")) && shown.second.endsWith(QStringLiteral("2")))
            << place.what << ": " << shown.second.toStdString();
        EXPECT_LE(shown.metrics.horizontalAdvance(shown.second), shown.room) << place.what;
    }
}

TEST_F(NameCuts, ANameThatFitsIsShownWholeAndTheEndsFollowTheModel)
{
    QListWidget list;
    TellNamesApart(list);
    list.addItems({QStringLiteral("Team 1"), kFirst});
    ShowNarrow(list, 160);
    EXPECT_EQ(ShownItemText(list, list.model()->index(0, 0)), QStringLiteral("Team 1"));
    const QString alone = ShownItemText(list, list.model()->index(1, 0));
    EXPECT_TRUE(alone.endsWith(QStringLiteral("1"))) << alone.toStdString();
    // A second name that shares all but the last character comes in: the
    // first keeps enough of its end to differ from it.
    list.addItem(QStringLiteral("Intensive care unit, north wing, night team 11"));
    // The text is asked for again with no further call to TellNamesApart, so the cut must follow
    // the model's present rows. Ends of one character would both read "1"; with two characters
    // they differ, " 1" against "11".
    const QString beside = ShownItemText(list, list.model()->index(1, 0));
    EXPECT_NE(beside, ShownItemText(list, list.model()->index(2, 0)));
}

} // namespace
