// The sort dialogs of the staff master data on the sort dialog base: a
// group's siblings and a list of employees store their order like every
// master-data kind; the staff-utilisation rows only take the new order.

#include "OrganisationTestSupport.h"

#include <CustomDragListBox.h>
#include <ResourceLibrary.h>
#include <StaffSortDlgs.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>

using namespace qmt_masterdata;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// Groups: 1 All with the children 2 North and 3 East (both position 1) and
// 4 West (position 2); 5 Annex, the only child of West.
const char16_t* kGroups = uR"({
  "group": {"cu": [
    {"id": 1, "name": "All", "position": 1},
    {"id": 2, "name": "North", "position": 1, "parent_group_id": 1},
    {"id": 3, "name": "East", "position": 1, "parent_group_id": 1},
    {"id": 4, "name": "West", "position": 2, "parent_group_id": 1},
    {"id": 5, "name": "Annex", "position": 1, "parent_group_id": 4}
  ]}
})";

// Puts the group tree above on top of the base fixture's data before a test body runs, so the
// expected orders and posts can be worked out from the ids and positions in that JSON.
class StaffSortDialogs : public COrganisationFixture
{
protected:
    void SetUp() override
    {
        COrganisationFixture::SetUp();
        // A null log means the data was refused, so the assertion has to come before Release. The
        // log belongs to the caller and is given back here.
        qmt_data::ITransactionLog* log = data.Apply(kGroups, false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        log->Release();
    }
    qmt_data::IGroup* Group(std::int32_t id) { return data.GetGroups()->GetByID(id); }
    // Reads the row texts from top to bottom. If the dialog has no such list the result is empty,
    // so a test fails on the comparison instead of on a null pointer.
    static std::vector<QString> Texts(CDialog& dialog)
    {
        std::vector<QString> texts;
        auto* list = dialog.Control<CCustomDragListBox>(CSortBaseDlg::ListId);
        for (int row = 0; list != nullptr && row < list->GetCount(); ++row)
            texts.push_back(list->GetText(row));
        return texts;
    }
};

TEST_F(StaffSortDialogs, GroupsAreSortedAmongTheirSiblings)
{
    // The script has to exist before DoModal, because its handler acts while the modal dialog is
    // open.
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), LoadResString(CSortGroupsDlg::TitleId));
        EXPECT_EQ(Texts(dialog), (std::vector<QString>{"East", "North", "West"})) << "position, then name";
        auto& sort = static_cast<CSortGroupsDlg&>(dialog);
        // Row 2 is West. Moving it up one row swaps it with North.
        sort.SelectIndex(2);
        sort.OnMoveUp(); // East, West, North
        SaveScreenshot(dialog, "sort-groups");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CSortGroupsDlg dialog(Services(), Group(2));
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(rest.posts.size(), 1u);
    // Positions are renumbered from 1: East 1, West 2, North 3. East and West already had these
    // values, so North, going from 1 to 3, is the one change posted.
    EXPECT_EQ(rest.posts[0].changes, u"{\"group\":{\"u\":[{\"id\":2,\"position\":3}]}}");
    EXPECT_EQ(rest.posts[0].description, ResString(CSortGroupsDlg::DescriptionId));
}

TEST_F(StaffSortDialogs, AGroupWithoutSiblingsIsAloneAndCannotMove)
{
    CModalScript script({[&](CDialog& dialog) {
        // Siblings are the children of the same parent. Annex is the only group below West, so the
        // groups below All must not appear here.
        EXPECT_EQ(Texts(dialog), std::vector<QString>{"Annex"});
        for (int id : {CSortBaseDlg::SortByNameId, CSortBaseDlg::MoveUpId, CSortBaseDlg::MoveDownId})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CSortGroupsDlg dialog(Services(), Group(5));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(rest.posts.empty()) << "nothing changed, nothing posted";
}

TEST_F(StaffSortDialogs, EmployeesAreListedByPositionAndStoredWithIdAndPosition)
{
    settings.SetString("DialogEmployeeFormat", u"%{firstname} %{lastname}");
    // The first pass lets the post fail with 7, the second lets it succeed. Both passes expect Ada
    // before Bo at the start, so the failed save must leave the stored order alone.
    for (int result : {7, 0}) {
        rest.result = result;
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(Texts(dialog), (std::vector<QString>{"Ada Abel", "Bo Berg"}));
            auto& sort = static_cast<CSortEmployeesDlg&>(dialog);
            sort.SelectIndex(0);
            sort.OnMoveDown();
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        // Bo is passed in first, which shows that the dialog sorts the employees itself and does
        // not keep the caller's order.
        CSortEmployeesDlg dialog(Services(),
                                 {data.GetEmployees()->GetByID(2), data.GetEmployees()->GetByID(1)});
        EXPECT_EQ(dialog.DoModal(), result == 0 ? IDOK : 0) << "a failure keeps the dialog open";
    }
    // The refused attempt is recorded too, so the successful post is the second one. It lists the
    // rows in their new order, Bo at 1 and Ada at 2.
    ASSERT_EQ(rest.posts.size(), 2u);
    EXPECT_EQ(rest.posts[1].changes,
              u"{\"employee\":{\"u\":[{\"id\":2,\"position\":1},{\"id\":1,\"position\":2}]}}");
}

TEST_F(StaffSortDialogs, EmployeesAreOrderedByPositionBeforeTheirNames)
{
    // Ada Abel (id 1) and Bo Berg (id 2, position 2): Ada's position decides,
    // and only equal positions fall back to the name.
    const struct
    {
        // Bo stays at 2. With Ada at 3 Bo comes first, with Ada at 1 she does, and at 2 both are
        // equal and "Ada Abel" sorts before "Bo Berg".
        int adasPosition;
        std::vector<QString> order;
    } cases[] = {{3, {"Bo Berg", "Ada Abel"}}, {1, {"Ada Abel", "Bo Berg"}}, {2, {"Ada Abel", "Bo Berg"}}};
    settings.SetString("DialogEmployeeFormat", u"%{firstname} %{lastname}");
    for (const auto& c : cases) {
        SCOPED_TRACE("Ada at " + std::to_string(c.adasPosition));
        // The position is written as one character, '0' plus the number, so a case can only use 0
        // to 9.
        const std::u16string update = uR"({"employee": {"cu": [{"id": 1, "firstname": "Ada", "lastname": "Abel", "position": )" +
                                      std::u16string(1, char16_t(u'0' + c.adasPosition)) + u"}]}}";
        qmt_data::ITransactionLog* log = data.Apply(update.c_str(), false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        log->Release();
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(Texts(dialog), c.order);
            // Cancelling stores nothing, so the next case depends only on the position it applies
            // itself.
            return int(IDCANCEL);
        }});
        CSortEmployeesDlg dialog(Services(), {data.GetEmployees()->GetByID(2), data.GetEmployees()->GetByID(1)});
        dialog.DoModal();
    }
}

TEST_F(StaffSortDialogs, UtilisationRowsTakeTheNewOrderWithoutAPost)
{
    qmt_plan::CStaffUtilizationList::Items rows;
    for (const char16_t* name : {u"Early in North", u"", u"Absent in West"}) {
        // An empty name has the terminator as its first character. That row gets East, the named
        // rows get North, whatever their names say.
        auto row = std::make_unique<qmt_plan::CStaffUtilizationListItem>(false, Group(name[0] == 0 ? 3 : 2));
        row->name = name;
        row->leaveTypes.push_back(data.GetLeaveTypes()->GetByID(1));
        rows.push_back(std::move(row));
    }
    // The rows are held by owning pointers, so reordering moves the pointers and not the items.
    // This address still identifies the row afterwards.
    qmt_plan::CStaffUtilizationListItem* second = rows[1].get();
    // Cancel has to run first: it leaves the rows as they were, and the OK pass expects the same
    // starting texts.
    for (int endCode : {int(IDCANCEL), int(IDOK)}) {
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(Texts(dialog),
                      (std::vector<QString>{"Early in North", "Holiday - East", "Absent in West"}))
                << "an unnamed row by its types and group";
            auto& sort = static_cast<CSortStaffUtilizationListItemsDlg&>(dialog);
            sort.SelectIndex(1);
            sort.OnMoveUp();
            if (endCode == IDOK)
                dialog.ClickControl(IDOK);
            return endCode == IDOK ? dialog.GetEndCode() : endCode;
        }});
        // The dialog gets a pointer to the caller's rows, so an accepted order shows up in this
        // vector directly.
        CSortStaffUtilizationListItemsDlg dialog(&settings, &rows);
        EXPECT_EQ(dialog.DoModal(), endCode);
        // After cancel the first row must not be the former second one; after OK it must be.
        EXPECT_EQ(rows[0].get() == second, endCode == IDOK) << "cancel keeps the order";
    }
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]->name, u"Absent in West");
    EXPECT_TRUE(rest.posts.empty());
}

} // namespace
