// The employee dialog's dated pages around today: which employment period
// the dialog shows as the current one. The periods are laid around the
// machine's date, so that the first and the last day of a period are met
// whatever day the test runs on.

#include "EmployeeChildEmploymentPeriodsDlg.h"
#include "EmployeeChildIndividualWorkingTimesDlg.h"
#include "EmployeeDlg.h"
#include "OrganisationTestSupport.h"

#include <CustomListCtrl.h>
#include <DayNumber.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <qmt_data_employees.h>
#include <string>

using namespace qmt_staff;

namespace {

// A day as the schedule's JSON writes it, or null.
std::string JsonDate(std::optional<int> offsetFromToday, DayNumber today)
{
    // An open side of a period becomes JSON's bare null. The quotes belong to the date text below,
    // so "null" in quotes never reaches the schedule.
    if (!offsetFromToday)
        return "null";
    std::uint32_t month = 0, day = 0, year = 0;
    // The offset is added to the day number and not to the day of the month, so month and year
    // ends need no care here: ten days before 10 May come out as 30 April. The results arrive as
    // month, day, year, while the text below wants year, month, day.
    DayNumberToDate(today + *offsetFromToday, month, day, year);
    // Ten characters of date, two quotes and the terminating null take 13 of the 16 places for a
    // four-digit year.
    char text[16];
    std::snprintf(text, sizeof text, "\"%04u-%02u-%02u\"", year, month, day);
    return text;
}

// Widens character by character without decoding, so it holds only for ASCII text, which the JSON
// built here is.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

TEST(EmploymentPeriodsPage, ThePeriodInForceTodayHoldsOnItsFirstAndItsLastDay)
{
    ASSERT_TRUE(organisation_test::UseProgramResources());
    const struct
    {
        const char* what;
        // Optional, because 0 is a real offset, today, and could not also stand for an open side.
        std::optional<int> start, end; // days from today; none: open
        bool current;
    } cases[] = {
        {"ends today", -10, 0, true},
        {"ended yesterday", -10, -1, false},
        {"starts today", 0, std::nullopt, true},
        {"starts tomorrow", 1, std::nullopt, false},
        {"no start, ends today", std::nullopt, 0, true},
        {"open on both sides", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read once per case and used for both sides, so start and end are measured from the same
        // day. With 10 May 2024 as today, "ended yesterday" runs from 2024-04-30 to 2024-05-09.
        const DayNumber today = GetToday();
        // The literal is interrupted where the two dates go in, since JsonDate brings its own
        // quotes or the bare null. The period is tied to the employee through employee_id 1, and
        // its id 40 is the one expected below.
        const std::u16string schedule =
            Wide(R"({"employee": {"cu": [{"id": 1, "firstname": "Ada", "lastname": "Abel", "position": 1}]},
                     "employment_period": {"cu": [{"id": 40, "employee_id": 1, "start": )" +
                 JsonDate(c.start, today) + R"(, "end": )" + JsonDate(c.end, today) + "}]}}");
        qmt_data::CData data;
        ASSERT_TRUE(data.Load(schedule.c_str(), false, nullptr, nullptr));
        data.SetCurrentUser(1, true, qmt_data::RightsFull);
        // The dialog is handed the addresses of these objects and of the data, so they are
        // declared before it and, as locals, destroyed after it.
        masterdata_test::CRecordingRest rest;
        CFakeSettings settings;
        CEmployeeDlg dialog({{&rest, &settings, &data}, {}}, data.GetEmployees()->GetByID(1), false, false);
        // The page is asked for without running the dialog. The cast yields null for a page of
        // another type, and the assertion then stops before it is used.
        auto* periods = dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(dialog.Page(PageEmploymentPeriods));
        ASSERT_NE(periods, nullptr);
        qmt_data::IEmploymentPeriod* current = periods->GetCurrentPeriod();
        // Whether there is a current period is compared first; the id is read only when there is
        // one, so a missing period fails the case without a null being followed.
        EXPECT_EQ(current != nullptr, c.current);
        if (current != nullptr)
            EXPECT_EQ(current->GetID(), 40);
    }
}

// Without any working-time model an individual working time cannot be
// added or edited: error 8640, no dialog, the list as it was.
TEST(WorkingTimesPage, WithoutAnyModelAddAndEditSayWhyAndChangeNothing)
{
    ASSERT_TRUE(organisation_test::UseProgramResources());
    const struct
    {
        const char* what;
        int button;
    } cases[] = {{"add", CChildListPage::AddId}, {"edit", CChildListPage::EditId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qmt_data::CData data;
        // One row exists, so that "edit" has something to select, but the schedule holds no
        // working time model and the row's own model id is null.
        ASSERT_TRUE(data.Load(uR"({"employee": {"cu": [{"id": 1, "firstname": "Ada", "lastname": "Abel", "position": 1}]},
                                  "individual_working_time": {"cu": [{"id": 20, "employee_id": 1, "date": "2026-01-01",
                                                                      "working_time_model_id": null}]}})",
                              false, nullptr, nullptr));
        data.SetCurrentUser(1, true, qmt_data::RightsFull);
        masterdata_test::CRecordingRest rest;
        CFakeSettings settings;
        organisation_test::CAnsweredBoxes messages;
        // Stays -1 if the script never reaches the page, which then fails the comparison with 1 at
        // the end.
        int rowsAfter = -1;
        // One step for the one dialog expected. It must stand before DoModal, which runs it in
        // place of a user.
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildIndividualWorkingTimesDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageWorkingTimes));
            // An ASSERT would return without a value, which a lambda returning a code cannot do;
            // hence the check that goes on and the separate test for null.
            EXPECT_NE(page, nullptr);
            if (page != nullptr) {
                page->SelectItem(page->List()->GetItemData(0));
                // The command goes to the page, which has the add and edit buttons, while the
                // cancel further down goes to the dialog around it.
                page->RouteCommand(c.button, BN_CLICKED);
                rowsAfter = page->List()->GetItemCount();
            }
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        }});
        CEmployeeDlg dialog({{&rest, &settings, &data}, {}}, data.GetEmployees()->GetByID(1), false, false);
        dialog.DoModal();
        // Comparing the whole list catches a missing message as well as a repeated or additional
        // one.
        EXPECT_EQ(messages.Ids(), std::vector<int>{8640});
        EXPECT_EQ(script.Remaining(), 0u);
        EXPECT_EQ(script.Overruns(), 0) << "no working time dialog";
        EXPECT_EQ(rowsAfter, 1);
        EXPECT_TRUE(rest.posts.empty());
    }
}
