#pragma once
// What the tests of the staff dialogs on their real templates share: the
// program's resource library, the schedule's services with the test's own
// settings, the answered message boxes, and picking a group in a group tree.

#include "FakeSettings.h"
#include "OrganisationTestSupport.h"
#include "StaffTestData.h"

#include <CheckControls.h>
#include <Dialog.h>
#include <MasterDataListDlg.h>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace staff_test {

class CStaffDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(organisation_test::UseProgramResources()); }
    qmt_masterdata::MasterDataServices Services(CStaffData& t) { return {&t.rest, &settings, &t.data}; }

    CFakeSettings settings;
    organisation_test::CAnsweredBoxes messages;
};

// Makes the tree item of the group the current one.
inline void SelectTreeGroup(CDialog& dialog, int treeId, qmt_data::IGroup* group)
{
    auto* tree = dialog.Control<QTreeWidget>(treeId);
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* item = FindTreeItemByData(tree, group);
    ASSERT_NE(item, nullptr);
    tree->setCurrentItem(item);
}

} // namespace staff_test
