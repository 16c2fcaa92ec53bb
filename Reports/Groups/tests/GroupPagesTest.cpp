// The settings pages of the group reports as the host drives them, by
// control id over their real templates: dates, check boxes and the paper
// orientation loaded and saved.

#include "../../tests/ReportPageTestKit.h"
#include "GroupsGroupStructure.h"
#include "GroupsLeaveBans.h"
#include "GroupsMembers.h"
#include "GroupsShiftRequirements.h"
#include "GroupsExtraPeriods.h"

#include <DayNumber.h>
#include <PlanTestKit.h>
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using namespace qmt_reports;
using report_tests::CReportPageTest;
using report_tests::KeepImage;

using plan_test::Day;

namespace {

// Registers the five reports whose pages the tests open, then lets a test store settings, open a
// page, change its controls, save and read the settings back by key.
class GroupPages : public CReportPageTest
{
protected:
    void SetUp() override
    {
        Start({&RegisterReport<CReportGroupsLeaveBansEntry>,
               &RegisterReport<CReportGroupsSpecialPeriodsEntry>,
               &RegisterReport<CReportGroupsGroupStructureEntry>, &RegisterReport<CReportGroupsMembersEntry>,
               &RegisterReport<CReportGroupsShiftRequirementsEntry>});
    }
    // The fallbacks of these readers are false and 0, so a missing value cannot pass for an
    // expected true flag, orientation or date.
    bool Flag(const char* key) { return m_settings.GetSetting(key, true)->GetBool(false); }
    int Int(const char* key) { return m_settings.GetSetting(key, true)->GetInt(0); }
    int Date(const char* key) { return m_settings.GetSetting(key, true)->GetDate(0); }
};

} // namespace

TEST_F(GroupPages, PeriodListPagesLoadAndSaveTheirRangeAndOptions)
{
    struct Case
    {
        const char* prefix;
        const char* optionKey;
        // The number is also the control's object name: 1345 is found as "id1345".
        int optionControl;
        // The test stores the opposite before opening the page and saves this value at the end, so
        // loading and saving each have to carry a change. For the leave bans: false stored, box
        // unchecked, then checked and true read back.
        bool optionDefault;
    };
    const Case cases[] = {
        {"ReportGroupsLeaveBans", "ReportGroupsLeaveBansFilter", 1345, true},
        {"ReportGroupsSpecialPeriods", "ReportGroupsSpecialPeriodsColors", 1340, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string prefix = c.prefix;
        // Stored before OpenPage, because the page is expected to show these values as soon as it
        // is open.
        m_settings.SetDate((prefix + "StartDate").c_str(), static_cast<int>(Day(2024, 3, 1)));
        m_settings.SetDate((prefix + "EndDate").c_str(), static_cast<int>(Day(2024, 4, 30)));
        m_settings.SetBool((prefix + "ChildGroups").c_str(), true);
        m_settings.SetBool(c.optionKey, !c.optionDefault);
        // The two calls return different page types, so both branches are cast to QWidget& to give
        // the conditional one type. Comparing through the std::string compares the text, not the
        // pointers.
        QWidget& page = prefix == "ReportGroupsLeaveBans"
                            ? static_cast<QWidget&>(OpenPage<CReportGroupsLeaveBansEntry>())
                            : static_cast<QWidget&>(OpenPage<CReportGroupsSpecialPeriodsEntry>());
        KeepImage(page, c.prefix);
        auto* start = page.findChild<QDateEdit*>("id1062");
        auto* end = page.findChild<QDateEdit*>("id1065");
        auto* children = page.findChild<QCheckBox*>("id1343");
        auto* option = page.findChild<QCheckBox*>(QStringLiteral("id%1").arg(c.optionControl));
        // findChild gives null when the name or the widget type does not match; the assertion ends
        // the test before the pointers are used.
        ASSERT_TRUE(start && end && children && option);
        EXPECT_EQ(start->date(), QDate(2024, 3, 1));
        EXPECT_EQ(end->date(), QDate(2024, 4, 30));
        EXPECT_TRUE(children->isChecked());
        EXPECT_EQ(option->isChecked(), !c.optionDefault) << "the stored choice, not the default";

        // The range stays a range: a start past the end takes the end along.
        start->setDate(QDate(2024, 6, 1));
        // The end was 30 April, before the new start of 1 June, so it has to move to 1 June
        // without being set.
        EXPECT_EQ(end->date(), QDate(2024, 6, 1));
        // Set only after the check above: an end already at 20 June would not have been pushed by
        // the new start.
        end->setDate(QDate(2024, 6, 20));
        children->setChecked(false);
        option->setChecked(c.optionDefault);
        Save(page);
        EXPECT_EQ(Date((prefix + "StartDate").c_str()), static_cast<int>(Day(2024, 6, 1)));
        EXPECT_EQ(Date((prefix + "EndDate").c_str()), static_cast<int>(Day(2024, 6, 20)));
        EXPECT_FALSE(Flag((prefix + "ChildGroups").c_str()));
        EXPECT_EQ(Flag(c.optionKey), c.optionDefault);
        // This test neither stores an orientation nor touches its buttons, so 1 is the value
        // expected from an untouched page.
        EXPECT_EQ(Int((prefix + "PrinterOrientation").c_str()), 1);
    }
}

TEST_F(GroupPages, StructureAndRequirementPagesKeepTheirChecks)
{
    m_settings.SetBool("ReportGroupsGroupStructureShortName", true);
    // A value other than the 1 that an untouched page saves, so the checks below show that the
    // stored choice was used.
    m_settings.SetInt("ReportGroupsGroupStructurePrinterOrientation", 2);
    auto& structure = OpenPage<CReportGroupsGroupStructureEntry>();
    KeepImage(structure, "structure-page");
    auto* shortNames = structure.findChild<QCheckBox*>("id1042");
    ASSERT_NE(shortNames, nullptr);
    EXPECT_TRUE(shortNames->isChecked());
    // Button 1012 is the one that stands for the stored orientation 2.
    EXPECT_TRUE(structure.findChild<QRadioButton*>("id1012")->isChecked());
    shortNames->setChecked(false);
    Save(structure);
    EXPECT_FALSE(Flag("ReportGroupsGroupStructureShortName"));
    // Only the check box was changed, so saving must write the orientation back as it was loaded.
    EXPECT_EQ(Int("ReportGroupsGroupStructurePrinterOrientation"), 2);

    auto& requirements = OpenPage<CReportGroupsShiftRequirementsEntry>();
    KeepImage(requirements, "requirements-page");
    auto* children = requirements.findChild<QCheckBox*>("id1343");
    auto* maximum = requirements.findChild<QCheckBox*>("id1344");
    ASSERT_TRUE(children && maximum);
    // Nothing was stored for this report, so the boxes show the defaults: no child groups, maximum
    // shown, as the page's members are initialised.
    EXPECT_FALSE(children->isChecked());
    EXPECT_TRUE(maximum->isChecked());
    // Both boxes are turned away from their defaults, so the flags read back below cannot be the
    // defaults.
    children->setChecked(true);
    maximum->setChecked(false);
    Save(requirements);
    EXPECT_TRUE(Flag("ReportGroupsShiftRequirementsChildGroups"));
    EXPECT_FALSE(Flag("ReportGroupsShiftRequirementsShowMaximum"));

    auto& members = OpenPage<CReportGroupsMembersEntry>();
    KeepImage(members, "members-page");
    // For this page the test checks just that it opens with its orientation button present;
    // nothing is changed or saved.
    EXPECT_NE(members.findChild<QRadioButton*>("id1011"), nullptr);
}
