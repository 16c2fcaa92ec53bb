// The plan views' cell menus as a planner meets them: the real pop-up menu
// opens (no chooser stands in for it), an entry is clicked where the menu
// lays it out and does its work, or the menu is dismissed and nothing at all
// happens: no dialog, no question, nothing sent. One row per menu; the
// utilisation grid's menu is opened by a right-button press on the cell the
// grid lays out for the day.

#include "CellEntryFixture.h"

#include <CellContextMenu.h>
#include <Dialog.h>
#include <MenuUser.h>
#include <PlanServices.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <ResourceLibrary.h>
#include <DataInputItemLists.h>
#include <NotesInput.h>
#include <RosterCellData.h>
#include <RosterList.h>
#include <ScheduleBottomUtilizationGridWnd.h>
#include <SpecialShiftRequirementDlg.h>
#include <StaffUtilizationList.h>
#include <functional>

using namespace views_test;
using qmt_platform::CMenuUser;

namespace {

// What a posted document creates (c), updates (u) and deletes (d), as
// "type:list:id" ("new" for an item without an id yet), sorted.
std::set<std::string> CellMenuChanges(const std::u16string& changes)
{
    std::set<std::string> found;
    const QJsonObject document = QJsonDocument::fromJson(QString::fromStdU16String(changes).toUtf8()).object();
    for (auto type = document.begin(); type != document.end(); ++type)
        for (const char* list : {"c", "u", "d"})
            for (const QJsonValue item : type.value().toObject().value(QLatin1String(list)).toArray())
                found.insert(type.key().toStdString() + ":" + list + ":" +
                             (!item.isObject() ? std::to_string(item.toInt())
                              : item.toObject().contains(QLatin1String("id"))
                                  ? std::to_string(item.toObject().value(QLatin1String("id")).toInt())
                                  : std::string("new")));
    return found;
}

// The roster cells of an employee's items on a day, as the roster hands
// them to its menu (each owning a clone of its item).
std::vector<std::unique_ptr<qmt_plan::CRosterCellData>> CellMenuRosterCells(CCellRig& rig, std::int32_t employee,
                                                                           std::uint32_t day)
{
    std::vector<std::unique_ptr<qmt_plan::CRosterCellData>> cells;
    qmt_plan::ScheduleItemList items;
    items.Collect({rig.Employee(employee)}, day, day, 0, nullptr, false, false, 31);
    for (qmt_data::IScheduleItem* item : items.items) {
        auto cell = std::make_unique<qmt_plan::CRosterCellData>();
        cell->date = day;
        cell->employee = rig.Employee(employee);
        cell->scheduleItem = item->Clone();
        cells.push_back(std::move(cell));
    }
    return cells;
}

struct MenuRun
{
    const char* what;
    // Opens the menu as its view does; the outcome when there is one.
    std::function<int(CCellRig&)> open;
    QStringList entry; // the entry to click, from the menu down its submenus
    std::set<std::string> changes; // what the one document sent holds
};

} // namespace

TEST(CellMenusRun, AChosenEntryDoesItsWorkAndADismissedMenuNothing)
{
    const auto text = [](int id) { return qmt_platform::LoadResString(id).remove(QLatin1Char('&')); };
    // The rig loads the program's resource library: the menus show its texts.
    qmt_rest::test::EnsureApplication();
    const MenuRun runs[] = {
        // Cedar's Early on Jan 4 (fixed shift 3 of the schedule).
        {"an employee's cell",
         [](CCellRig& rig) { return int(ShowEmployeeCellContextMenu(rig.host, 3, Jan(4), Jan(4), 0, nullptr)); },
         {text(30090)},
         {"fixed_shift:d:3"}},
        // Ash's note on Jan 4.
        {"an employee's notes row",
         [](CCellRig& rig) { return int(ShowNotesRowContextMenu(rig.host, 1, Jan(4), Jan(4))); },
         {text(30002)},
         {"note:d:2"}},
        {"a group's cell: a shift type for its members",
         [](CCellRig& rig) { return int(ShowGroupCellContextMenu(rig.host, 2, Jan(9), Jan(9), 0, nullptr)); },
         {text(30070), QStringLiteral("Night")},
         {"fixed_shift:c:new"}},
        {"a roster cell",
         [](CCellRig& rig) {
             qmt_plan::CRosterListItem row;
             row.kind = qmt_plan::RosterShiftType;
             row.text = u"Early";
             row.shiftType = rig.ShiftType(1);
             const auto cells = CellMenuRosterCells(rig, 3, Jan(4));
             std::vector<qmt_plan::CRosterCellData*> pointers;
             for (const auto& cell : cells)
                 pointers.push_back(cell.get());
             return int(ShowRosterCellContextMenu(rig.host, row, pointers, Jan(4), 0, {}));
         },
         {text(30301)},
         {"fixed_shift:d:3"}},
        // A right-button press on Ward's Early of Jan 9 in the utilisation
        // grid, at the cell's place in the grid's layout; the requirement
        // dialog is confirmed with a minimum of 2.
        {"a utilisation cell",
         [](CCellRig& rig) {
             qmt_plan::SetPlanServices({&rig.data, &rig.settings, {}, {}});
             qmt_plan::CStaffUtilizationList list;
             list.items.push_back(
                 std::make_unique<qmt_plan::CStaffUtilizationListItem>(true, rig.data.GetGroups()->GetByID(2)));
             list.items.back()->shiftTypes = {rig.ShiftType(1)};
             CScheduleBottomUtilizationGridWnd grid(list, rig.host, nullptr);
             const int rowHeight = 20;
             grid.SetRowHeight(rowHeight);
             grid.SetDayWidth(30);
             grid.SetFirstVisibleDate(Jan(8));
             grid.resize(300, rowHeight * 3);
             grid.show();
             int dialogs = 0;
             qmt_platform::CModalScript script({[&](CDialog& dialog) {
                 ++dialogs;
                 dialog.Control<QLineEdit>(CSpecialShiftRequirementDlg::kMinimumId)->setText("2");
                 dialog.ClickControl(qmt_platform::IDOK);
                 return dialog.GetEndCode();
             }});
             // The middle of the columns the grid gives Jan 9, in its row.
             int left = -1, right = -1;
             for (int x = 0; x < grid.width(); ++x)
                 if (grid.DayAt(x) == Jan(9)) {
                     left = left < 0 ? x : left;
                     right = x;
                 }
             EXPECT_GE(left, 0);
             const QPoint cell((left + right) / 2, rowHeight / 2);
             QTest::mousePress(&grid, Qt::RightButton, {}, cell);
             QTest::mouseRelease(&grid, Qt::RightButton, {}, cell);
             qmt_plan::SetPlanServices({});
             return dialogs;
         },
         {text(30200)},
         {"special_shift_requirement:c:new"}},
    };
    for (const MenuRun& run : runs) {
        for (const bool dismissed : {false, true}) {
            SCOPED_TRACE(std::string(run.what) + (dismissed ? ", dismissed" : ", chosen"));
            CCellRig rig;
            CPromptRecorder prompts;
            CMenuUser user({dismissed ? QStringList() : run.entry});
            // A dialog the menu should not have opened fails the test
            // instead of waiting for a user.
            qmt_platform::CModalScript noDialog({});
            const int outcome = run.open(rig);
            EXPECT_EQ(noDialog.Overruns(), 0) << "a dialog opened";
            ASSERT_EQ(user.Menus().size(), dismissed ? 1u : std::size_t(run.entry.size()));
            EXPECT_TRUE(user.Missing().isEmpty()) << user.Missing().join(", ").toStdString() << " not in "
                                                  << user.Menus()[0].join(", ").toStdString();
            EXPECT_EQ(user.Overruns(), 0);
            EXPECT_TRUE(prompts.boxIds.empty());
            if (dismissed) {
                EXPECT_EQ(outcome, 0) << "nothing happened";
                EXPECT_TRUE(rig.rest.posts.empty());
                continue;
            }
            EXPECT_EQ(outcome, 1);
            ASSERT_EQ(rig.rest.posts.size(), 1u);
            EXPECT_EQ(CellMenuChanges(rig.rest.posts[0].changes), run.changes);
        }
    }
}
