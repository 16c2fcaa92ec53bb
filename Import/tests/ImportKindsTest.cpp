// The kinds over a schedule held in memory, with the change document
// captured instead of posted: the dates people write in every kind with a
// date, the personnel numbers an unattended employees import refuses,
// entitlements kept in hours, the lengths, parents and positions of new
// groups, the employees a note may be written to, and the rights each
// kind asks for.

#include "Bookings/ImportBookings.h"
#include "Employees/ImportEmployees.h"
#include "Groups/ImportGroups.h"
#include "Holidays/ImportHolidays.h"
#include "LeaveEntitlements/ImportLeaveEntitlements.h"
#include "ScheduleAbsences/ImportScheduleAbsences.h"
#include "ScheduleFixedShifts/ImportScheduleFixedShifts.h"
#include "ScheduleNotes/ImportScheduleNotes.h"

#include <Clock.h>
#include <Data.h>
#include <DayNumber.h>
#include <Employee.h>
#include <EmployeeLists.h>
#include <MessageBox.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <Unicode.h>
#include <charconv>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace qmt_import;

namespace {

// Two employees, A1 with a working time of 8 hours a day since 2020 and
// an entitlement for 2027 kept in hours, and B2, listed after A1 but placed
// before him (positions 5 and 2); the leave type Vacation (VAC) and the shift
// type Early (E).
const char16_t* kSchedule = uR"({
  "working_time_model": {"cu": [{"id": 1, "name": "Eight", "basic_type": 1, "daily_hours": 8, "position": 1}]},
  "leave_type": {"cu": [{"id": 1, "name": "Vacation", "short_name": "VAC", "entitled": true,
                         "default_entitlement_in_days": 24, "position": 1}]},
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "position": 1}]},
  "employee": {"cu": [{"id": 1, "lastname": "Abel", "personnel_number": "A1", "position": 5},
                      {"id": 2, "lastname": "Berg", "personnel_number": "B2", "position": 2}]},
  "individual_working_time": {"cu": [{"id": 1, "employee_id": 1, "date": "2020-01-01",
                                      "working_time_model_id": 1}]},
  "leave_entitlement": {"cu": [{"id": 7, "employee_id": 1, "leave_type_id": 1, "year": 2027,
                                "entitlement": 240, "remaining_from_previous_year": 16, "in_days": false}]}
})";

class ImportKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_rest::test::EnsureApplication();
        m_data.SetLoadedHandler(&ImportKindsTest::Loaded, this);
        ASSERT_TRUE(m_data.Load(kSchedule, false, nullptr, nullptr));
        m_settings.SetBool("ImportShowErrorMessages", false);
        m_settings.SetBool("ImportShowSuccess", false);
    }
    static void Loaded(void* context)
    {
        static_cast<ImportKindsTest*>(context)->m_data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }

    // The services over the schedule; the rows are the file's, whatever
    // file the kind names (it must exist), and a post is captured.
    ImportServices Services(std::vector<ImportRow> rows)
    {
        ImportServices services;
        services.data = &m_data;
        services.settings = &m_settings;
        services.readRows = [rows](const std::u16string&, char16_t, char16_t, std::vector<ImportRow>& out) {
            out = rows;
            return true;
        };
        services.post = [this](const std::u16string& changes, const std::u16string&) {
            m_posts.push_back(changes);
            return 0;
        };
        return services;
    }
    // The keys of an unattended run of the kind ("Holidays") without a header.
    void Configure(const std::string& kind, const char16_t* mapping)
    {
        m_settings.SetString(("Import" + kind + "Path").c_str(), u"data/names.txt");
        m_settings.SetBool(("Import" + kind + "ColumnHeader").c_str(), false);
        m_settings.SetString(("Import" + kind + "Mapping").c_str(), mapping);
    }

    qmt_data::CData m_data;
    CSettings m_settings;
    std::vector<std::u16string> m_posts;
};

std::string Narrow(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(std::u16string(text), false);
}

} // namespace

TEST_F(ImportKindsTest, EveryKindReadsTheDatesPeopleWrite)
{
    // Today is 14 March 2026.
    const qmt_clock::CFixedClock clock(2026, 3, 14);
    struct Kind
    {
        const char* name;
        const char16_t* mapping;
        const char16_t* dateKey; // of the item in the change document
        std::function<ImportRow(const std::u16string& date)> row;
        std::function<std::unique_ptr<CImportBase>(ImportServices)> create;
    };
    const auto make = [](auto* kind) {
        using Import = std::remove_pointer_t<decltype(kind)>;
        return [](ImportServices services) -> std::unique_ptr<CImportBase> {
            return std::make_unique<Import>(true, std::move(services));
        };
    };
    const Kind kinds[] = {
        {"Holidays", u"1,2", u"date", [](const std::u16string& d) { return ImportRow{u"Feast", d}; },
         make(static_cast<CImportHolidays*>(nullptr))},
        {"ActualHoursBookings", u"1,2,3,4", u"date",
         [](const std::u16string& d) { return ImportRow{u"A1", d, u"8", u""}; },
         make(static_cast<CImportActualHoursBookings*>(nullptr))},
        {"TargetHoursBookings", u"1,2,3,4", u"date",
         [](const std::u16string& d) { return ImportRow{u"A1", d, u"8", u""}; },
         make(static_cast<CImportTargetHoursBookings*>(nullptr))},
        {"ScheduleAbsences", u"1,2,3", u"date", [](const std::u16string& d) { return ImportRow{u"A1", d, u"VAC"}; },
         make(static_cast<CImportScheduleAbsences*>(nullptr))},
        {"ScheduleFixedShifts", u"1,2,3", u"date", [](const std::u16string& d) { return ImportRow{u"A1", d, u"E"}; },
         make(static_cast<CImportScheduleFixedShifts*>(nullptr))},
        {"ScheduleNotes", u"1,2,3", u"date", [](const std::u16string& d) { return ImportRow{u"A1", d, u"Note"}; },
         make(static_cast<CImportScheduleNotes*>(nullptr))},
        {"Employees", u"1,0,0,2", u"birthday", [](const std::u16string& d) { return ImportRow{u"New", d}; },
         make(static_cast<CImportEmployees*>(nullptr))},
    };
    struct Case
    {
        const char16_t* cell;
        const char16_t* dmy; // posted in the format d.m.Y; null: refused
        const char16_t* ymd; // in the format Y-m-d
    };
    const Case cases[] = {
        {u"6.5.24", u"2024-05-06", u"2006-05-24"},
        {u"6.5.75", u"1975-05-06", nullptr},
        {u"06.05.2024", u"2024-05-06", nullptr},
        {u"20240506", u"2024-05-06", u"2024-05-06"},
        {u"6.5", u"2026-05-06", u"2026-06-05"},
        {u"6.5.124", nullptr, nullptr},
        {u"6.5.2024x", nullptr, nullptr},
    };
    for (const Kind& kind : kinds) {
        Configure(kind.name, kind.mapping);
        for (const Case& c : cases) {
            for (const auto& [format, expected, shape, example] :
                 {std::tuple{u"d.m.Y", c.dmy, u"DD.MM.YYYY", u"31.12.2026"},
                  std::tuple{u"Y-m-d", c.ymd, u"YYYY-MM-DD", u"2026-12-31"}}) {
                const std::string what = std::string(kind.name) + ", " + Narrow(format) + ": " + Narrow(c.cell);
                m_settings.SetString("ImportDateFormat", format);
                m_posts.clear();
                const std::unique_ptr<CImportBase> import = kind.create(Services({kind.row(c.cell)}));
                int request = 0;
                const int result = import->RunImport(u"dates", &request);
                if (expected != nullptr) {
                    ASSERT_EQ(result, ImportSucceeded) << what;
                    ASSERT_EQ(m_posts.size(), 1u) << what;
                    const std::u16string member = u"\"" + std::u16string(kind.dateKey) + u"\": \"" + expected + u"\"";
                    EXPECT_NE(m_posts[0].find(member), std::u16string::npos) << what << " in " << Narrow(m_posts[0]);
                } else {
                    EXPECT_EQ(result, ImportCheckFailed) << what;
                    EXPECT_TRUE(m_posts.empty()) << what;
                    ASSERT_EQ(import->GetErrors().size(), 1u) << what;
                    const ImportError& error = import->GetErrors()[0];
                    EXPECT_EQ(error.messageId, ImportDateInvalidStringId) << what;
                    EXPECT_EQ(error.cell, c.cell) << what;
                    // The message names the format the import reads, with an example.
                    EXPECT_EQ(error.arguments, (std::vector<std::u16string>{shape, example})) << what;
                }
            }
        }
    }
}

TEST_F(ImportKindsTest, AnUnattendedEmployeesImportRefusesNumbersTheScheduleHolds)
{
    Configure("Employees", u"1,0,2");
    const std::vector<ImportRow> rows{
        {u"Abel", u"A1"},   // held by an employee of the schedule
        {u"New", u"N1"},    {u"Newer", u"N1"}, // repeated within the file
        {u"Again", u"B2"},  // held
        {u"Lower", u"a1"},  // case matters
        {u"Plain", u""},    // no number
    };
    CImportEmployees unattended(true, Services(rows));
    int request = 0;
    EXPECT_EQ(unattended.RunImport(u"employees", &request), ImportCheckFailed);
    EXPECT_TRUE(m_posts.empty()) << "nothing of the file is sent";
    std::vector<std::pair<int, int>> errors;
    for (const ImportError& error : unattended.GetErrors()) {
        errors.emplace_back(error.row, error.messageId);
        EXPECT_EQ(error.caption, unattended.GetColumns()[CImportEmployees::PersonnelNumber].caption);
    }
    EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{0, CImportEmployees::NumberHeldStringId},
                                                        {2, CImportEmployees::NumberRepeatedStringId},
                                                        {3, CImportEmployees::NumberHeldStringId}}));

    // The same rows without the repeat check pass; so does the interactive
    // run, whose page check has asked the question already.
    m_settings.SetBool("EmployeeDlgCheckDuplicatePersonnelNumber", false);
    CImportEmployees unchecked(true, Services(rows));
    EXPECT_EQ(unchecked.RunImport(u"employees", &request), ImportSucceeded);
    m_settings.SetBool("EmployeeDlgCheckDuplicatePersonnelNumber", true);
    CImportEmployees interactive(false, Services(rows));
    EXPECT_EQ(interactive.RunImport(u"employees", &request), ImportSucceeded);
    EXPECT_EQ(m_posts.size(), 2u);
}

// New employees are placed after the largest position of the schedule,
// which is not the last listed employee's.
TEST_F(ImportKindsTest, NewEmployeesArePlacedAfterTheLargestPosition)
{
    Configure("Employees", u"1,0,2");
    CImportEmployees import(true, Services({{u"Cole", u"C3"}, {u"Dorn", u"D4"}}));
    int request = 0;
    ASSERT_EQ(import.RunImport(u"employees", &request), ImportSucceeded);
    ASSERT_EQ(m_posts.size(), 1u);
    const std::u16string& posted = m_posts[0];
    EXPECT_NE(posted.find(u"\"position\": 6"), std::u16string::npos) << Narrow(posted);
    EXPECT_NE(posted.find(u"\"position\": 7"), std::u16string::npos) << Narrow(posted);
}

// Groups below the groups of the schedule: names and abbreviations of up to
// 100 characters (a surrogate pair counting once), a parent found by its
// name before another group's abbreviation, and positions that follow the
// largest one, which is not the last listed group's.
TEST_F(ImportKindsTest, GroupsCheckTheirLengthsParentsAndPositions)
{
    qmt_data::ITransactionLog* log = m_data.Apply(
        uR"({"group": {"cu": [{"id": 10, "name": "All", "position": 1},
            {"id": 11, "name": "Staff", "short_name": "ST", "parent_group_id": 10, "position": 3},
            {"id": 12, "name": "Other", "short_name": "OT", "parent_group_id": 10, "position": 7},
            {"id": 13, "name": "Night", "short_name": "Staff", "parent_group_id": 12, "position": 5}]}})",
        false, nullptr, nullptr);
    ASSERT_TRUE(log);
    log->Release();
    Configure("Groups", u"1,2,3");
    const std::u16string longest(100, u'n');
    const std::u16string tooLong(101, u'n');
    const std::u16string longestWithPair = std::u16string(99, u'n') + u"\U0001F642";
    struct Case
    {
        const char* what;
        std::vector<ImportRow> rows;
        std::vector<std::pair<int, int>> errors; // row and message
    };
    const Case cases[] = {
        {"names and abbreviations of 100 characters",
         {{longest, u"", u"Staff"}, {longestWithPair, u"", u"Staff"}, {u"Ward", longest, u"OT"},
          {u"Ward", longestWithPair, u"Staff"}},
         {}},
        {"a name of 101 characters", {{tooLong, u"", u"Staff"}}, {{0, ImportTooLongStringId}}},
        {"an abbreviation of 101 characters", {{u"Ward", tooLong, u"Staff"}}, {{0, ImportTooLongStringId}}},
        {"an abbreviation of 100 characters and a pair", {{u"Ward", longest + u"\U0001F642", u"Staff"}},
         {{0, ImportTooLongStringId}}},
    };
    for (const Case& c : cases) {
        CImportGroups import(true, Services(c.rows));
        EXPECT_EQ(import.CheckImport(true), c.errors.empty() ? ImportSucceeded : ImportCheckFailed) << c.what;
        std::vector<std::pair<int, int>> errors;
        for (const ImportError& error : import.GetErrors())
            errors.emplace_back(error.row, error.messageId);
        EXPECT_EQ(errors, c.errors) << c.what;
    }

    // "Staff" is a name and Night's abbreviation: the group of that name is
    // the parent. The new groups follow Other's position 7, though Night
    // (5) is listed last.
    CImportGroups import(true, Services({{u"Ward A", u"WA", u"Staff"}, {u"Ward B", u"", u"OT"},
                                         {u"Ward C", u"", u"Staff"}}));
    int request = 0;
    ASSERT_EQ(import.RunImport(u"groups", &request), ImportSucceeded);
    ASSERT_EQ(m_posts.size(), 1u);
    const std::u16string& posted = m_posts[0];
    for (const char16_t* expected : {u"\"position\": 8", u"\"position\": 9", u"\"position\": 10",
                                     u"\"parent_group_id\": 11", u"\"parent_group_id\": 12"})
        EXPECT_NE(posted.find(expected), std::u16string::npos) << Narrow(expected) << " in " << Narrow(posted);
    for (const char16_t* unexpected : {u"\"position\": 6", u"\"parent_group_id\": 13"})
        EXPECT_EQ(posted.find(unexpected), std::u16string::npos) << Narrow(unexpected) << " in " << Narrow(posted);
}

// A note is written only to an employee the user may change: one he may
// only read or not see at all is refused with its own message, as is a
// number that no employee holds.
TEST_F(ImportKindsTest, NotesAreWrittenOnlyToEmployeesTheUserMayChange)
{
    Configure("ScheduleNotes", u"1,2,3");
    qmt_data::CEmployee* berg = nullptr;
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = m_data.GetEmployees()->GetAt(i); ++i)
        if (std::u16string_view(employee->GetPersonnelNumber()) == u"B2")
            berg = static_cast<qmt_data::CEmployee*>(employee);
    ASSERT_NE(berg, nullptr);
    struct Case
    {
        const char* what;
        std::int32_t accessLevel; // Berg's
        const char16_t* number;
        std::vector<int> errors;
    };
    const Case cases[] = {
        {"read and write", 2, u"B2", {}},
        {"read only", 1, u"B2", {ImportNoWriteAccessStringId}},
        {"no access", 0, u"B2", {ImportNoWriteAccessStringId}},
        {"a number no employee holds", 2, u"Z9", {ImportEmployeeUnknownStringId}},
    };
    for (const Case& c : cases) {
        berg->SetAccessLevel(c.accessLevel);
        CImportScheduleNotes import(true, Services({{c.number, u"20270301", u"Dentist"}}));
        EXPECT_EQ(import.CheckImport(true), c.errors.empty() ? ImportSucceeded : ImportCheckFailed) << c.what;
        std::vector<int> errors;
        for (const ImportError& error : import.GetErrors())
            errors.push_back(error.messageId);
        EXPECT_EQ(errors, c.errors) << c.what;
    }
    berg->SetAccessLevel(2);
}

TEST_F(ImportKindsTest, EntitlementsKeptInHoursAreConvertedToDays)
{
    Configure("LeaveEntitlements", u"1,2,3,4,5");
    // A1's entitlement for 2027 holds 240 hours and 16 remaining; at 8 hours
    // a day that is 30 and 2 days.
    struct Case
    {
        const char* what;
        ImportRow row;
        std::vector<const char16_t*> members;
    };
    const Case cases[] = {
        {"only the entitlement: the remaining hours become days",
         {u"A1", u"VAC", u"2027", u"28", u""},
         {u"\"u\": [{", u"\"id\": 7", u"\"entitlement\": 28", u"\"remaining_from_previous_year\": 2",
          u"\"in_days\": true"}},
        {"only the remaining days: the entitlement's hours become days",
         {u"A1", u"VAC", u"2027", u"", u"3"},
         {u"\"u\": [{", u"\"id\": 7", u"\"entitlement\": 30", u"\"remaining_from_previous_year\": 3",
          u"\"in_days\": true"}},
        {"both given: taken as days without conversion",
         {u"A1", u"VAC", u"2027", u"28", u"3"},
         {u"\"u\": [{", u"\"id\": 7", u"\"entitlement\": 28", u"\"remaining_from_previous_year\": 3"}},
        {"a year without an entitlement: the leave type's default in days",
         {u"A1", u"VAC", u"2028", u"", u"1,5"},
         {u"\"c\": [{", u"\"entitlement\": 24", u"\"remaining_from_previous_year\": 1.5", u"\"in_days\": true"}},
    };
    for (const Case& c : cases) {
        m_posts.clear();
        CImportLeaveEntitlements import(true, Services({c.row}));
        int request = 0;
        ASSERT_EQ(import.RunImport(u"entitlements", &request), ImportSucceeded) << c.what;
        ASSERT_EQ(m_posts.size(), 1u) << c.what;
        for (const char16_t* member : c.members)
            EXPECT_NE(m_posts[0].find(member), std::u16string::npos)
                << c.what << ": " << Narrow(member) << " in " << Narrow(m_posts[0]);
    }
}

// Leave converted between hours and days takes the working-time model of the
// year it belongs to, named in each row of the table: A1 works 8 hours a day
// until 2027, 4 from 2028 and under a model without daily hours from 2030.
// The import turns a year's own hours into that year's days, and refuses a
// row it cannot turn; the statement carries a remainder into the next year
// at that year's hours and carries none a year without daily hours cannot
// hold; the data module's conversion of a year takes the following one (the
// carry into it); the staff list shows a year's days in that year's hours;
// an absence is worth the hours of its own date.
TEST_F(ImportKindsTest, HoursAndDaysOfLeaveTakeTheModelOfTheirOwnYear)
{
    qmt_data::ITransactionLog* log = m_data.Apply(
        uR"({"working_time_model": {"cu": [{"id": 2, "name": "Four", "basic_type": 1, "daily_hours": 4},
                                           {"id": 3, "name": "None", "basic_type": 1, "daily_hours": 0}]},
             "leave_type": {"cu": [{"id": 1, "entitlement_carry_over": true}]},
             "individual_working_time": {"cu": [
               {"id": 2, "employee_id": 1, "date": "2028-01-01", "working_time_model_id": 2},
               {"id": 3, "employee_id": 1, "date": "2030-01-01", "working_time_model_id": 3}]},
             "leave_entitlement": {"cu": [
               {"id": 8, "employee_id": 1, "leave_type_id": 1, "year": 2026, "entitlement": 25,
                "remaining_from_previous_year": 5, "in_days": true},
               {"id": 9, "employee_id": 1, "leave_type_id": 1, "year": 2029, "entitlement": 20, "in_days": true},
               {"id": 10, "employee_id": 1, "leave_type_id": 1, "year": 2030, "entitlement": 100,
                "remaining_from_previous_year": 8, "in_days": false}]}})",
        false, nullptr, nullptr);
    ASSERT_TRUE(log) << Narrow(m_data.GetLastErrorMessage());
    log->Release();
    qmt_data::IEmployee* abel = m_data.GetEmployees()->GetByID(1);
    qmt_data::ILeaveType* vacation = m_data.GetLeaveTypes()->GetByID(1);
    ASSERT_TRUE(abel != nullptr && vacation != nullptr);
    Configure("LeaveEntitlements", u"1,2,3,4,5");

    // The value a member of the one posted item holds; nullopt when the run
    // refused the file for the year's daily hours and posted nothing.
    const auto imported = [&](ImportRow row, const char16_t* member) -> std::optional<double> {
        m_posts.clear();
        CImportLeaveEntitlements import(true, Services({std::move(row)}));
        int request = 0;
        if (import.RunImport(u"entitlements", &request) != ImportSucceeded) {
            EXPECT_TRUE(m_posts.empty());
            EXPECT_EQ(import.GetErrors().size(), 1u);
            for (const ImportError& error : import.GetErrors()) {
                EXPECT_EQ(error.messageId, CImportLeaveEntitlements::NoDailyHoursStringId);
                EXPECT_EQ(error.caption, import.GetColumns()[CImportLeaveEntitlements::Year].caption);
            }
            return std::nullopt;
        }
        EXPECT_EQ(m_posts.size(), 1u);
        const std::u16string key = u"\"" + std::u16string(member) + u"\": ";
        const std::size_t at = m_posts.empty() ? std::u16string::npos : m_posts[0].find(key);
        if (at == std::u16string::npos)
            return -1.0; // no such member: fails every row
        const std::string number = Narrow(std::u16string_view(m_posts[0]).substr(at + key.size(), 24));
        double value = 0;
        std::from_chars(number.data(), number.data() + number.size(), value);
        return value;
    };
    // The remainder the statement carries from `year` into the next one, or
    // nullopt for no item.
    const auto carried = [&](std::int32_t year) -> std::optional<double> {
        qmt_data::ILeaveEntitlement* next = abel->CreateNextYearEntitlement(vacation, year, false, 0);
        if (next == nullptr)
            return std::nullopt;
        const double remaining = next->GetRemainingFromPreviousYear();
        next->ReleaseIfDetached();
        return remaining;
    };
    const auto absenceHours = [&](std::uint32_t month, std::uint32_t day, std::uint32_t year) {
        qmt_data::IAbsence* absence = abel->GetAbsences()->CreateItem();
        absence->SetDate(DateToDayNumber(month, day, year));
        absence->SetLeaveType(vacation);
        const double hours = absence->GetHours();
        absence->ReleaseIfDetached();
        return std::optional<double>(hours);
    };
    struct Case
    {
        const char* conversion;
        int modelYear; // the year whose model it takes
        std::function<std::optional<double>()> value;
        std::optional<double> expected; // nullopt: refused
    };
    const Case cases[] = {
        {"import 2027, entitlement given: the remaining 16 h kept", 2027,
         [&] {
             return imported({u"A1", u"VAC", u"2027", u"28", u""}, u"remaining_from_previous_year");
         },
         2.0},
        {"import 2027, remainder given: the entitlement's 240 h kept", 2027,
         [&] {
             return imported({u"A1", u"VAC", u"2027", u"", u"3"}, u"entitlement");
         },
         30.0},
        {"import 2030, entitlement given: the remaining 8 h of a year without daily hours", 2030,
         [&] {
             return imported({u"A1", u"VAC", u"2030", u"12", u""}, u"remaining_from_previous_year");
         },
         std::nullopt},
        {"import 2030, both given: nothing to convert", 2030,
         [&] {
             return imported({u"A1", u"VAC", u"2030", u"12", u"1"}, u"remaining_from_previous_year");
         },
         1.0},
        {"statement 2026: 30 days carried into the hours of 2027", 2027, [&] { return carried(2026); },
         240.0},
        {"statement 2029: 20 days carried into the hours of 2030", 2030, [&] { return carried(2029); },
         std::nullopt},
        {"data module, 16 h of 2027 in days: the carry into 2028", 2028,
         [&] { return std::optional(abel->ConvertHoursDays(16, 2027, true)); }, 4.0},
        {"staff list, a day of 2027", 2027, [&] { return qmt_toolkit::AverageDailyHoursOfYear(abel, 2027); },
         8.0},
        {"staff list, a day of 2028", 2028, [&] { return qmt_toolkit::AverageDailyHoursOfYear(abel, 2028); },
         4.0},
        {"staff list, a day of 2030", 2030, [&] { return qmt_toolkit::AverageDailyHoursOfYear(abel, 2030); },
         std::nullopt},
        {"absence on 31 December 2027", 2027, [&] { return absenceHours(12, 31, 2027); }, 8.0},
        {"absence on 3 January 2028", 2028, [&] { return absenceHours(1, 3, 2028); }, 4.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> value = c.value();
        EXPECT_EQ(value.has_value(), c.expected.has_value())
            << c.conversion << " (the model of " << c.modelYear << ")";
        if (value && c.expected)
            EXPECT_DOUBLE_EQ(*value, *c.expected) << c.conversion << " (the model of " << c.modelYear << ")";
    }
}

TEST_F(ImportKindsTest, EachKindIsImportedOnlyWithItsRights)
{
    // A restricted user who may change Abel: the bookings and notes of Abel
    // may be imported, holidays and groups (which every employee shares) may
    // not.
    qmt_data::ITransactionLog* log = m_data.Apply(
        uR"({"employee_access": {"cu": [{"id": 1, "collaborator_id": 1, "employee_id": 1,
                                         "permissions": "read-and-write"}]}})",
        false, nullptr, nullptr);
    ASSERT_TRUE(log);
    log->Release();
    using Create = std::function<std::unique_ptr<CImportBase>(ImportServices)>;
    const Create holidays = [](ImportServices services) {
        return std::make_unique<CImportHolidays>(true, std::move(services));
    };
    const Create bookings = [](ImportServices services) {
        return std::make_unique<CImportTargetHoursBookings>(true, std::move(services));
    };
    const Create groups = [](ImportServices services) {
        return std::make_unique<CImportGroups>(true, std::move(services));
    };
    const Create notes = [](ImportServices services) {
        return std::make_unique<CImportScheduleNotes>(true, std::move(services));
    };
    struct Case
    {
        const char* label;
        const Create& create;
        std::int32_t rights;
        bool allowed;
    } cases[] = {
        {"holidays, full rights", holidays, qmt_data::RightsFull, true},
        {"holidays, restricted rights", holidays, qmt_data::RightsRestricted, false},
        {"holidays, read-only rights", holidays, qmt_data::RightsReadOnly, false},
        {"bookings, restricted rights", bookings, qmt_data::RightsRestricted, true},
        {"bookings, read-only rights", bookings, qmt_data::RightsReadOnly, false},
        // Groups are the organisation's: full rights only. Notes are an
        // employee's: any right to write.
        {"groups, full rights", groups, qmt_data::RightsFull, true},
        {"groups, restricted rights", groups, qmt_data::RightsRestricted, false},
        {"groups, read-only rights", groups, qmt_data::RightsReadOnly, false},
        {"notes, restricted rights", notes, qmt_data::RightsRestricted, true},
        {"notes, read-only rights", notes, qmt_data::RightsReadOnly, false},
    };
    Configure("Holidays", u"1,2");
    Configure("TargetHoursBookings", u"1,2,3,4");
    Configure("Groups", u"1,2,3");
    Configure("ScheduleNotes", u"1,2,3");
    for (const Case& c : cases) {
        m_data.SetCurrentUser(1, false, c.rights);
        auto import = c.create(Services({ImportRow{u"A1", u"2026-12-25", u"1", u""}}));
        EXPECT_EQ(import->CheckImport(true) != ImportNotAllowed, c.allowed) << c.label;
    }
    EXPECT_TRUE(m_posts.empty());
}
