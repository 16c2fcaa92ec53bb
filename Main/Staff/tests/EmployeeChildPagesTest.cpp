// The employee dialog's bookings, individual working times, leave
// entitlements and shift-cycle assignments pages: their
// rules over the real data module's detached items, and the pages on their
// real templates inside the employee dialog, driven by control id.

#include "EmployeeChildBookingsDlg.h"
#include "EmployeeChildIndividualWorkingTimesDlg.h"
#include "EmployeeChildLeaveEntitlementsDlg.h"
#include "EmployeeChildRules.h"
#include "EmployeeChildShiftCycleAssignmentsDlg.h"
#include "EmployeeDlg.h"
#include "OrganisationTestSupport.h"

#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_working_times.h>

#include <functional>
#include <map>
#include <optional>
#include <tuple>

using namespace qmt_staff;
using qmt_platform::CModalScript;

namespace {

// Shift cycle Week holds a shift type of category 3, Four and the hidden Gone
// one of category 5; collaborators 21, 22 and 23 have restricted rights with
// category 3, category 5 and no category.
const char16_t* kStaff = uR"({
  "group": {"cu": [{"id": 1, "name": "All"}]},
  "working_time_model": {"cu": [{"id": 1, "name": "Full", "position": 1}, {"id": 2, "name": "Half", "position": 2},
                                {"id": 3, "name": "Old", "position": 3, "hidden": true}]},
  "leave_type": {"cu": [
    {"id": 1, "name": "Holiday", "short_name": "H", "position": 1, "entitled": true, "default_entitlement_in_days": 30},
    {"id": 2, "name": "Sick", "short_name": "S", "position": 2},
    {"id": 3, "name": "Training", "short_name": "T", "position": 3, "entitled": true, "hidden": true},
    {"id": 4, "name": "Overtime", "short_name": "O", "position": 4, "entitled": true,
     "default_entitlement_in_days": 0}]},
  "leave_entitlement": {"cu": [
    {"id": 30, "employee_id": 1, "leave_type_id": 1, "year": 2026, "entitlement": 28, "in_days": true,
     "remaining_from_previous_year": 2.5},
    {"id": 31, "employee_id": 1, "leave_type_id": 2, "year": 2026, "entitlement": 3, "in_days": true},
    {"id": 32, "employee_id": 1, "leave_type_id": 3, "year": 2026, "entitlement": 3, "in_days": true},
    {"id": 33, "employee_id": 1, "leave_type_id": 4, "year": 2026, "entitlement": 7.5, "in_days": false,
     "remaining_from_previous_year": 0.25}]},
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "category": 0},
                        {"id": 2, "name": "Late", "short_name": "L", "category": 3},
                        {"id": 3, "name": "Night", "short_name": "N", "category": 5}]},
  "shift_cycle": {"cu": [{"id": 1, "name": "Week", "position": 1, "length": 7, "unit": 0},
                         {"id": 2, "name": "Four", "position": 2, "length": 4, "unit": 0},
                         {"id": 3, "name": "Gone", "position": 3, "length": 2, "unit": 0, "hidden": true}]},
  "shift_cycle_element": {"cu": [
    {"id": 60, "shift_cycle_id": 1, "position": 0, "shift_type_id": 1},
    {"id": 61, "shift_cycle_id": 1, "position": 1, "shift_type_id": 2},
    {"id": 62, "shift_cycle_id": 2, "position": 0, "shift_type_id": 1},
    {"id": 63, "shift_cycle_id": 2, "position": 1, "shift_type_id": 3},
    {"id": 64, "shift_cycle_id": 3, "position": 0, "shift_type_id": 3}]},
  "user_specification": {"cu": [
    {"id": 1, "collaborator_id": 21, "rights": "restricted", "categories": "001"},
    {"id": 2, "collaborator_id": 22, "rights": "restricted", "categories": "00001"},
    {"id": 3, "collaborator_id": 23, "rights": "restricted", "categories": "0"}]},
  "employee": {"cu": [{"id": 1, "firstname": "Ada", "lastname": "Abel", "position": 1},
                      {"id": 2, "firstname": "Bo", "lastname": "Berg", "position": 2}]},
  "booking": {"cu": [
    {"id": 10, "employee_id": 1, "date": "2026-12-31", "value": 2, "account": 0, "description": "year end"},
    {"id": 11, "employee_id": 1, "date": "2027-01-01", "value": 1, "account": 0, "description": "new year"},
    {"id": 12, "employee_id": 1, "date": "2026-01-01", "value": 3, "account": 0, "description": "b"},
    {"id": 13, "employee_id": 1, "date": "2026-01-01", "value": 3, "account": 0, "description": "A"},
    {"id": 14, "employee_id": 1, "date": "2026-01-01", "value": 1.5, "account": 0, "description": "z"},
    {"id": 15, "employee_id": 1, "date": "2025-12-31", "value": 4, "account": 0},
    {"id": 16, "employee_id": 1, "date": "2026-06-01", "value": 8, "account": 1, "description": "target"}]},
  "shift_cycle_assignment": {"cu": [
    {"id": 50, "employee_id": 1, "shift_cycle_id": 1, "start": "2024-12-01", "end": "2025-01-01", "start_offset": 9},
    {"id": 51, "employee_id": 1, "shift_cycle_id": 2, "start": "2025-12-31", "end": "2026-03-01", "start_offset": 0},
    {"id": 52, "employee_id": 1, "shift_cycle_id": 1, "start": "2024-01-01", "end": "2024-12-31", "start_offset": 0},
    {"id": 53, "employee_id": 1, "shift_cycle_id": 2, "start": "2024-12-01", "end": "2025-01-01", "start_offset": 1}]},
  "individual_working_time": {"cu": [
    {"id": 20, "employee_id": 1, "date": "2026-07-01", "working_time_model_id": 2},
    {"id": 21, "employee_id": 1, "date": "2026-01-01", "working_time_model_id": 1},
    {"id": 22, "employee_id": 2, "date": null, "working_time_model_id": 3}]}
})";

class EmployeeChildPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(organisation_test::UseProgramResources());
        // The handler has to be in place before Load, since it sets the current user for the data
        // being loaded.
        data.SetLoadedHandler(&EmployeeChildPagesTest::Loaded, this);
        ASSERT_TRUE(data.Load(kStaff, false, nullptr, nullptr));
    }
    static void Loaded(void* context)
    {
        // Tests start with a user of full rights; the test for restricted users replaces this user
        // itself.
        static_cast<EmployeeChildPagesTest*>(context)->data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }
    // The result holds pointers to the fixture's members, so a dialog built from it must not
    // outlive the test.
    EmployeeDlgServices Services() { return {{&rest, &settings, &data}, {}}; }
    qmt_data::IEmployee* Employee(int id) { return data.GetEmployees()->GetByID(id); }
    qmt_data::IWorkingTimeModel* Model(int id) { return data.GetWorkingTimeModels()->GetByID(id); }
    std::string LastPost() const
    {
        // Without a post the result is an empty string, so a search in it fails as a normal
        // expectation instead of reading the back of an empty vector.
        return rest.posts.empty() ? std::string() : masterdata_test::Narrow(rest.posts.back().changes);
    }
    // The list's texts of one column, top to bottom.
    static std::vector<std::string> Column(CChildListPage& page, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < page.List()->GetItemCount(); ++row)
            texts.push_back(page.List()->GetItemText(row, column).toStdString());
        return texts;
    }

    qmt_data::CData data;
    masterdata_test::CRecordingRest rest;
    CFakeSettings settings;
    organisation_test::CAnsweredBoxes messages;
};

// Reads the bookings of one account in two steps: the vector is sized by the count, filled through
// its raw buffer and then cut to the number of items really written.
std::vector<qmt_data::IBooking*> AccountBookings(qmt_data::IEmployee* employee, int account)
{
    qmt_data::IBookings* bookings = employee->GetBookings();
    std::vector<qmt_data::IBooking*> items(bookings->GetCountOfAccount(account));
    items.resize(bookings->GetItemsOfAccount(items.data(), account));
    return items;
}

TEST_F(EmployeeChildPagesTest, BookingsOfOneYearRunFromTheFirstOfJanuaryToTheThirtyFirstOfDecember)
{
    // Only account 0 is read, so booking 16 of account 1 appears in none of the expected lists,
    // although its date lies in 2026.
    const auto bookings = AccountBookings(Employee(1), 0);
    const struct
    {
        ChildListFilter filter;
        std::vector<std::int32_t> ids; // in list order
    } cases[] = {
        // Same day: by value, then by description ignoring case.
        {{RangeOneYear, 2026}, {14, 13, 12, 10}},
        {{RangeOneYear, 2027}, {11}},
        {{RangeOneYear, 2025}, {15}},
        {{RangeAll, 2026}, {15, 14, 13, 12, 10, 11}},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> ids;
        // BookingsToShow both filters and sorts. For 2026 booking 14 leads with the value 1.5,
        // then 13 and 12 share the value 3 and are ordered as "A" before "b", and 10 follows with
        // its later date.
        for (qmt_data::IBooking* booking : BookingsToShow(bookings, c.filter, u"en-US"))
            ids.push_back(booking->GetID());
        EXPECT_EQ(ids, c.ids) << "range " << c.filter.range << " year " << c.filter.year;
    }
}

TEST_F(EmployeeChildPagesTest, BookingValuesFollowThePrecisionAndTheSeparator)
{
    const struct
    {
        double value;
        int precision;
        std::u16string separator;
        std::u16string text;
    } cases[] = {
        {1.5, 2, u",", u"1,50"}, {1.5, -3, u".", u"1.5"}, {-0.25, 2, u".", u"-0.25"},
        {7.5, 0, u".", u"8"},    {1234.5678, -3, u",", u"1,23e+03"},
    };
    // A precision of 0 or more is a number of decimals, so 7.5 with 0 becomes 8. A negative one is
    // a number of significant digits without trailing zeros: 1.5 with -3 stays 1.5, and 1234.5678
    // with -3 turns to the exponent form 1,23e+03. The separator replaces the decimal point in
    // both forms.
    for (const auto& c : cases)
        EXPECT_EQ(FormatBookingValue(c.value, c.precision, c.separator), c.text) << c.value << " " << c.precision;
}

// Bookings of one day with one value are ordered by their descriptions,
// letter case ignored.
TEST_F(EmployeeChildPagesTest, BookingsOfOneDayAndValueOrderByDescriptionIgnoringCase)
{
    qmt_data::IBookings* bookings = Employee(1)->GetBookings();
    const struct
    {
        const char16_t* first;
        const char16_t* second;
        bool firstBefore;
    } cases[] = {
        {u"a", u"B", true}, {u"B", u"a", false}, {u"Zeta", u"alpha", false}, {u"alpha", u"ALPHA", false},
    };
    // A plain comparison of character codes would put "B" before "a" and "Zeta" before "alpha", so
    // these pairs show that case is ignored. "alpha" against "ALPHA" must give false: equal items
    // may not count as less, or sorting with this order would be undefined.
    for (const auto& c : cases) {
        qmt_data::IBooking* a = bookings->CreateItem();
        qmt_data::IBooking* b = bookings->CreateItem();
        // Both bookings get the same date and value, which leaves the description as the only
        // thing to decide.
        for (auto [booking, description] : {std::pair{a, c.first}, std::pair{b, c.second}}) {
            booking->SetDate(DateToDayNumber(1, 1, 2026));
            booking->SetValue(3);
            booking->SetDescription(description);
        }
        EXPECT_EQ(BookingLess(a, b, u"en-US"), c.firstBefore)
            << masterdata_test::Narrow(c.first) << " " << masterdata_test::Narrow(c.second);
        // Items from CreateItem that were not added to the collection stay detached, so the test
        // has to release them, and only after the comparison has used them.
        a->ReleaseIfDetached();
        b->ReleaseIfDetached();
    }
}

// The value column follows "EmployeeChildBookingsDlgValueFormatPrecision":
// decimals, or significant digits when negative.
TEST_F(EmployeeChildPagesTest, TheBookingsPageShowsValuesWithTheConfiguredPrecision)
{
    const struct
    {
        std::optional<int> precision; // none: the default
        std::string text;             // of booking 14, 1.5 hours
    } cases[] = {{std::nullopt, "1.50"}, {0, "2"}, {3, "1.500"}, {-3, "1.5"}};
    for (const auto& c : cases) {
        // Settings of its own for each case keep a precision from leaking into the next one;
        // without a precision nothing is written and the default of two decimals shows.
        CFakeSettings own;
        if (c.precision)
            own.SetInt("EmployeeChildBookingsDlgValueFormatPrecision", *c.precision);
        std::vector<std::string> values;
        // The script has to exist before DoModal. Its steps run in order, one for each dialog that
        // opens, and a step works on the open dialog and returns the code it ends with.
        CModalScript script({[&](CDialog& dialog) {
            // The cast gives null if the page is of another class; the values then stay empty and
            // the size check below reports it.
            auto* page = dynamic_cast<CEmployeeChildBookingsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageActualHoursBookings));
            if (page != nullptr)
                values = Column(*page, 2);
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        }});
        CEmployeeDlg dialog({{&rest, &own, &data}, {}}, Employee(1), false, false);
        dialog.DoModal();
        // An assertion that ends the test here protects the access to the second value.
        ASSERT_GE(values.size(), 2u);
        // No range is stored in these settings, so the bookings of 2025 are listed too: row 0 is
        // booking 15 of 2025-12-31 and row 1 is booking 14. With 0 decimals its 1.5 rounds to 2.
        EXPECT_EQ(values[1], c.text) << "all bookings, the second by date";
    }
}

// The employee's working times as a page holds them (working copies).
struct WorkingTimes
{
    explicit WorkingTimes(qmt_data::IEmployee* employee)
    {
        qmt_data::IIndividualWorkingTimes* times = employee->GetIndividualWorkingTimes();
        std::vector<qmt_data::IIndividualWorkingTime*> items(times->GetCount());
        items.resize(times->GetItems(items.data()));
        set.Load(items, false, times);
        // The collection is kept so that a test can pass the same one to ApplyWorkingTimeEdit that
        // the set was loaded with.
        scratch = times;
    }
    std::vector<qmt_data::IIndividualWorkingTime*> Items() const
    {
        // Returns a copy of the pointers in the set's present order. After an edit it has to be
        // called again, since an older copy misses added and removed entries.
        return {set.Working().begin(), set.Working().end()};
    }
    WorkingTimeSet set;
    qmt_data::IIndividualWorkingTimes* scratch;
};

TEST_F(EmployeeChildPagesTest, AWorkingTimeHoldsUntilTheDayBeforeTheNextOnesDate)
{
    WorkingTimes ada(Employee(1));
    WorkingTimes bo(Employee(2));
    const auto adas = ada.Items();
    // The document names the July entry first, but the set keeps its entries by date, so index 0
    // is January and index 1 is July.
    ASSERT_EQ(adas.size(), 2u);
    // Both start at 1, a value no case expects, so the 0 of an open end must have been written by
    // the call.
    DayNumber start = 1, end = 1;
    ASSERT_TRUE(WorkingTimeValidity(ada.set, adas[0], start, end));
    EXPECT_EQ(start, DateToDayNumber(1, 1, 2026));
    // The end is not stored anywhere; it is the next entry's date, 1 July, less one day.
    EXPECT_EQ(end, DateToDayNumber(6, 30, 2026));
    ASSERT_TRUE(WorkingTimeValidity(ada.set, adas[1], start, end));
    EXPECT_EQ(end, 0u) << "the last one is open";
    // An entry of another employee is unknown to the set, and the call reports that by its result
    // instead of computing a period.
    EXPECT_FALSE(WorkingTimeValidity(ada.set, bo.Items()[0], start, end)) << "not one of the set's";

    const struct
    {
        WorkingTimes* times;
        DayNumber day;
        int index; // into Items(), -1 none
    } cases[] = {
        {&ada, DateToDayNumber(12, 31, 2025), -1}, {&ada, DateToDayNumber(1, 1, 2026), 0},
        {&ada, DateToDayNumber(3, 15, 2026), 0},   {&ada, DateToDayNumber(6, 30, 2026), 0},
        {&ada, DateToDayNumber(7, 1, 2026), 1},    {&ada, DateToDayNumber(1, 1, 2040), 1},
        {&bo, DateToDayNumber(1, 1, 1990), 0}, // from the beginning
    };
    // The entry in force is the latest one dated on or before the day. Ada has none before 1
    // January 2026, hence -1, while 30 June still belongs to January's entry. Bo's entry has no
    // date and therefore covers 1990 as well.
    for (const auto& c : cases) {
        const auto items = c.times->Items();
        EXPECT_EQ(WorkingTimeInForce(c.times->set, c.day), c.index < 0 ? nullptr : items[std::size_t(c.index)])
            << c.day;
    }
}

TEST_F(EmployeeChildPagesTest, AnEditOntoATakenDateChangesThatEntryAndAMovedEntryIsDeletedAndCreated)
{
    const DayNumber january = DateToDayNumber(1, 1, 2026);
    const DayNumber july = DateToDayNumber(7, 1, 2026);
    const DayNumber march = DateToDayNumber(3, 1, 2026);
    // A set holds one entry for a date. Writing to a taken date therefore updates the entry there,
    // and an entry that changes its date is posted as a deletion and a creation, not as an update
    // of its id.
    const struct
    {
        const char* what;
        bool editFirst; // else a new entry
        DayNumber date;
        std::vector<DayNumber> dates;
        std::string document;
    } cases[] = {
        {"new on a taken date", false, july, {january, july},
         R"({"individual_working_time":{"u":[{"date":"2026-07-01","description":"","employee_id":1,"id":20,"working_time_model_id":3}]}})"},
        {"new on a free date", false, march, {january, march, july},
         R"({"individual_working_time":{"c":[{"date":"2026-03-01","description":"","employee_id":1,"working_time_model_id":3}]}})"},
        {"same date, other model", true, january, {january, july},
         R"({"individual_working_time":{"u":[{"date":"2026-01-01","description":"","employee_id":1,"id":21,"working_time_model_id":3}]}})"},
        {"moved to a free date", true, march, {march, july},
         R"({"individual_working_time":{"c":[{"date":"2026-03-01","description":"","employee_id":1,"working_time_model_id":3}],"d":[21]}})"},
        {"moved onto a taken date", true, july, {july},
         R"({"individual_working_time":{"d":[21],"u":[{"date":"2026-07-01","description":"","employee_id":1,"id":20,"working_time_model_id":3}]}})"},
    };
    for (const auto& c : cases) {
        // Each case loads new working copies, so the edits of one case do not show in the next.
        WorkingTimes ada(Employee(1));
        // Index 0 is the January entry with id 21; null stands for adding a new entry.
        qmt_data::IIndividualWorkingTime* edited = c.editFirst ? ada.Items()[0] : nullptr;
        // Model 3 is used by neither of Ada's entries, so an update is a real change in each case.
        // When January is moved onto July, entry 21 goes away and entry 20 takes the new model,
        // which leaves a single date.
        qmt_data::IIndividualWorkingTime* result = ApplyWorkingTimeEdit(ada.set, ada.scratch, edited, c.date, Model(3));
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(result->GetDate(), c.date) << c.what;
        EXPECT_EQ(result->GetWorkingTimeModel(), Model(3)) << c.what;
        std::vector<DayNumber> dates;
        for (qmt_data::IIndividualWorkingTime* item : ada.Items())
            dates.push_back(item->GetDate());
        EXPECT_EQ(dates, c.dates) << c.what;
        // The changes are the difference between the working copies and the loaded items: "c"
        // holds new entries without an id, "u" changed ones with theirs, and "d" just the ids of
        // removed ones.
        qmt_rest::CScheduleDataChanges changes;
        ASSERT_TRUE(ada.set.AddChanges(changes)) << c.what;
        std::u16string json;
        EXPECT_EQ(masterdata_test::Narrow(masterdata_test::Compact(changes.ToJSON(json))), c.document) << c.what;
    }
}

TEST_F(EmployeeChildPagesTest, TheBookingsPageFiltersByYearAndPostsANewBookingOfItsAccount)
{
    // The value 1 is the one-year range, and both settings must be stored before the dialog is
    // created, because the first check in the script already expects the filtered list.
    settings.SetInt("EmployeeChildBookingsDlgRange", 1);
    settings.SetInt("EmployeeChildBookingsDlgRangeYear", 2026);
    CModalScript script({
        [&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildBookingsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageActualHoursBookings));
            // The descriptions come in list order: value 1.5 first, then "A" and "b" with the
            // value 3, then the last day of the year. Bookings 11 and 15 fall outside 2026.
            EXPECT_EQ(Column(*page, 3), (std::vector<std::string>{"z", "A", "b", "year end"}));
            EXPECT_EQ(Column(*page, 2)[0], "1.50");
            // A scripted dialog is not shown; the year edit answers on a
            // visible page only.
            dialog.show();
            static_cast<CEmployeeDlg&>(dialog).ShowPage(PageActualHoursBookings);
            page->Control<CIntEdit>(CChildListPage::YearId)->SetValue(2027);
            page->RouteCommand(CChildListPage::YearId, EN_CHANGE);
            EXPECT_EQ(Column(*page, 3), (std::vector<std::string>{"new year"}));
            page->ClickControl(CChildListPage::AllRangeId);
            // The full range lists the six bookings of account 0; the one of account 1 belongs to
            // the other page.
            EXPECT_EQ(page->List()->GetItemCount(), 6);
            // The click opens the booking dialog, which runs the next step of the script and
            // closes before the click returns. That is why the new row can be counted on the next
            // line.
            page->ClickControl(CChildListPage::AddId);
            EXPECT_EQ(page->List()->GetItemCount(), 7);
            // The same class serves both accounts, so this page must list and create bookings of
            // account 1 alone. Its Add runs the third step.
            auto* target = dynamic_cast<CEmployeeChildBookingsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageTargetHoursBookings));
            EXPECT_EQ(Column(*target, 3), (std::vector<std::string>{"target"})) << "only its own account";
            target->ClickControl(CChildListPage::AddId);
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        },
        [](CDialog& booking) {
            EXPECT_EQ(booking.windowTitle(), qmt_platform::LoadResString(9020));
            EXPECT_EQ(booking.Control<QLabel>(CBookingDlg::AccountId)->text(), qmt_platform::LoadResString(9030));
            // The arguments are month, day, year: this is 3 February, posted as 2026-02-03.
            booking.Control<CDateEdit>(CBookingDlg::DateId)->SetDate(DateToDayNumber(2, 3, 2026));
            booking.Control<CDoubleEdit>(CBookingDlg::ValueId)->setText("-2.5");
            booking.Control<QLineEdit>(CBookingDlg::DescriptionId)->setText("Correction");
            booking.ClickControl(qmt_platform::IDOK);
            return booking.GetEndCode();
        },
        [](CDialog& booking) {
            EXPECT_EQ(booking.Control<QLabel>(CBookingDlg::AccountId)->text(), qmt_platform::LoadResString(9031));
            booking.Control<CDateEdit>(CBookingDlg::DateId)->SetDate(DateToDayNumber(4, 5, 2026));
            booking.Control<CDoubleEdit>(CBookingDlg::ValueId)->setText("8");
            booking.ClickControl(qmt_platform::IDOK);
            return booking.GetEndCode();
        },
    });
    {
        CEmployeeDlg dialog(Services(), Employee(1), false, false);
        ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    }
    // The additions of both pages travel together in one post when the employee dialog is
    // confirmed; the pages do not post on their own.
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::string post = LastPost();
    // New bookings carry no id, and the one from the actual hours page precedes the one from the
    // target hours page. The account comes from the page, as the booking dialog shows it in a
    // label and the steps never set it.
    EXPECT_NE(post.find(R"("booking":{"c":[{"account":0,"date":"2026-02-03","description":"Correction","employee_id":1,"value":-2.5},)"
                        R"({"account":1,"date":"2026-04-05","description":"","employee_id":1,"value":8}]})"),
              std::string::npos)
        << post;
}

TEST_F(EmployeeChildPagesTest, TheWorkingTimesPageListsUntilDatesAndEditsThroughItsDialog)
{
    CModalScript script({
        [&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildIndividualWorkingTimesDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageWorkingTimes));
            EXPECT_EQ(Column(*page, 3), (std::vector<std::string>{"Full", "Half"}));
            EXPECT_EQ(Column(*page, 2)[1], qmt_platform::LoadResString(950).toStdString()) << "open";
            // Row 0 is the entry of 1 January with the model "Full"; the edit needs a selected
            // row.
            page->SelectItem(page->List()->GetItemData(0));
            page->ClickControl(CChildListPage::EditId);
            // The list is filled again as soon as the item dialog closes, before anything is
            // posted.
            EXPECT_EQ(Column(*page, 3), (std::vector<std::string>{"Half", "Half"}));
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        },
        [](CDialog& time) {
            auto* combo = time.Control<QComboBox>(CIndividualWorkingTimeDlg::ModelId);
            EXPECT_EQ(combo->count(), 2) << "the hidden model is left out";
            EXPECT_EQ(combo->currentText(), "Full");
            // Index 1 is "Half", as the models are offered in the order of their positions.
            combo->setCurrentIndex(1);
            time.ClickControl(qmt_platform::IDOK);
            return time.GetEndCode();
        },
    });
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::string post = LastPost();
    // The date stayed the same, so the entry is posted as an update of id 21. A changed date would
    // have given a deletion and a creation.
    EXPECT_NE(post.find(R"("individual_working_time":{"u":[{"date":"2026-01-01","description":"","employee_id":1,"id":21,"working_time_model_id":2}]})"),
              std::string::npos)
        << post;
}

TEST_F(EmployeeChildPagesTest, AHiddenPresetModelListsTheHiddenModels)
{
    CModalScript script({
        [&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildIndividualWorkingTimesDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageWorkingTimes));
            // Bo's entry has no date. An open start shows the same resource text as an open end.
            EXPECT_EQ(Column(*page, 1)[0], qmt_platform::LoadResString(950).toStdString()) << "from the beginning";
            page->SelectItem(page->List()->GetItemData(0));
            page->ClickControl(CChildListPage::EditId);
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        },
        [](CDialog& time) {
            auto* combo = time.Control<QComboBox>(CIndividualWorkingTimeDlg::ModelId);
            // The entry uses the hidden model 3, so the hidden models have to be offered as well;
            // otherwise the dialog could not show the present choice. With a visible model the
            // list has two entries.
            EXPECT_EQ(combo->count(), 3);
            EXPECT_EQ(combo->currentText(), "Old");
            EXPECT_FALSE(time.GetDlgItem(CIndividualWorkingTimeDlg::DateId)->isEnabled());
            // The date is open to edit only while the time holds from a date.
            EXPECT_TRUE(time.ClickControl(CIndividualWorkingTimeDlg::FromDateId));
            EXPECT_TRUE(time.GetDlgItem(CIndividualWorkingTimeDlg::DateId)->isEnabled()) << "from a date";
            EXPECT_TRUE(time.ClickControl(CIndividualWorkingTimeDlg::FromBeginningId));
            EXPECT_FALSE(time.GetDlgItem(CIndividualWorkingTimeDlg::DateId)->isEnabled()) << "from the beginning";
            time.ClickControl(qmt_platform::IDCANCEL);
            return time.GetEndCode();
        },
    });
    CEmployeeDlg dialog(Services(), Employee(2), false, false);
    dialog.DoModal();
    // Cancelling both dialogs must leave nothing to post, even though the radio buttons were
    // switched in between.
    EXPECT_TRUE(rest.posts.empty());
}

TEST_F(EmployeeChildPagesTest, EntitlementNumbersAreGeneralWithTheHoursSuffixRightAfterHours)
{
    const struct
    {
        double value;
        bool inDays;
        std::u16string separator;
        std::u16string text;
    } cases[] = {
        {30, true, u".", u"30"},       {7.5, false, u",", u"7,5h"},   {0.1 + 0.2, true, u".", u"0.3"},
        {0, false, u".", u"0h"},       {-1.25, true, u",", u"-1,25"}, {1e12, true, u".", u"1e+12"},
    };
    // The number has six significant digits at most, so the binary rest of 0.1 + 0.2 vanishes and
    // 0.3 remains, while 1e12 turns to the exponent form. The suffix depends on the unit and not
    // on the value: 0 hours still reads "0h".
    for (const auto& c : cases)
        EXPECT_EQ(EntitlementText(c.value, c.inDays, c.separator, u"h"), c.text) << c.value;
}

TEST_F(EmployeeChildPagesTest, TheEntitlementsPageShowsDefaultsKeepsEditsAcrossYearsAndPostsThem)
{
    // The year is stored before the dialog is created, since the first rows are expected to be
    // those of 2026.
    settings.SetInt("EmployeeChildLeaveEntitlementsDlgYear", 2026);
    CModalScript script({
        [&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildLeaveEntitlementsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageLeaveEntitlements));
            CCustomListCtrl* list = page->List();
            // Reads columns 1 to 4: leave type, total, entitlement of the year and remainder from
            // the year before. The total is computed, 28 + 2.5 = 30.5 and 7.5h + 0.25h = 7.75h.
            const auto row = [list](int r) {
                std::vector<std::string> texts;
                for (int column = 1; column <= 4; ++column)
                    texts.push_back(list->GetItemText(r, column).toStdString());
                return texts;
            };
            // Neither the hidden leave type nor the one without entitlement.
            EXPECT_EQ(list->GetItemCount(), 2);
            EXPECT_EQ(row(0), (std::vector<std::string>{"Holiday", "30.5", "28", "2.5"}));
            EXPECT_EQ(row(1), (std::vector<std::string>{"Overtime", "7.75h", "7.5h", "0.25h"}));
            dialog.show();
            static_cast<CEmployeeDlg&>(dialog).ShowPage(PageLeaveEntitlements);
            page->Control<CIntEdit>(CEmployeeChildLeaveEntitlementsDlg::YearId)->SetValue(2027);
            page->RouteCommand(CEmployeeChildLeaveEntitlementsDlg::YearId, EN_CHANGE);
            // Nothing is stored for 2027, so the row shows the leave type's default of 30 and no
            // remainder.
            EXPECT_EQ(row(0), (std::vector<std::string>{"Holiday", "30", "30", "0"})) << "the default";
            // The default is counted in days, hence no suffix, although the stored entitlement of
            // 2026 is in hours.
            EXPECT_EQ(row(1), (std::vector<std::string>{"Overtime", "0", "0", "0"}));
            list->setCurrentItem(list->topLevelItem(0));
            // Confirming turns the default into a real entitlement even without a change; the post
            // below has to contain the 30 days of 2027.
            page->ClickControl(CEmployeeChildLeaveEntitlementsDlg::EditId); // confirmed unchanged
            list->setCurrentItem(list->topLevelItem(1));
            page->ClickControl(CEmployeeChildLeaveEntitlementsDlg::EditId);
            // Going to 2026 and back fills the list twice, so the edit of 2027 survives only if it
            // sits in the working set and not in the rows.
            page->Control<CIntEdit>(CEmployeeChildLeaveEntitlementsDlg::YearId)->SetValue(2026);
            page->RouteCommand(CEmployeeChildLeaveEntitlementsDlg::YearId, EN_CHANGE);
            // The edit belongs to the leave type and its year together, so Overtime in 2026 keeps
            // its own values.
            EXPECT_EQ(row(1)[1], "7.75h");
            page->Control<CIntEdit>(CEmployeeChildLeaveEntitlementsDlg::YearId)->SetValue(2027);
            page->RouteCommand(CEmployeeChildLeaveEntitlementsDlg::YearId, EN_CHANGE);
            EXPECT_EQ(row(1), (std::vector<std::string>{"Overtime", "12h", "12h", "0h"})) << "kept across years";
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        },
        [](CDialog& entitlement) {
            EXPECT_EQ(entitlement.Control<QLabel>(CLeaveEntitlementDlg::LeaveTypeId)->text(), "Holiday");
            EXPECT_EQ(entitlement.Control<QLabel>(CLeaveEntitlementDlg::YearId)->text(), "2027");
            EXPECT_TRUE(entitlement.GetDlgItem(CLeaveEntitlementDlg::UnitId)->isHidden()) << "days, no unit choice";
            entitlement.ClickControl(qmt_platform::IDOK);
            return entitlement.GetEndCode();
        },
        [](CDialog& entitlement) {
            entitlement.Control<CDoubleEdit>(CLeaveEntitlementDlg::EntitlementId)->setText("12");
            // Index 0 stands for hours: the row then reads "12h" and the post says
            // "in_days":false, although the default was in days.
            entitlement.Control<QComboBox>(CLeaveEntitlementDlg::UnitId)->setCurrentIndex(0);
            entitlement.ClickControl(qmt_platform::IDOK);
            return entitlement.GetEndCode();
        },
    });
    {
        CEmployeeDlg dialog(Services(), Employee(1), false, false);
        ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    }
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::string post = LastPost();
    EXPECT_NE(post.find(R"("leave_entitlement":{"c":[)"), std::string::npos) << post;
    // The first edit changed no number and is posted all the same, as a new entitlement without an
    // id.
    EXPECT_NE(post.find(R"({"employee_id":1,"entitlement":30,"in_days":true,"leave_type_id":1,"remaining_from_previous_year":0,"year":2027})"),
              std::string::npos)
        << post;
    EXPECT_NE(post.find(R"({"employee_id":1,"entitlement":12,"in_days":false,"leave_type_id":4,"remaining_from_previous_year":0,"year":2027})"),
              std::string::npos)
        << post;
    // An update would start with these keys in this order, so their absence shows that merely
    // displaying 2026 did not mark its entitlements as changed.
    EXPECT_EQ(post.find(R"("u":[{"employee_id":1,"entitlement")"), std::string::npos) << "2026 unchanged";
    // Closing the dialog stores the year shown last, which replaces the 2026 written at the start.
    EXPECT_EQ(settings.GetSetting("EmployeeChildLeaveEntitlementsDlgYear", true)->GetInt(0), 2027);
}

// An edit in the entitlement dialog sets all three values on the working
// entitlement of the leave type and year: the loaded one's copy (keeping its
// id) or, without one, a new one with the id -1.
TEST_F(EmployeeChildPagesTest, AnEntitlementEditSetsItsThreeValuesOnTheWorkingEntitlement)
{
    // A detached employee with the id of the tested one supplies the collection for new working
    // items, so the loaded employee is not touched.
    qmt_data::IEmployee* scratch = data.GetEmployees()->CreateItem();
    scratch->SetID(1);
    // This item serves for looking up entitlements in the set; both calls below take it together
    // with the leave type and the year.
    qmt_data::ILeaveEntitlement* key = scratch->GetLeaveEntitlements()->CreateItem();
    qmt_data::ILeaveType* holiday = data.GetLeaveTypes()->GetByID(1);
    // The loaded entitlement of 2026 has 28 and 2.5 in days. The first edit differs from it in all
    // three values, so one that was not carried over would be noticed.
    const struct
    {
        const char* what;
        int year;
        EntitlementValues edit;
        std::int32_t id;
    } cases[] = {
        {"the loaded 2026 entitlement", 2026, {20, 4, false}, 30},
        {"none yet in 2027", 2027, {25, 1.5, true}, -1},
    };
    for (const auto& c : cases) {
        // A new set for each case, loaded from the unchanged data, keeps the edit of 2026 out of
        // the check for 2027.
        LeaveEntitlementSet set;
        qmt_data::ILeaveEntitlements* loaded = Employee(1)->GetLeaveEntitlements();
        std::vector<qmt_data::ILeaveEntitlement*> items(loaded->GetCount());
        items.resize(loaded->GetItems(items.data()));
        ASSERT_TRUE(set.Load(items, false, scratch->GetLeaveEntitlements())) << c.what;
        qmt_data::ILeaveEntitlement* edited =
            ApplyEntitlementEdit(set, scratch->GetLeaveEntitlements(), key, holiday, c.year, c.edit);
        ASSERT_NE(edited, nullptr) << c.what;
        EXPECT_EQ(edited->GetID(), c.id) << c.what;
        // The values are read back through the set and not from the returned pointer, which proves
        // that the edit arrived where the page will look for it.
        const EntitlementValues shown = EntitlementOf(set, key, holiday, c.year);
        EXPECT_EQ(std::tuple(shown.entitlement, shown.remaining, shown.inDays),
                  std::tuple(c.edit.entitlement, c.edit.remaining, c.edit.inDays))
            << c.what;
    }
    // The key was created in the scratch employee's collection, so it is released before that
    // employee.
    key->ReleaseIfDetached();
    scratch->ReleaseIfDetached();
}

TEST_F(EmployeeChildPagesTest, AReadOnlyEntitlementsPageEditsNothing)
{
    CModalScript script({[&](CDialog& dialog) {
        auto* page = dynamic_cast<CEmployeeChildLeaveEntitlementsDlg*>(
            static_cast<CEmployeeDlg&>(dialog).Page(PageLeaveEntitlements));
        // A row is selected first, so the disabled button below is due to the read-only dialog and
        // not to a missing selection.
        page->List()->setCurrentItem(page->List()->topLevelItem(0));
        EXPECT_FALSE(page->GetDlgItem(CEmployeeChildLeaveEntitlementsDlg::EditId)->isEnabled());
        page->EditSelected(); // opens nothing: the script has no step for it
        // The signal is raised directly on the list, because a double click does not pass through
        // the Edit button and needs its own check of the rights.
        emit page->List()->itemDoubleClicked(page->List()->topLevelItem(0), 0);
        dialog.ClickControl(qmt_platform::IDCANCEL);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, true);
    dialog.DoModal();
    EXPECT_EQ(script.Remaining(), 0u);
    // Overruns counts dialogs that opened without a step left for them, while Remaining counts
    // steps that did not run. Both must be 0 for exactly the expected number of dialogs.
    EXPECT_EQ(script.Overruns(), 0) << "no entitlement dialog opened";
}

TEST_F(EmployeeChildPagesTest, CycleOffsetsShowOneBasedWithinTheCycleLength)
{
    const struct
    {
        std::int32_t startOffset;
        std::int32_t length;
        int shown;
    } cases[] = {{9, 7, 3}, {0, 7, 1}, {6, 7, 7}, {-1, 7, 7}, {5, 0, 1}, {6, 4, 3}};
    // The stored offset counts from 0 and may exceed the cycle; it is wrapped and then raised by
    // 1. So 9 in a cycle of 7 gives 2 and shows 3, and -1 wraps to 6 and shows 7. A cycle of
    // length 0 shows 1, as there is nothing to divide by.
    for (const auto& c : cases)
        EXPECT_EQ(ShownCycleOffset(c.startOffset, c.length), c.shown) << c.startOffset << " of " << c.length;
    // Clamping differs from wrapping: a typed 6 in a cycle of 4 stops at 4, whereas a stored 6
    // wraps to 2 and shows 3. The lower limit 1 also holds for a length of 0.
    EXPECT_EQ(ClampCycleOffset(6, 4), 4);
    EXPECT_EQ(ClampCycleOffset(0, 4), 1);
    EXPECT_EQ(ClampCycleOffset(3, 0), 1);
}

TEST_F(EmployeeChildPagesTest, AssignmentsTouchingAYearAreListedByStartEndCycleAndOffset)
{
    qmt_data::IShiftCycleAssignments* all = Employee(1)->GetShiftCycleAssignments();
    std::vector<qmt_data::IShiftCycleAssignment*> items(all->GetCount());
    items.resize(all->GetItems(items.data()));
    // Assignments 50 and 53 share their days and touch 2025 by 1 January alone; the cycle Week
    // then goes before Four. Number 52 ends on 31 December 2024 and so misses 2025, while 51
    // enters it on its last day.
    const struct
    {
        ChildListFilter filter;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {{RangeOneYear, 2025}, {50, 53, 51}}, // 2024-12-01..2025-01-01 and 2025-12-31..2026-03-01
        {{RangeOneYear, 2024}, {52, 50, 53}},
        {{RangeOneYear, 2027}, {}},
        {{RangeAll, 0}, {52, 50, 53, 51}},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> ids;
        for (qmt_data::IShiftCycleAssignment* item : AssignmentsToShow(items, c.filter))
            ids.push_back(item->GetID());
        EXPECT_EQ(ids, c.ids) << c.filter.year;
    }
    // In the same cycle over the same days the smaller start offset (1 against
    // 9) comes first.
    all->GetByID(53)->SetShiftCycle(data.GetShiftCycles()->GetByID(1));
    std::vector<std::int32_t> ids;
    // The vector holds the same item pointers as before, so the changed cycle is seen without
    // reading the assignments again.
    for (qmt_data::IShiftCycleAssignment* item : AssignmentsToShow(items, {RangeOneYear, 2025}))
        ids.push_back(item->GetID());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{53, 50, 51}));
}

TEST_F(EmployeeChildPagesTest, AnAssignmentEditedUnchangedStoresItsOffsetWithinTheCycle)
{
    // The one-year range with 2025 leaves three of the four assignments: 50, 53 and 51 in this
    // order.
    settings.SetInt("EmployeeChildShiftCycleAssignmentsDlgRange", 1);
    settings.SetInt("EmployeeChildShiftCycleAssignmentsDlgRangeYear", 2025);
    CModalScript script({
        [&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildShiftCycleAssignmentsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageShiftCycleAssignments));
            // The stored offsets 9, 1 and 0 show as 3, 2 and 1: 9 wraps in the seven days of Week
            // to 2, and the display counts from 1.
            EXPECT_EQ(Column(*page, 3), (std::vector<std::string>{"3", "2", "1"}));
            EXPECT_EQ(Column(*page, 4), (std::vector<std::string>{"Week", "Four", "Four"}));
            // Start, end, offset and cycle; only the cycle's name left aligned.
            for (int column = 1; column <= 4; ++column) {
                const QTreeWidgetItem* header = page->List()->headerItem();
                EXPECT_EQ(header->text(column).toStdString(),
                          qmt_platform::LoadResString(8579 + column).toStdString())
                    << column;
                EXPECT_EQ(header->textAlignment(column) & Qt::AlignHorizontal_Mask,
                          column == 4 ? Qt::AlignLeft : Qt::AlignRight)
                    << column;
            }
            // Row 0 is assignment 50, whose stored offset 9 lies beyond its cycle. The Edit click
            // runs the second step and the Add click the third.
            page->SelectItem(page->List()->GetItemData(0));
            page->ClickControl(CChildListPage::EditId);
            page->ClickControl(CChildListPage::AddId);
            // Removing the second of four rows selects the one that was third.
            EXPECT_EQ(page->List()->GetItemCount(), 4);
            void* third = page->List()->GetItemData(2);
            // The working set appends the new assignment at its end, but the list sorts it by its
            // start in February 2025 to row 2, before the one starting on 31 December.
            EXPECT_EQ(third, page->Assignments().Working().back()) << "the new assignment";
            EXPECT_EQ(page->SelectedItem(), third) << "selected once added";
            // Row 1 is assignment 53, which later appears as the deleted id in the post. Its place
            // is taken by the new assignment.
            page->SelectItem(page->List()->GetItemData(1));
            page->ClickControl(CChildListPage::DeleteId);
            EXPECT_EQ(page->List()->GetItemCount(), 3);
            EXPECT_EQ(page->SelectedItem(), third);
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        },
        [](CDialog& assignment) {
            EXPECT_EQ(assignment.windowTitle().toStdString(),
                      qmt_platform::LoadResString(9181).toStdString());
            // The dialog shows the wrapped offset, and confirming it stores 3 - 1 = 2 in place of
            // 9. Opening and confirming alone is thus a change that gets posted.
            EXPECT_EQ(assignment.Control<CIntEdit>(CShiftCycleAssignmentDlg::OffsetId)->GetValue(), 3);
            EXPECT_EQ(assignment.Control<QComboBox>(CShiftCycleAssignmentDlg::CycleId)->count(), 2)
                << "no hidden cycle";
            assignment.ClickControl(qmt_platform::IDOK);
            return assignment.GetEndCode();
        },
        [](CDialog& assignment) {
            EXPECT_EQ(assignment.windowTitle().toStdString(),
                      qmt_platform::LoadResString(9180).toStdString());
            auto* cycle = assignment.Control<QComboBox>(CShiftCycleAssignmentDlg::CycleId);
            EXPECT_EQ(cycle->currentText(), "Week");
            // A new assignment runs from today to today, entering at 1.
            EXPECT_EQ(assignment.Control<CDateEdit>(CShiftCycleAssignmentDlg::StartId)->GetDate(), GetToday());
            EXPECT_EQ(assignment.Control<CDateEdit>(CShiftCycleAssignmentDlg::EndId)->GetDate(), GetToday());
            EXPECT_EQ(assignment.Control<CIntEdit>(CShiftCycleAssignmentDlg::OffsetId)->GetValue(), 1);
            // The 6 is allowed while Week with its seven days is chosen; it is there to exceed the
            // four days of the next cycle.
            assignment.Control<CIntEdit>(CShiftCycleAssignmentDlg::OffsetId)->SetValue(6);
            cycle->setCurrentIndex(1); // Four
            assignment.RouteCommand(CShiftCycleAssignmentDlg::CycleId, CBN_SELCHANGE);
            // Changing the cycle clamps the offset to the new length, 6 to 4, and does not wrap it
            // to 2.
            EXPECT_EQ(assignment.Control<CIntEdit>(CShiftCycleAssignmentDlg::OffsetId)->GetValue(), 4);
            assignment.Control<CIntEdit>(CShiftCycleAssignmentDlg::OffsetId)->Step(1);
            EXPECT_EQ(assignment.Control<CIntEdit>(CShiftCycleAssignmentDlg::OffsetId)->GetValue(), 4)
                << "the arrows go no further than the cycle's last day";
            // A start past the end takes the end along.
            assignment.Control<CDateEdit>(CShiftCycleAssignmentDlg::StartId)->SetDate(GetToday() + 10);
            EXPECT_EQ(assignment.Control<CDateEdit>(CShiftCycleAssignmentDlg::EndId)->GetDate(), GetToday() + 10);
            // An earlier start leaves the end alone, so the end has to be set as well to get a
            // period within February.
            assignment.Control<CDateEdit>(CShiftCycleAssignmentDlg::StartId)->SetDate(DateToDayNumber(2, 1, 2025));
            assignment.Control<CDateEdit>(CShiftCycleAssignmentDlg::EndId)->SetDate(DateToDayNumber(2, 28, 2025));
            assignment.ClickControl(qmt_platform::IDOK);
            return assignment.GetEndCode();
        },
    });
    {
        CEmployeeDlg dialog(Services(), Employee(1), false, false);
        ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    }
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::string post = LastPost();
    // The three edits arrive in one post: the new assignment with the shown offset 4 stored as 3,
    // the deletion of 53, and 50 with its offset brought from 9 to 2.
    EXPECT_NE(post.find(R"("shift_cycle_assignment":{"c":[{"employee_id":1,"end":"2025-02-28","shift_cycle_id":2,"start":"2025-02-01","start_offset":3}],"d":[53],"u":[{"employee_id":1,"end":"2025-01-01","id":50,"shift_cycle_id":1,"start":"2024-12-01","start_offset":2}]})"),
              std::string::npos)
        << post;
}

TEST_F(EmployeeChildPagesTest, AHiddenCycleIsOfferedOnlyForAnAssignmentThatUsesOne)
{
    // The format receives the name as its first and the id as its second argument, which turns the
    // cycle Gone with the id 3 into "Gone #3".
    settings.SetString("DialogListItemDisplayNameFormat", u"%1 #%2!d!");
    // The loaded assignment is changed before the dialog is created, so the page takes it over
    // already pointing to the hidden cycle.
    data.GetEmployees()->GetByID(1)->GetShiftCycleAssignments()->GetByID(53)->SetShiftCycle(
        data.GetShiftCycles()->GetByID(3));
    CModalScript script({
        [&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildShiftCycleAssignmentsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageShiftCycleAssignments));
            for (qmt_data::IShiftCycleAssignment* item : page->Assignments().Working())
                if (item->GetShiftCycle() != nullptr && item->GetShiftCycle()->GetID() == 3)
                    page->SelectItem(item);
            // The second step cancels this dialog, so the assignment keeps its values for the copy
            // made next.
            page->ClickControl(CChildListPage::EditId);
            // Ctrl with a double click: a new assignment with the row's values.
            const std::size_t count = page->Assignments().Working().size();
            page->OnDoubleClick(true);
            EXPECT_EQ(page->Assignments().Working().size(), count + 1);
            // Without this condition a failed copy would have the checks below look at some other
            // assignment at the end of the set.
            if (page->Assignments().Working().size() == count + 1) {
                qmt_data::IShiftCycleAssignment* copy = page->Assignments().Working().back();
                // The id -1 marks an assignment that is not stored yet; the copy takes over the
                // values of the row but not its identity.
                EXPECT_EQ(copy->GetID(), -1);
                EXPECT_EQ(copy->GetShiftCycle()->GetID(), 3);
                EXPECT_EQ(copy->GetStart(), DateToDayNumber(12, 1, 2024));
                EXPECT_EQ(copy->GetEnd(), DateToDayNumber(1, 1, 2025));
                // The source has the offset 1, shown as 2. The third step empties the edit, which
                // counts as 1 and is stored as 0.
                EXPECT_EQ(copy->GetStartOffset(), 0);
            }
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        },
        [](CDialog& assignment) {
            auto* cycle = assignment.Control<QComboBox>(CShiftCycleAssignmentDlg::CycleId);
            // The two visible cycles and the hidden one that the assignment uses.
            EXPECT_EQ(cycle->count(), 3);
            EXPECT_EQ(cycle->currentText(), "Gone #3");
            assignment.ClickControl(qmt_platform::IDCANCEL);
            return assignment.GetEndCode();
        },
        [](CDialog& copy) {
            EXPECT_EQ(copy.windowTitle().toStdString(), qmt_platform::LoadResString(9180).toStdString());
            EXPECT_EQ(copy.Control<QComboBox>(CShiftCycleAssignmentDlg::CycleId)->currentText(), "Gone #3");
            EXPECT_EQ(copy.Control<CIntEdit>(CShiftCycleAssignmentDlg::OffsetId)->GetValue(), 2);
            // An emptied offset counts as 1.
            copy.Control<CIntEdit>(CShiftCycleAssignmentDlg::OffsetId)->SetWindowText(u"");
            copy.ClickControl(qmt_platform::IDOK);
            return copy.GetEndCode();
        },
    });
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    dialog.DoModal();
    // No step may be left over: that would mean that the edit or the copy had not opened its
    // dialog.
    EXPECT_EQ(script.Remaining(), 0u);
}

// A restricted user works only with the cycles whose shift types all carry
// categories the user holds: the dialog offers only those, Add needs one of
// them, and an assignment of another cycle can be neither edited, removed
// nor copied.
TEST_F(EmployeeChildPagesTest, ARestrictedUserWorksOnlyWithTheCyclesOfHisCategories)
{
    // Week needs category 3 and Four category 5. Both cycles also contain the shift type Early of
    // category 0, which evidently asks for no right, since the user with category 3 alone may work
    // with Week.
    const struct
    {
        const char* user;
        std::int32_t collaborator;
        std::int32_t rights;
        std::vector<std::string> offered; // the dialog's cycles; none: Add disabled
        bool weekChangeable, fourChangeable;
    } cases[] = {
        {"full rights", 1, qmt_data::RightsFull, {"Week", "Four"}, true, true},
        {"category 3", 21, qmt_data::RightsRestricted, {"Week"}, true, false},
        {"category 5", 22, qmt_data::RightsRestricted, {"Four"}, false, true},
        {"no category", 23, qmt_data::RightsRestricted, {}, false, false},
    };
    const auto offered = [](CDialog& assignment) {
        std::vector<std::string> texts;
        auto* cycle = assignment.Control<QComboBox>(CShiftCycleAssignmentDlg::CycleId);
        for (int i = 0; i < cycle->count(); ++i)
            texts.push_back(cycle->itemText(i).toStdString());
        return texts;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // Replaces the user set while loading. The dialog is created afterwards, so its pages see
        // the rights of this case.
        data.SetCurrentUser(c.collaborator, false, c.rights);
        ASSERT_EQ(data.IsCurrentUserRestricted(), c.rights == qmt_data::RightsRestricted);
        std::vector<CModalScript::Step> steps{[&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildShiftCycleAssignmentsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageShiftCycleAssignments));
            EXPECT_EQ(page->GetDlgItem(CChildListPage::AddId)->isEnabled(), !c.offered.empty());
            // When no cycle is offered, this click must open nothing. There is no step for a
            // dialog in that case, so one that opened would show up in Overruns.
            page->ClickControl(CChildListPage::AddId);
            const int rows = page->List()->GetItemCount();
            for (int row = 0; row < rows; ++row) {
                auto* item = static_cast<qmt_data::IShiftCycleAssignment*>(page->List()->GetItemData(row));
                // The employee's assignments use just the cycles 1 and 2, so whatever is not Week
                // is Four.
                const bool changeable = item->GetShiftCycle()->GetID() == 1 ? c.weekChangeable : c.fourChangeable;
                page->SelectItem(item);
                EXPECT_EQ(page->GetDlgItem(CChildListPage::EditId)->isEnabled(), changeable) << row;
                EXPECT_EQ(page->GetDlgItem(CChildListPage::DeleteId)->isEnabled(), changeable) << row;
                // Changeable rows are left out here, because editing them would open dialogs for
                // which the script has no steps.
                if (changeable)
                    continue;
                // Opens no dialog and removes nothing.
                page->OnEdit();
                page->OnDoubleClick(false);
                page->OnDoubleClick(true);
                // The four handlers are called directly and not through the disabled buttons, so
                // they have to check the rights of the selected row themselves.
                page->OnDelete();
                EXPECT_EQ(page->List()->GetItemCount(), rows);
            }
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        }};
        // The second step is added only where Add can open the dialog; otherwise it would remain
        // unused and fail the check of Remaining.
        if (!c.offered.empty()) {
            steps.push_back([&](CDialog& assignment) {
                EXPECT_EQ(offered(assignment), c.offered);
                return int(qmt_platform::IDCANCEL);
            });
        }
        {
            // The inner block ends this script and the employee dialog before the next script is
            // set up for the assignment dialog alone.
            CModalScript script(steps);
            CEmployeeDlg dialog(Services(), Employee(1), false, false);
            dialog.DoModal();
            EXPECT_EQ(script.Remaining(), 0u);
            EXPECT_EQ(script.Overruns(), 0);
        }
        // Without a cycle to offer, OK and the offset stay disabled and
        // pressing OK keeps the dialog open.
        CModalScript script({[&](CDialog& assignment) {
            EXPECT_EQ(offered(assignment), c.offered);
            for (int id : {int(qmt_platform::IDOK), CShiftCycleAssignmentDlg::OffsetId})
                EXPECT_EQ(assignment.GetDlgItem(id)->isEnabled(), !c.offered.empty()) << id;
            if (c.offered.empty()) {
                // The command is routed as if OK had been pressed, past its disabled button. The
                // end code 0 shows that the dialog has not been ended.
                assignment.RouteCommand(qmt_platform::IDOK, BN_CLICKED);
                EXPECT_EQ(assignment.GetEndCode(), 0);
            }
            // The returned code closes the dialog, which the refused OK has left open.
            return int(qmt_platform::IDCANCEL);
        }});
        CShiftCycleAssignmentDlg dialog(true, Services().services);
        dialog.DoModal();
        EXPECT_EQ(script.Remaining(), 0u);
    }
}

// The pages' item dialogs keep the width the user gave them under their own
// key, whether they end with OK or Cancel.
TEST_F(EmployeeChildPagesTest, TheItemDialogsRememberTheirWidthAlsoWhenCancelled)
{
    const struct
    {
        const char* key;
        // Each call creates a new dialog, so a size can pass from one run to the next through the
        // settings alone.
        std::function<void()> run; // opens the dialog once
    } dialogs[] = {
        {"ShiftCycleAssignmentDlgLastSize",
         [&] {
             CShiftCycleAssignmentDlg dialog(false, Services().services);
             dialog.DoModal();
         }},
        {"IndividualWorkingTimeDlgLastSize",
         [&] {
             CIndividualWorkingTimeDlg dialog(false, Services().services);
             dialog.DoModal();
         }},
    };
    for (const auto& d : dialogs) {
        for (const int end : {int(qmt_platform::IDCANCEL), int(qmt_platform::IDOK)}) {
            // Overwrites what the previous pass stored, so the size found afterwards must come
            // from this run and its way of ending.
            settings.SetString(d.key, u"");
            std::u16string shown;
            CModalScript script({[&](CDialog& dialog) {
                auto& resizable = static_cast<CResizeDialog&>(dialog);
                // Only the width follows the user (the limits hold once the
                // dialog shows).
                resizable.show();
                EXPECT_EQ(resizable.maximumHeight(), resizable.minimumHeight()) << d.key;
                // The 37 pixels above the minimum give a width the dialog would not take on its
                // own, so storing a default size would be noticed.
                resizable.resize(resizable.MinimumWidth() + 37, resizable.height());
                // The size text is taken while the dialog is still open, after resizing and before
                // the click that ends it.
                shown = resizable.GetSizeText();
                dialog.ClickControl(end);
                return dialog.GetEndCode();
            }});
            d.run();
            EXPECT_EQ(script.Remaining(), 0u) << d.key;
            // An empty text here would mean that the step did not run, and the comparison below
            // could then pass without proving anything.
            EXPECT_FALSE(shown.empty()) << d.key;
            EXPECT_EQ(masterdata_test::Narrow(settings.GetSetting(d.key, true)->GetString(u"")),
                      masterdata_test::Narrow(shown))
                << d.key << " ended with " << end;
        }
    }
}

} // namespace

// The entitlement dialog offers the unit only for values in hours, or for
// days too when "LeaveEntitlementDlgEnableUnitSelection" asks for it;
// without the choice the dialog is shorter.
TEST(LeaveEntitlementDlg, TheUnitChoiceShowsForHoursOrWhenSwitchedOn)
{
    // This test does not use the fixture above and therefore has to load the program's resources
    // itself.
    ASSERT_TRUE(organisation_test::UseProgramResources());
    struct Case
    {
        bool inDays;
        bool enableUnitSelection;
        bool shown;
    };
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    // The heights are keyed by whether the unit was visible. Two cases show it and write to the
    // same entry, so the later one counts.
    std::map<bool, int> heights;
    for (const Case& c : cases) {
        CFakeSettings settings;
        settings.SetBool("LeaveEntitlementDlgEnableUnitSelection", c.enableUnitSelection);
        EntitlementValues values;
        values.entitlement = 30;
        values.inDays = c.inDays;
        // Starts with the opposite of the expected value, so the check also fails if the step
        // never runs.
        bool shown = !c.shown;
        CModalScript script({[&](CDialog& dialog) {
            // The unit choice counts as shown when both the label and the combo box are visible;
            // isHidden tells the explicit state and does not depend on the parent being on screen.
            shown = !dialog.GetDlgItem(CLeaveEntitlementDlg::UnitId)->isHidden() &&
                    !dialog.GetDlgItem(CLeaveEntitlementDlg::UnitLabelId)->isHidden();
            // The height is taken from the size hint, which follows the layout and not a size the
            // window happens to have.
            heights[shown] = dialog.sizeHint().height();
            return int(qmt_platform::IDCANCEL);
        }});
        CLeaveEntitlementDlg dialog(u"Holiday", 2027, values, &settings);
        dialog.DoModal();
        EXPECT_EQ(shown, c.shown) << c.inDays << " " << c.enableUnitSelection;
    }
    // Both entries exist by now, because the cases include one without the unit and two with it; a
    // missing entry would read as 0.
    EXPECT_LT(heights[false], heights[true]) << "shorter without the unit";
}
