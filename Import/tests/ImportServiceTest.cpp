// The import kinds against a real velmora-server on loopback: each kind runs
// unattended over its hand-written fixtures, posts one change, and a second
// client that opens the schedule afresh finds the items the rows describe.
// Hostile files are refused with their errors and change nothing.

#include "Bookings/ImportBookings.h"
#include "Employees/ImportEmployees.h"
#include "Groups/ImportGroups.h"
#include "Holidays/ImportHolidays.h"
#include "LeaveEntitlements/ImportLeaveEntitlements.h"
#include "ScheduleAbsences/ImportScheduleAbsences.h"
#include "ScheduleFixedShifts/ImportScheduleFixedShifts.h"
#include "ScheduleNotes/ImportScheduleNotes.h"
#include "Page/ImportKindPages.h"

#include <CustomListCtrl.h>
#include <Clock.h>
#include <DayNumber.h>
#include <QtText.h>
#include <Dialog.h>
#include <Employee.h>
#include <RestTestSupport.h>
#include <ScheduleDataChanges.h>
#include <ServiceProcess.h>
#include <gtest/gtest.h>
#include <map>
#include <qmt_data.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>
#include <qmt_data_shifts.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_accesses.h>
#include <qmt_data_users.h>
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <WindowMessage.h>

using namespace qmt_rest::test;
using namespace qmt_import;

namespace {

// Both NewSchedule and Reopen log in with this one account, so the second client is the same user
// and may open the schedule that the first one created.
const std::string kUser = "importer@velmora.test";
const std::string kPassword = "import it all";

// GoogleTest builds a new fixture object for each test but calls the static set-up once per suite.
// The server is therefore shared by the tests of a suite, and what keeps them apart is that each
// test creates a schedule of its own.
class ImportServiceTest : public ::testing::Test
{
protected:
    // A derived fixture forms its own suite and inherits this function, so the server is started
    // again for the tests of ImportPlanServiceTest after TearDownTestSuite has ended the one
    // before. The account has to be added here, before a test tries to log in.
    static void SetUpTestSuite()
    {
        EnsureApplication();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kUser, kPassword);
    }
    static void TearDownTestSuite() { s_service.reset(); }

    // A client logged in with a new empty schedule open.
    std::unique_ptr<ClientRig> NewSchedule(const char16_t* name)
    {
        // The checks are EXPECT and not ASSERT because ASSERT needs a function that returns void.
        // A failed login is therefore reported, and the calls after it still run.
        auto rig = std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
        EXPECT_EQ(rig->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        char16_t apiId[101] = {};
        // The name goes into the JSON text as it stands, without escaping, so a test must pass a
        // name without quotes, backslashes or control characters.
        const std::u16string document = u"{\"name\":\"" + std::u16string(name) + u"\",\"description\":\"\"}";
        EXPECT_EQ(rig->client->CreateSchedule(document.c_str(), apiId), 0);
        EXPECT_EQ(rig->client->OpenSchedule(apiId, name, 0), 0);
        // Reopen depends on these two members, so NewSchedule must have run first in the same
        // test. A second call would redirect Reopen to the newer schedule.
        m_apiId = apiId;
        m_name = name;
        return rig;
    }
    // A second client that opens the same schedule from the service.
    std::unique_ptr<ClientRig> Reopen()
    {
        // The new rig has its own client and its own data, so what a test reads from it came from
        // the service and not from the memory of the importing client. In calls such as
        // Holidays(*Reopen()->data) the rig lives only to the end of the full expression, so the
        // helpers must return copies and not pointers into the data.
        auto rig = std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
        EXPECT_EQ(rig->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        EXPECT_EQ(rig->client->OpenSchedule(m_apiId.c_str(), m_name.c_str(), 0), 0);
        return rig;
    }
    static ImportServices Services(ClientRig& rig)
    {
        // The services are built from raw pointers into the rig, which stays their owner. An
        // import made from them must not be used after its rig is gone or has been replaced by
        // Reopen.
        return MakeImportServices(rig.data.get(), rig.settings.get(), rig.events.get(), rig.client.get());
    }

    // The settings of an unattended import of the kind ("Holidays") from the
    // file with a header row.
    static void Configure(ClientRig& rig, const std::string& kind, const char16_t* path, const char16_t* mapping,
                          const char16_t* delimiter, const char16_t* dateFormat)
    {
        // Path, header flag and mapping have keys that contain the kind, for example
        // ImportHolidaysPath, while delimiter and date format are shared by all kinds. The last
        // call wins for those two, so a test that changes to a file with another delimiter or date
        // format must configure again before that run.
        rig.settings->SetString(("Import" + kind + "Path").c_str(), path);
        rig.settings->SetBool(("Import" + kind + "ColumnHeader").c_str(), true);
        // The place in the mapping stands for a field of the kind and the number for the file's
        // column, counted from 1. With "2,1" the first field is read from column 2 and the second
        // from column 1. A 0, or a list that ends early, leaves the field unmapped.
        rig.settings->SetString(("Import" + kind + "Mapping").c_str(), mapping);
        rig.settings->SetString("ImportFileDelimiter", delimiter);
        rig.settings->SetString("ImportDateFormat", dateFormat);
    }
    // Runs an import that its check must refuse; the errors as (row, message).
    template <typename Import> static std::vector<std::pair<int, int>> RefusedRun(ClientRig& rig)
    {
        // The first argument selects the unattended run. It is true here, so the import reports
        // through its result and its error list and asks the user nothing.
        Import import(true, Services(rig));
        int request = -5;
        EXPECT_EQ(import.RunImport(u"refused", &request), ImportCheckFailed);
        // A refused file must be stopped by the client's own check, so the request result has to
        // say that nothing was sent, not that the service turned it down.
        EXPECT_EQ(request, RequestNotSent);
        std::vector<std::pair<int, int>> errors;
        // The errors stay in the order in which the import reports them. Tests compare the whole
        // list, so a change in the order of the checks shows up as a failure, as does an
        // additional error.
        for (const ImportError& error : import.GetErrors())
            errors.emplace_back(error.row, error.messageId);
        return errors;
    }

    // The holidays page inside the host's dialog, loaded with the file
    // (semicolons, a header row, the date format given).
    static CImportHolidaysDlg* HolidaysPage(ClientRig& rig, CDialog& host, const char16_t* dateFormat,
                                            const std::u16string& file)
    {
        // These settings are written before the page exists, because it gets nothing but the
        // services and the messages sent below. The header flag here has a key without the kind,
        // unlike the one Configure sets for a run.
        rig.settings->SetString("ImportFileDelimiter", u";");
        rig.settings->SetString("ImportDateFormat", dateFormat);
        rig.settings->SetBool("ImportFileColumnHeader", true);
        ClientRig* client = &rig;
        // The page keeps a function that makes the services on demand and refers to the rig by
        // pointer. The rig must outlive the page, which is why tests create it before the host
        // dialog.
        auto* page = new CImportHolidaysDlg([client] { return Services(*client); });
        // If the page can't become a child of the host, it has no owner yet and is deleted here.
        // The null result then stops the test at its ASSERT_NE. After success the caller must not
        // delete it.
        if (!page->CreateChild(&host)) {
            delete page;
            return nullptr;
        }
        // The page is loaded before it receives the file. The path travels as a bare pointer in
        // the message, so the string has to stay alive until SendWindowMessage returns, which the
        // caller's reference ensures.
        qmt_controls::SendWindowMessage(page, CImportChildBaseDlg::LoadMessage, 0, 0);
        qmt_controls::SendWindowMessage(page, CImportChildBaseDlg::SetFileMessage, 0,
                                        reinterpret_cast<std::intptr_t>(file.c_str()));
        return page;
    }

    // Static, because SetUpTestSuite runs before there is a fixture object. The two strings below
    // belong to a single test and start empty in each.
    static inline std::unique_ptr<CServiceProcess> s_service;
    std::u16string m_apiId;
    std::u16string m_name;
};

std::multimap<std::uint32_t, std::u16string> Holidays(qmt_data::IData& data)
{
    // A multimap, since several holidays may fall on one date. The names are copied into it, so
    // the result stays valid after the client that owned the data is gone.
    std::multimap<std::uint32_t, std::u16string> holidays;
    qmt_data::IHolidays* all = data.GetHolidays();
    for (std::uint32_t i = 0; i < all->GetCount(); ++i)
        holidays.emplace(all->GetAt(i)->GetDate(), all->GetAt(i)->GetName());
    return holidays;
}

// The holidays of data/holidays-de.csv.
std::multimap<std::uint32_t, std::u16string> GermanHolidays()
{
    // DateToDayNumber takes month, day and year, so 10, 3 is the 3rd of October although the file
    // itself is read as d.m.Y. The two entries of 25 December stand in the order of the file,
    // which matters where the maps are compared without sorting.
    return {
        {DateToDayNumber(1, 1, 2027), u"Neujahr"},
        {DateToDayNumber(10, 3, 2027), u"Tag der Deutschen Einheit; bundesweit"},
        {DateToDayNumber(12, 25, 2027), u"1. Weihnachtstag"},
        {DateToDayNumber(12, 25, 2027), u"Christmas \"Day\""},
    };
}

} // namespace

TEST_F(ImportServiceTest, HolidaysFromFilesInTwoEncodings)
{
    auto rig = NewSchedule(u"Holidays");
    MessageRecorder messages;
    struct Fixture
    {
        const char16_t* path;
        const char16_t* delimiter;
        const char16_t* dateFormat;
        const char16_t* mapping;
        int expected;
    };
    // The two files differ in delimiter, date format and column order as well as encoding: "2,1"
    // finds the name in the second column, "1,2" in the first. Both go into the same schedule, so
    // the second import has to leave the holidays of the first in place.
    const Fixture fixtures[] = {
        {u"data/holidays-de.csv", u";", u"d.m.Y", u"2,1", ImportSucceeded},
        {u"data/holidays-utf16be.txt", u"\t", u"Y-m-d", u"1,2", ImportSucceeded},
    };
    for (const Fixture& fixture : fixtures) {
        Configure(*rig, "Holidays", fixture.path, fixture.mapping, fixture.delimiter, fixture.dateFormat);
        CImportHolidays import(true, Services(*rig));
        // The start value -5 differs from the expected 0, so the check below passes only if
        // RunImport has really stored the result of its request.
        int request = -5;
        EXPECT_EQ(import.RunImport(u"Import of holidays", &request), fixture.expected)
            << Narrow(fixture.path);
        EXPECT_EQ(request, 0);
    }
    // Four holidays from the first file and two from the second make six: two on 1 January, one on
    // 3 October and three on 25 December.
    std::multimap<std::uint32_t, std::u16string> expected = GermanHolidays();
    expected.emplace(DateToDayNumber(1, 1, 2027), u"New Year\u2019s Day");
    expected.emplace(DateToDayNumber(12, 25, 2027), u"\U0001F384 Christmas");
    // A multimap keeps entries with equal keys in the order they were inserted, and that order may
    // differ between the two clients. Sorting by date and then by name makes the comparison depend
    // on the content alone.
    auto sorted = [](std::multimap<std::uint32_t, std::u16string> map) {
        std::vector<std::pair<std::uint32_t, std::u16string>> list(map.begin(), map.end());
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(sorted(Holidays(*rig->data)), sorted(expected)) << "the importing client";
    auto fresh = Reopen();
    EXPECT_EQ(sorted(Holidays(*fresh->data)), sorted(expected)) << "as the service keeps them";
}

TEST_F(ImportServiceTest, AHostileHolidaysFileChangesNothing)
{
    auto rig = NewSchedule(u"Hostile holidays");
    MessageRecorder messages;
    // Rows are counted from 1 after the header. Row 5 is valid and gives no error, but it must not
    // reach the schedule either: one refused row holds back the whole file, so the count read by
    // the second client is 0.
    Configure(*rig, "Holidays", u"data/holidays-hostile.csv", u"2,1", u";", u"Y-m-d");
    const auto errors = RefusedRun<CImportHolidays>(*rig);
    // The 99 characters and a surrogate pair of row 5 are 100: they pass.
    EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{1, CImportHolidays::DateInvalidStringId},
                                                        {2, CImportHolidays::DateInvalidStringId},
                                                        {3, ImportCellRequiredStringId},
                                                        {4, CImportHolidays::NameTooLongStringId},
                                                        {6, CImportHolidays::DateInvalidStringId},
                                                        {7, CImportHolidays::DateInvalidStringId}}));
    EXPECT_EQ(Reopen()->data->GetHolidays()->GetCount(), 0u);
}

namespace {

// Nine of the 27 fields are mapped. The third entry is 1, so the third field comes from the file's
// first column, and the last entry reads the file's column 9. The zeros in between can't be left
// out, because the place in the list decides the field.
const char16_t* const kEmployeesMapping = u"2,3,1,4,0,0,0,0,0,0,0,0,7,5,0,0,0,6,8,0,0,0,0,0,0,0,9";

qmt_data::IEmployee* ByNumber(qmt_data::IData& data, std::u16string_view number)
{
    // GetAt returns null behind the last employee, and that ends the loop. The comparison is
    // exact, so "A1" and "a1" are two different numbers. If several employees share a number, the
    // first one is returned.
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = data.GetEmployees()->GetAt(i); ++i) {
        if (number == employee->GetPersonnelNumber())
            return employee;
    }
    return nullptr;
}

} // namespace

TEST_F(ImportServiceTest, EmployeesWithTheirOwnFields)
{
    auto rig = NewSchedule(u"Employees");
    MessageRecorder messages;
    Configure(*rig, "Employees", u"data/employees.txt", kEmployeesMapping, u"\t", u"Y-m-d");
    int request = -5;
    {
        CImportEmployees import(true, Services(*rig));
        ASSERT_EQ(import.RunImport(u"Import of employees", &request), ImportSucceeded);
        EXPECT_EQ(request, 0);
    }
    // The colour of a new employee is read from a real one rather than written down as a constant.
    // The item is created but never added to a document of changes, so it stays detached and has
    // to be released here.
    const std::uint32_t newColor = [&] {
        qmt_data::IEmployee* fresh = rig->data->GetEmployees()->CreateItem();
        const std::uint32_t color = fresh->GetColorNameFg();
        fresh->ReleaseIfDetached();
        return color;
    }();
    auto reopened = Reopen();
    qmt_data::IData& data = *reopened->data;
    ASSERT_EQ(data.GetEmployees()->GetCount(), 3);
    qmt_data::IEmployee* a1 = ByNumber(data, u"A1");
    qmt_data::IEmployee* a2 = ByNumber(data, u"A2");
    qmt_data::IEmployee* lower = ByNumber(data, u"a1");
    // The pointers are checked with ASSERT because the lines below dereference them; a missing
    // employee ends the test here with a message instead of a crash.
    ASSERT_TRUE(a1 && a2 && lower);
    EXPECT_EQ(std::u16string(a1->GetLastname()), u"Müller");
    EXPECT_EQ(std::u16string(a1->GetFirstname()), u"Jörg");
    EXPECT_EQ(a1->GetBirthday(), DateToDayNumber(2, 29, 1980));
    EXPECT_EQ(a1->GetColorNameFg(), 0x0000FFu);
    EXPECT_TRUE(a1->GetBoldText());
    EXPECT_EQ(std::u16string(a1->GetNote()), u"Line one\nline \"two\"");
    EXPECT_EQ(std::u16string(a1->GetCustomFieldName(0)), u"Shoe size");
    EXPECT_EQ(std::u16string(a1->GetCustomFieldValue(0)), u"44");
    EXPECT_EQ(std::u16string(a2->GetLastname()), u"O'Neill");
    EXPECT_EQ(a2->GetColorNameFg(), 0x0080FFu);
    EXPECT_FALSE(a2->GetBoldText());
    EXPECT_EQ(std::u16string(lower->GetFirstname()), u"\U0001F600");
    EXPECT_EQ(lower->GetColorNameFg(), newColor) << "an empty colour cell keeps the colour of a new employee";
    EXPECT_FALSE(lower->GetBoldText());
    // In an empty schedule the new employees are numbered from 1 without gaps: A1, A2 and a1 get
    // 1, 2 and 3.
    EXPECT_EQ((std::vector<int>{a1->GetPosition(), a2->GetPosition(), lower->GetPosition()}),
              (std::vector<int>{1, 2, 3}));

    // The interactive check asks about numbers the schedule already holds
    // (A1, A2; a1 differs only in case); No ends it, Yes lets it pass. The
    // run itself asks nothing, and the next positions follow the largest.
    rig = Reopen();
    // The settings are reached through the rig, so the new client is configured again before it
    // checks the same file that the schedule already holds.
    Configure(*rig, "Employees", u"data/employees.txt", kEmployeesMapping, u"\t", u"Y-m-d");
    for (const int answer : {qmt_platform::IDNO, qmt_platform::IDYES}) {
        std::vector<int> asked;
        // The hook answers message boxes in place of a user for as long as it is in scope. It
        // refers to the list and the answer of this pass of the loop, so it must end with the
        // pass, before the next one installs its own.
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& box) {
            asked.push_back(box.stringId);
            return answer;
        });
        CImportEmployees check(false, Services(*rig));
        EXPECT_EQ(check.CheckImport(false), answer == qmt_platform::IDYES ? ImportSucceeded : ImportCheckFailed);
        // Exactly one question is expected although more than one number is repeated: the user
        // decides once for the file, not once for each row.
        EXPECT_EQ(asked, std::vector<int>{CImportEmployees::RepeatedNumberQuestionId});
    }
    std::vector<int> asked;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& box) {
        asked.push_back(box.stringId);
        return qmt_platform::IDOK;
    });
    CImportEmployees run(false, Services(*rig));
    EXPECT_EQ(run.RunImport(u"Import of employees", &request), ImportSucceeded);
    // The only box of the run is the one that reports success. If the run repeated the check's
    // question, its id would stand in this list as well.
    EXPECT_EQ(asked, std::vector<int>{ImportSucceededStringId});
    std::vector<int> positions;
    const auto afterwards = Reopen();
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = afterwards->data->GetEmployees()->GetAt(i); ++i)
        positions.push_back(employee->GetPosition());
    std::sort(positions.begin(), positions.end());
    // The three employees already there keep 1 to 3 and the three imported again get 4 to 6.
    // Repeated numbers therefore create further employees and don't update the existing ones.
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ImportServiceTest, AHostileEmployeesFileChangesNothing)
{
    auto rig = NewSchedule(u"Hostile employees");
    MessageRecorder messages;
    // This mapping has only 14 entries, so the fields after the fourteenth are unmapped. The
    // delimiter is a semicolon despite the file's extension, because it is taken from the
    // settings.
    Configure(*rig, "Employees", u"data/employees-hostile.txt", u"2,0,1,3,0,4,0,0,0,0,0,0,0,5", u";", u"Y-m-d");
    const auto errors = RefusedRun<CImportEmployees>(*rig);
    using E = CImportEmployees;
    // One row can give several errors; row 1 fails for its date and its colour. The repeated
    // number of row 2 comes last, after the errors of row 7, since numbers are compared across
    // rows once the cells have been checked.
    EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{
                          {1, E::DateInvalidStringId},    {1, E::ColorInvalidStringId},
                          {2, E::TooLongStringId},        {2, E::ColorInvalidStringId},
                          {3, ImportCellRequiredStringId}, {3, E::ColorInvalidStringId},
                          {4, E::ColorInvalidStringId},   {5, E::ColorInvalidStringId},
                          {6, E::ColorInvalidStringId},   {7, E::DateInvalidStringId},
                          {7, E::ColorInvalidStringId},   {2, E::NumberRepeatedStringId},
                      }));
    EXPECT_EQ(Reopen()->data->GetEmployees()->GetCount(), 0);
}

namespace {

// A run that the service accepts.
template <typename Import> void AcceptedRun(ImportServices services)
{
    // The counterpart of RefusedRun. A failure is recorded but doesn't end the test, so the
    // comparison that follows still shows what the schedule holds.
    Import import(true, std::move(services));
    int request = -5;
    EXPECT_EQ(import.RunImport(u"import", &request), ImportSucceeded);
    EXPECT_EQ(request, 0);
}

} // namespace

// A schedule that the kinds over employees refer to: the employees A1, A2 and
// a1 of the employees fixture, the leave types Vacation (VAC, counted against
// an entitlement of 24 days) and Sick (SI), the shift type Früh (F) and the
// groups Staff (ST) and Other (OT).
class ImportPlanServiceTest : public ImportServiceTest
{
protected:
    std::unique_ptr<ClientRig> SeededSchedule(const char16_t* name)
    {
        auto rig = NewSchedule(name);
        // The employees come in through the import itself and are posted in a request of their
        // own. The types and groups follow in one document, posted below.
        Configure(*rig, "Employees", u"data/employees.txt", kEmployeesMapping, u"\t", u"Y-m-d");
        AcceptedRun<CImportEmployees>(Services(*rig));
        qmt_data::IData& data = *rig->data;
        qmt_rest::CScheduleDataChanges document(true);
        // Each item is added to the document first and gets its values afterwards. This works
        // because the JSON is written only at the end, so ToJSON must stay after the last setter.
        const auto leaveType = [&](const char16_t* typeName, const char16_t* shortName, bool entitled) {
            qmt_data::ILeaveType* type = data.GetLeaveTypes()->CreateItem();
            qmt_rest::CScheduleDataChanges::AddItem(document.created, type);
            type->SetName(typeName);
            type->SetShortName(shortName);
            type->SetEntitled(entitled);
            // Both types get the default of 24 days, but only Vacation is entitled. The
            // entitlements test meets the number again where a row leaves the entitlement empty.
            type->SetDefaultEntitlementInDays(24);
        };
        leaveType(u"Vacation", u"VAC", true);
        leaveType(u"Sick", u"SI", false);
        qmt_data::IShiftType* shift = data.GetShiftTypes()->CreateItem();
        qmt_rest::CScheduleDataChanges::AddItem(document.created, shift);
        shift->SetName(u"Fr\u00fch");
        shift->SetShortName(u"F");
        // The loop keeps the first group that reports itself as the root and passes over later
        // ones. If the list holds none, root stays null and both new groups are given a null
        // parent.
        qmt_data::IGroup* root = nullptr;
        for (std::int32_t i = 0; qmt_data::IGroup* group = data.GetGroups()->GetAt(i); ++i)
            root = root != nullptr ? root : group->IsRoot() ? group : nullptr;
        // The position grows by 4 before each use, so Staff gets 7 and Other 11. The gaps let the
        // groups test tell "after the largest position" from "the number of groups plus one".
        std::int32_t position = 3;
        for (const auto& [groupName, shortName] : {std::pair{u"Staff", u"ST"}, std::pair{u"Other", u"OT"}}) {
            qmt_data::IGroup* group = data.GetGroups()->CreateItem();
            qmt_rest::CScheduleDataChanges::AddItem(document.created, group);
            group->SetName(groupName);
            group->SetShortName(shortName);
            group->SetParentGroup(root);
            group->SetPosition(position += 4);
        }
        std::u16string json;
        document.ToJSON(json);
        // Posting makes the seed known to the service. Without it the importing client would have
        // the types and groups but a client from Reopen would not.
        EXPECT_EQ(rig->client->PostScheduleData(json.c_str(), u"seed", nullptr), 0);
        return rig;
    }
};

namespace {

// The bookings of an account: (personnel number, date, value, description).
using Booking = std::tuple<std::u16string, std::uint32_t, double, std::u16string>;
// Account 0 holds the actual hours and 1 the target hours. The result is sorted by number, date,
// value and description, so expected lists must be written in that order; capitals sort before
// small letters, which puts a1 after A2.
std::vector<Booking> Bookings(qmt_data::IData& data, std::int32_t account)
{
    std::vector<Booking> list;
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = data.GetEmployees()->GetAt(i); ++i) {
        qmt_data::IBookings* bookings = employee->GetBookings();
        for (std::uint32_t b = 0; b < bookings->GetCount(); ++b) {
            qmt_data::IBooking* booking = bookings->GetAt(b);
            if (booking->GetAccount() == account)
                list.emplace_back(employee->GetPersonnelNumber(), booking->GetDate(), booking->GetValue(),
                                  booking->GetDescription());
        }
    }
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

TEST_F(ImportPlanServiceTest, HoursBookingsOfBothAccounts)
{
    auto rig = SeededSchedule(u"Bookings");
    MessageRecorder messages;
    // Both kinds can be configured before either runs because their path and mapping have separate
    // keys, and the delimiter and date format they share are the same here.
    for (const std::string kind : {"ActualHoursBookings", "TargetHoursBookings"})
        Configure(*rig, kind, u"data/bookings.txt", u"1,2,3,4", u"\t", u"Y-m-d");
    AcceptedRun<CImportActualHoursBookings>(Services(*rig));
    AcceptedRun<CImportTargetHoursBookings>(Services(*rig));
    const std::uint32_t jan4 = DateToDayNumber(1, 4, 2027);
    const std::uint32_t jan5 = DateToDayNumber(1, 5, 2027);
    // The hours are compared exactly. That is sound for 1.5, 7.5, -2 and 0.25, since a double
    // represents each of them without rounding.
    const std::vector<Booking> imported{{u"A1", jan4, 1.5, u""},
                                        {u"A1", jan4, 7.5, u"Overtime \"January\""},
                                        {u"A2", jan5, -2, u"Correction"},
                                        {u"a1", jan5, 0.25, u"\U0001F642 early start"}};
    // Both accounts hold the same four bookings and not eight, so each kind wrote to its own
    // account only.
    EXPECT_EQ(Bookings(*Reopen()->data, 0), imported);
    EXPECT_EQ(Bookings(*Reopen()->data, 1), imported);

    // A row with an empty hours cell deletes the day's bookings of its own
    // account only; the same employee and day may then get a new value.
    Configure(*rig, "ActualHoursBookings", u"data/bookings-replace-utf16le.txt", u"1,2,3,4", u"\t", u"Y-m-d");
    AcceptedRun<CImportActualHoursBookings>(Services(*rig));
    auto fresh = Reopen();
    // A1 has lost both bookings of 4 January. A2 has -2 and 8 on the same day, so an employee may
    // have several bookings for one date and account. Account 1 must still show the four from
    // before.
    const std::vector<Booking> replaced{{u"A2", jan5, -2, u"Correction"},
                                        {u"A2", jan5, 8, u"Replacement"},
                                        {u"a1", jan5, 0.25, u"\U0001F642 early start"}};
    EXPECT_EQ(Bookings(*fresh->data, 0), replaced);
    EXPECT_EQ(Bookings(*fresh->data, 1), imported);

    // The same file through the target-hours kind: its deletion rows delete
    // target-hours bookings only, the actual-hours ones stay as they were.
    Configure(*rig, "TargetHoursBookings", u"data/bookings-replace-utf16le.txt", u"1,2,3,4", u"\t", u"Y-m-d");
    AcceptedRun<CImportTargetHoursBookings>(Services(*rig));
    auto after = Reopen();
    EXPECT_EQ(Bookings(*after->data, 0), replaced);
    EXPECT_EQ(Bookings(*after->data, 1), replaced);
}

TEST_F(ImportPlanServiceTest, BookingsThatCannotBeReadChangeNothing)
{
    auto rig = SeededSchedule(u"Hostile bookings");
    MessageRecorder messages;
    Configure(*rig, "ActualHoursBookings", u"data/bookings-hostile.csv", u"1,2,3,4", u";", u"Y-m-d");
    // An unreadable number, a date, an unknown employee, a missing cell and a text too long each
    // have their own message, and every one of the nine rows gives exactly one error.
    EXPECT_EQ(RefusedRun<CImportActualHoursBookings>(*rig),
              (std::vector<std::pair<int, int>>{{1, ImportHoursInvalidStringId},
                                                {2, ImportHoursInvalidStringId},
                                                {3, ImportHoursInvalidStringId},
                                                {4, ImportHoursInvalidStringId},
                                                {5, ImportDateInvalidStringId},
                                                {6, ImportDateInvalidStringId},
                                                {7, ImportEmployeeUnknownStringId},
                                                {8, ImportCellRequiredStringId},
                                                {9, ImportTooLongStringId}}));
    // Without a mapped hours column no row may delete: each is an error.
    Configure(*rig, "ActualHoursBookings", u"data/bookings.txt", u"1,2,0,4", u"\t", u"Y-m-d");
    EXPECT_EQ(RefusedRun<CImportActualHoursBookings>(*rig),
              (std::vector<std::pair<int, int>>{{1, ImportCellRequiredStringId},
                                                {2, ImportCellRequiredStringId},
                                                {3, ImportCellRequiredStringId},
                                                {4, ImportCellRequiredStringId}}));
    EXPECT_TRUE(Bookings(*Reopen()->data, 0).empty());
}

namespace {

// The groups as (name, abbreviation, parent's name, position), sorted.
using GroupEntry = std::tuple<std::u16string, std::u16string, std::u16string, std::int32_t>;
std::vector<GroupEntry> Groups(qmt_data::IData& data)
{
    std::vector<GroupEntry> list;
    for (std::int32_t i = 0; qmt_data::IGroup* group = data.GetGroups()->GetAt(i); ++i) {
        qmt_data::IGroup* parent = group->GetParentGroup();
        // A group without a parent is listed with an empty parent name, which keeps it apart from
        // a group below Staff or Other.
        list.emplace_back(group->GetName(), group->GetShortName(), parent != nullptr ? parent->GetName() : u"",
                          group->GetPosition());
    }
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

TEST_F(ImportPlanServiceTest, GroupsUnderExistingParents)
{
    auto rig = SeededSchedule(u"Groups");
    MessageRecorder messages;
    // The largest position is 11, so the file's three groups get 12, 13 and 14. "Ward A" appears
    // twice because a name has to be unique only below one parent: one is under Staff, the other
    // under Other.
    Configure(*rig, "Groups", u"data/groups.csv", u"1,2,3", u";", u"Y-m-d");
    AcceptedRun<CImportGroups>(Services(*rig));
    // Staff and Other hold 7 and 11: the new groups follow in row order.
    EXPECT_EQ(Groups(*Reopen()->data), (std::vector<GroupEntry>{{u"Other", u"OT", u"", 11},
                                                                {u"Staff", u"ST", u"", 7},
                                                                {u"Ward A", u"WA", u"Staff", 12},
                                                                {u"Ward A", u"WA2", u"Other", 14},
                                                                {u"Ward B", u"", u"Staff", 13}}));
    // Now "Ward A" exists under Staff; a parent must exist before the file.
    Configure(*rig, "Groups", u"data/groups-hostile-utf16be.txt", u"1,2,3", u";", u"Y-m-d");
    // Rows 1 and 2 are reported last, after row 8, because the search for groups that already
    // exist follows the check of the single rows. Row 4 gives no error, yet it isn't imported: the
    // schedule keeps its two seeded and three imported groups.
    EXPECT_EQ(RefusedRun<CImportGroups>(*rig), (std::vector<std::pair<int, int>>{
                                                   {3, CImportGroups::ParentUnknownStringId},
                                                   {5, ImportTooLongStringId},
                                                   {6, ImportCellRequiredStringId},
                                                   // Rows without a parent are no duplicates of
                                                   // top-level groups nor of each other.
                                                   {7, CImportGroups::ParentUnknownStringId},
                                                   {8, CImportGroups::ParentUnknownStringId},
                                                   {1, CImportGroups::GroupExistsStringId},
                                                   {2, CImportGroups::GroupExistsStringId}}));
    EXPECT_EQ(Groups(*Reopen()->data).size(), 5u);
}

namespace {

// The entitlements as (personnel number, leave type, year, entitlement,
// remaining, in days, id), sorted.
using Entitlement = std::tuple<std::u16string, std::u16string, std::int32_t, double, double, bool>;
// The ids go into a separate map on request, so the lists can be compared without them. The map
// has one place for each personnel number and keeps the last id written, which is enough while
// each employee has a single entitlement.
std::vector<Entitlement> Entitlements(qmt_data::IData& data, std::map<std::u16string, std::int32_t>* ids = nullptr)
{
    std::vector<Entitlement> list;
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = data.GetEmployees()->GetAt(i); ++i) {
        qmt_data::ILeaveEntitlements* all = employee->GetLeaveEntitlements();
        for (std::uint32_t e = 0; e < all->GetCount(); ++e) {
            qmt_data::ILeaveEntitlement* item = all->GetAt(e);
            list.emplace_back(employee->GetPersonnelNumber(), item->GetLeaveType()->GetName(), item->GetYear(),
                              item->GetEntitlement(), item->GetRemainingFromPreviousYear(), item->IsInDays());
            if (ids != nullptr)
                (*ids)[employee->GetPersonnelNumber()] = item->GetID();
        }
    }
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

TEST_F(ImportPlanServiceTest, LeaveEntitlementsCreatedAndUpdated)
{
    auto rig = SeededSchedule(u"Entitlements");
    MessageRecorder messages;
    Configure(*rig, "LeaveEntitlements", u"data/entitlements-utf16be.txt", u"1,2,3,4,5", u"\t", u"Y-m-d");
    AcceptedRun<CImportLeaveEntitlements>(Services(*rig));
    std::map<std::u16string, std::int32_t> before;
    // A2 gets the leave type's default; a1's row with two empty values
    // changes nothing.
    EXPECT_EQ(Entitlements(*Reopen()->data, &before),
              (std::vector<Entitlement>{{u"A1", u"Vacation", 2027, 30, 2.5, true},
                                        {u"A2", u"Vacation", 2027, 24, 3, true}}));
    // An entitlement that exists is updated, keeping the value not given.
    rig = Reopen();
    // The second file changes A1's entitlement from 30 to 28 and leaves the remaining 2.5 days
    // alone. A2 still has 24 and 3.
    Configure(*rig, "LeaveEntitlements", u"data/entitlements-update.txt", u"1,2,3,4,5", u"\t", u"Y-m-d");
    AcceptedRun<CImportLeaveEntitlements>(Services(*rig));
    std::map<std::u16string, std::int32_t> after;
    EXPECT_EQ(Entitlements(*Reopen()->data, &after),
              (std::vector<Entitlement>{{u"A1", u"Vacation", 2027, 28, 2.5, true},
                                        {u"A2", u"Vacation", 2027, 24, 3, true}}));
    // Equal ids show that the items were updated in place. Deleting and creating them again could
    // give the same numbers of days but would change the ids.
    EXPECT_EQ(after, before);
}

TEST_F(ImportPlanServiceTest, EntitlementsThatCannotBeReadChangeNothing)
{
    auto rig = SeededSchedule(u"Hostile entitlements");
    MessageRecorder messages;
    Configure(*rig, "LeaveEntitlements", u"data/entitlements-hostile.csv", u"1,2,3,4,5", u";", u"Y-m-d");
    using E = CImportLeaveEntitlements;
    // Row 6 appears twice because both of its numbers are unreadable and each cell is reported.
    // Row 8 comes after row 9: a key repeated within the file is found only after the rows have
    // been read one by one.
    EXPECT_EQ(RefusedRun<E>(*rig), (std::vector<std::pair<int, int>>{{1, E::NotEntitledStringId},
                                                                     {2, E::YearInvalidStringId},
                                                                     {3, E::YearInvalidStringId},
                                                                     {4, E::YearInvalidStringId},
                                                                     {5, ImportLeaveTypeUnknownStringId},
                                                                     {6, ImportNumberInvalidStringId},
                                                                     {6, ImportNumberInvalidStringId},
                                                                     {9, ImportNumberInvalidStringId},
                                                                     {8, ImportKeyRepeatedStringId}}));
    EXPECT_TRUE(Entitlements(*Reopen()->data).empty());
}

namespace {

// The absences or fixed shifts of every employee as (personnel number, date,
// name of the leave or shift type), sorted.
using PlanItem = std::tuple<std::u16string, std::uint32_t, std::u16string>;
// The caller passes the getter of the collection, and its return type selects the template
// argument. GetAbsences and GetFixedShifts can therefore share the loop over the employees.
template <typename Collection>
std::vector<PlanItem> PlanItems(qmt_data::IData& data, Collection* (qmt_data::IEmployee::*collection)())
{
    std::vector<PlanItem> list;
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = data.GetEmployees()->GetAt(i); ++i) {
        Collection* items = (employee->*collection)();
        for (std::uint32_t n = 0; n < items->GetCount(); ++n) {
            auto* item = items->GetAt(n);
            // Absences have a leave type and fixed shifts a shift type, and neither has the
            // other's getter. With a plain if both branches would have to compile for both
            // collections; if constexpr drops the one that doesn't fit.
            if constexpr (std::is_same_v<Collection, qmt_data::IAbsences>)
                list.emplace_back(employee->GetPersonnelNumber(), item->GetDate(), item->GetLeaveType()->GetName());
            else
                list.emplace_back(employee->GetPersonnelNumber(), item->GetDate(), item->GetShiftType()->GetName());
        }
    }
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

TEST_F(ImportPlanServiceTest, AbsencesByLeaveTypeNameOrShortName)
{
    auto rig = SeededSchedule(u"Absences");
    MessageRecorder messages;
    Configure(*rig, "ScheduleAbsences", u"data/absences.txt", u"1,2,3", u"\t", u"Y-m-d");
    AcceptedRun<CImportScheduleAbsences>(Services(*rig));
    const std::uint32_t feb1 = DateToDayNumber(2, 1, 2027);
    // A1 has two equal absences on 1 February, one from a row with the name Vacation and one from
    // a row with VAC. Both find the same leave type, and the import keeps both items.
    EXPECT_EQ(PlanItems(*Reopen()->data, &qmt_data::IEmployee::GetAbsences),
              (std::vector<PlanItem>{{u"A1", feb1, u"Vacation"},
                                     {u"A1", feb1, u"Vacation"},
                                     {u"A2", DateToDayNumber(2, 2, 2027), u"Sick"}}));
    // Letter case matters, a shift type is no leave type.
    Configure(*rig, "ScheduleAbsences", u"data/absences-hostile.txt", u"1,2,3", u"\t", u"Y-m-d");
    EXPECT_EQ(RefusedRun<CImportScheduleAbsences>(*rig),
              (std::vector<std::pair<int, int>>{{1, ImportLeaveTypeUnknownStringId},
                                                {2, ImportLeaveTypeUnknownStringId},
                                                {3, ImportEmployeeUnknownStringId},
                                                {4, ImportDateInvalidStringId},
                                                {5, ImportCellRequiredStringId}}));
    EXPECT_EQ(PlanItems(*Reopen()->data, &qmt_data::IEmployee::GetAbsences).size(), 3u);
}

TEST_F(ImportPlanServiceTest, AnEmployeeTheUserMayOnlyReadIsRefused)
{
    auto rig = SeededSchedule(u"Read-only employee");
    MessageRecorder messages;
    Configure(*rig, "ScheduleAbsences", u"data/absences.txt", u"1,2,3", u"\t", u"Y-m-d");
    // The access level is lowered only in this client's data and isn't posted, so the refusal has
    // to come from the import's own check. Rows 1 and 2 belong to A1. Row 3, for A2, has no error
    // but is held back with them.
    static_cast<qmt_data::CEmployee*>(ByNumber(*rig->data, u"A1"))->SetAccessLevel(1);
    EXPECT_EQ(RefusedRun<CImportScheduleAbsences>(*rig),
              (std::vector<std::pair<int, int>>{{1, ImportNoWriteAccessStringId}, {2, ImportNoWriteAccessStringId}}));
    EXPECT_TRUE(PlanItems(*Reopen()->data, &qmt_data::IEmployee::GetAbsences).empty());
}

TEST_F(ImportPlanServiceTest, FixedShiftsByShiftTypeNameOrShortName)
{
    auto rig = SeededSchedule(u"Fixed shifts");
    MessageRecorder messages;
    Configure(*rig, "ScheduleFixedShifts", u"data/fixed-shifts-1252.csv", u"1,2,3", u";", u"d.m.Y");
    AcceptedRun<CImportScheduleFixedShifts>(Services(*rig));
    const std::uint32_t mar2 = DateToDayNumber(3, 2, 2027);
    // A2 has two equal shifts on 2 March because two rows ask for them; like absences, they are
    // not merged.
    EXPECT_EQ(PlanItems(*Reopen()->data, &qmt_data::IEmployee::GetFixedShifts),
              (std::vector<PlanItem>{{u"A1", DateToDayNumber(3, 1, 2027), u"Fr\u00fch"},
                                     {u"A2", mar2, u"Fr\u00fch"},
                                     {u"A2", mar2, u"Fr\u00fch"}}));
    Configure(*rig, "ScheduleFixedShifts", u"data/fixed-shifts-hostile.csv", u"1,2,3", u";", u"d.m.Y");
    EXPECT_EQ(RefusedRun<CImportScheduleFixedShifts>(*rig),
              (std::vector<std::pair<int, int>>{{1, ImportShiftTypeUnknownStringId},
                                                {2, ImportShiftTypeUnknownStringId},
                                                {3, ImportDateInvalidStringId},
                                                {4, ImportCellRequiredStringId}}));
    EXPECT_EQ(PlanItems(*Reopen()->data, &qmt_data::IEmployee::GetFixedShifts).size(), 3u);
}

namespace {

// The notes as (personnel number, date, text, id), sorted.
using NoteEntry = std::tuple<std::u16string, std::uint32_t, std::u16string, std::int32_t>;
// The id is part of each entry here, so comparing two lists also tells whether a note was kept or
// replaced by a new one. It stands last and affects the sorting only when everything else is
// equal.
std::vector<NoteEntry> Notes(qmt_data::IData& data)
{
    std::vector<NoteEntry> list;
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = data.GetEmployees()->GetAt(i); ++i) {
        qmt_data::INotes* notes = employee->GetNotes();
        for (std::uint32_t n = 0; n < notes->GetCount(); ++n)
            list.emplace_back(employee->GetPersonnelNumber(), notes->GetAt(n)->GetDate(), notes->GetAt(n)->GetText(),
                              notes->GetAt(n)->GetID());
    }
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

TEST_F(ImportPlanServiceTest, NotesWrittenReplacedAndDeleted)
{
    auto rig = SeededSchedule(u"Notes");
    MessageRecorder messages;
    Configure(*rig, "ScheduleNotes", u"data/notes-utf16le.txt", u"1,2,3", u"\t", u"Y-m-d");
    AcceptedRun<CImportScheduleNotes>(Services(*rig));
    const std::uint32_t apr1 = DateToDayNumber(4, 1, 2027);
    const std::vector<NoteEntry> written = Notes(*Reopen()->data);
    // The size is asserted first because the entries are accessed by index below, and later once
    // more for the id of the first.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(std::get<2>(written[0]), u"Bring the \"keys\"\nand the badge");
    EXPECT_EQ(std::get<2>(written[1]), u"Late shift");

    // Without a mapped text column no note may be deleted: every row is an
    // error.
    rig = Reopen();
    // The mapping stops after two entries, so the text is unmapped. An empty text would delete a
    // note, and therefore each row is refused. The comparison with the earlier list includes the
    // ids and shows that no note was touched or written anew.
    Configure(*rig, "ScheduleNotes", u"data/notes-replace.txt", u"1,2", u"\t", u"Y-m-d");
    EXPECT_EQ(RefusedRun<CImportScheduleNotes>(*rig),
              (std::vector<std::pair<int, int>>{{1, ImportCellRequiredStringId},
                                                {2, ImportCellRequiredStringId},
                                                {3, ImportCellRequiredStringId}}));
    EXPECT_EQ(Notes(*Reopen()->data), written);

    // A text replaces the day's note under its id, an empty text deletes it,
    // and an empty text for a day without a note changes nothing.
    Configure(*rig, "ScheduleNotes", u"data/notes-replace.txt", u"1,2,3", u"\t", u"Y-m-d");
    // Of the three rows one changes the note of A1, one deletes "Late shift" and one finds nothing
    // to delete. One note is left, and it must carry the id it had before the import.
    AcceptedRun<CImportScheduleNotes>(Services(*rig));
    EXPECT_EQ(Notes(*Reopen()->data),
              (std::vector<NoteEntry>{{u"A1", apr1, u"Changed \u20ac", std::get<3>(written[0])}}));

    // Two rows for one employee and day, a text too long (500 characters
    // with a surrogate pair pass), a short row and an incomplete date.
    Configure(*rig, "ScheduleNotes", u"data/notes-hostile.txt", u"1,2,3", u"\t", u"Y-m-d");
    // Row 2 repeats the employee and day of row 1 and is reported last, after the checks of the
    // single rows. Row 3 has the longest text allowed and doesn't appear among the errors.
    EXPECT_EQ(RefusedRun<CImportScheduleNotes>(*rig),
              (std::vector<std::pair<int, int>>{{4, ImportTooLongStringId},
                                                {5, ImportCellRequiredStringId},
                                                {6, ImportDateInvalidStringId},
                                                {2, ImportKeyRepeatedStringId}}));
    EXPECT_EQ(Notes(*Reopen()->data).size(), 1u);
}

TEST_F(ImportServiceTest, ThePagePreviewsTheRowsBeforeItsImportIsPosted)
{
    auto rig = NewSchedule(u"Holidays through the page");
    MessageRecorder messages;
    // The host is created after the rig and so is destroyed before it, which the page needs
    // because it refers to the rig.
    CDialog host(1497); // the host's import dialog
    CImportHolidaysDlg* page = HolidaysPage(*rig, host, u"d.m.Y", u"data/holidays-de.csv");
    ASSERT_NE(page, nullptr);
    const auto send = [page](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        return qmt_controls::SendWindowMessage(page, message, wParam, lParam);
    };

    // The user picks the file's columns for name and date in the grid.
    CMapCtrl* grid = page->Grid();
    ASSERT_NE(grid, nullptr);
    // Row 0 of the grid is the name and gets source 2, row 1 is the date and gets source 1. This
    // is the same choice as the mapping "2,1" in the settings of an unattended run.
    for (const auto& [row, source] : {std::pair{0, 2}, std::pair{1, 1}}) {
        grid->ShowInPlaceCombo(row);
        ASSERT_NE(grid->InPlaceCombo(), nullptr);
        grid->InPlaceCombo()->setCurrentIndex(source);
        // Return confirms the choice in the combo box as a user would. Setting the index alone
        // only changes what the box shows.
        QTest::keyClick(grid->InPlaceCombo(), Qt::Key_Return);
    }
    // No event loop runs here, so objects marked with deleteLater would stay until one does.
    // Sending the deferred deletions by hand clears them before the preview opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The preview shows the rows while the service holds nothing yet.
    std::vector<QString> names;
    // The start value 99 can't be mistaken for the expected 0: if the preview never opened, the
    // script would not run and the check below would fail.
    std::size_t heldDuringPreview = 99;
    {
        // The script must be in place before the message is sent, because the preview is modal and
        // the call returns only after the dialog is closed. The script reads the list, asks the
        // service through a second client while the dialog is still open, and then ends it with
        // OK.
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            if (auto* list = dialog.Control<CCustomListCtrl>(1019))
                for (int row = 0; row < list->GetItemCount(); ++row)
                    names.push_back(list->GetItemText(row, 2));
            heldDuringPreview = Holidays(*Reopen()->data).size();
            return int(qmt_platform::IDOK);
        }});
        send(CImportChildBaseDlg::PreviewMessage, 0, 0);
    }
    EXPECT_EQ(heldDuringPreview, 0u);
    EXPECT_EQ(names, (std::vector<QString>{"Neujahr", "Tag der Deutschen Einheit; bundesweit", "1. Weihnachtstag",
                                           "Christmas \"Day\""}));

    // OK: the page lets the import run, then the kind's run posts it.
    bool allowed = false;
    // The answer comes back through a pointer in the message. This works because the message is
    // handled before the call returns, while the local variable is still there.
    send(CImportChildBaseDlg::CheckMessage, reinterpret_cast<std::uintptr_t>(&allowed), 0);
    ASSERT_TRUE(allowed);
    // This test never calls Configure. The import receives only the services, so it has to find
    // the file and the mapping in the settings that the page has written.
    const std::unique_ptr<CImportBase> import = ImportKindNamed(u"DataImportHolidays").create(false, Services(*rig));
    int request = -5;
    EXPECT_EQ(import->RunImport(u"Import of holidays", &request), ImportSucceeded);
    EXPECT_EQ(request, 0);
    // The maps are compared without sorting, so the two holidays of 25 December must also come
    // back in the order of the file.
    EXPECT_EQ(Holidays(*Reopen()->data), GermanHolidays());
}

TEST_F(ImportServiceTest, ThePreviewMarksTheDatesTheRunRefusesAndNamesTheFormat)
{
    // A file of ISO dates under the user's date format m/d/Y: the preview
    // marks what the run then refuses, and both say which format is read.
    auto rig = NewSchedule(u"Holidays in another format");
    MessageRecorder messages;
    // The mapping is stored before the page loads, so this test doesn't have to pick columns in
    // the grid.
    rig->settings->SetString("ImportHolidaysMapping", u"2,1");
    rig->settings->SetBool("ImportHolidaysDlgInitMapping", true);
    CDialog host(1497);
    const std::u16string file = u"data/holidays-iso.csv";
    CImportHolidaysDlg* page = HolidaysPage(*rig, host, u"m/d/Y", file);
    ASSERT_NE(page, nullptr);
    // The message gives an example from the current year. The expected text takes it from the
    // clock, where tm_year counts from 1900, so the test doesn't depend on the year it runs in.
    const QString expected = QString("This is not a date from the years 1601 to 9999 in the format MM/DD/YYYY, "
                                     "for example 12/31/%1.")
                                 .arg(qmt_clock::LocalNow().tm_year + 1900);

    struct Cell
    {
        QString text;
        QString tip;
        bool marked;
    };
    std::vector<std::vector<Cell>> shown;
    QStringList captions;
    {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<CCustomListCtrl>(1019);
            // Without the list the dialog is still closed, since the test would otherwise hang in
            // it. The rows then stay empty and the size check after the preview ends the test.
            if (list == nullptr)
                return int(qmt_platform::IDOK);
            // The picture is taken only if the environment variable names a folder. The dialog
            // must be shown and its events processed first, so that its layout and contents are up
            // to date.
            if (const char* folder = std::getenv("VM_SCREENSHOT_DIR")) {
                dialog.show();
                QApplication::processEvents();
                dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/import-preview-refused.png"));
            }
            // Column 0 is skipped here and in the cells below, so the indices move by one: index 0
            // is the row number, 1 the name, 2 the date and 3 the refusal.
            for (int column = 1; column < list->columnCount(); ++column)
                captions << list->headerItem()->text(column);
            for (int row = 0; row < list->GetItemCount(); ++row) {
                QTreeWidgetItem* item = list->topLevelItem(row);
                std::vector<Cell> cells;
                // A cell counts as marked when it has any background brush of its own. The test
                // doesn't fix a colour, so the preview may change its shade.
                for (int column = 1; column < list->columnCount(); ++column)
                    cells.push_back({item->text(column), item->toolTip(column),
                                     item->background(column).style() != Qt::NoBrush});
                shown.push_back(cells);
            }
            return int(qmt_platform::IDOK);
        }});
        qmt_controls::SendWindowMessage(page, CImportChildBaseDlg::PreviewMessage, 0, 0);
    }
    EXPECT_EQ(captions, (QStringList{"Row", "Name", "Date", "Refused by the import"}));
    ASSERT_EQ(shown.size(), 2u);
    // A refused date is shown as the file has it, not blank or converted, so the user can see
    // which text couldn't be read. Its tooltip and the last column give the reason, the latter
    // with the field's name in front.
    EXPECT_EQ(shown[0][2].text, "2026-12-21");
    EXPECT_TRUE(shown[0][2].marked);
    EXPECT_EQ(shown[0][2].tip, expected);
    EXPECT_FALSE(shown[0][1].marked) << "the name is taken";
    EXPECT_EQ(shown[0][3].text, "Date: " + expected);
    EXPECT_FALSE(shown[1][2].marked) << "12/25/2026 is a date of the format";
    EXPECT_EQ(shown[1][3].text, "");

    // The run refuses the same cell with the same words.
    Configure(*rig, "Holidays", file.c_str(), u"2,1", u";", u"m/d/Y");
    CImportHolidays import(true, Services(*rig));
    int request = -5;
    EXPECT_EQ(import.RunImport(u"Import of holidays", &request), ImportCheckFailed);
    ASSERT_EQ(import.GetErrors().size(), 1u);
    EXPECT_EQ(import.GetErrors()[0].row, 1);
    // The text built from the run's error must equal the preview's tooltip word for word. Row 1 of
    // the error list is index 0 of the preview, since errors count from 1.
    EXPECT_EQ(qmt_platform::ToQString(ImportErrorText(import.GetErrors()[0])), expected);
    EXPECT_EQ(Reopen()->data->GetHolidays()->GetCount(), 0u);
}

TEST_F(ImportPlanServiceTest, RestrictedUsersPlanOnlyTypesOfTheirCategories)
{
    auto rig = SeededSchedule(u"Categories");
    MessageRecorder messages;
    qmt_data::IData& data = *rig->data;
    qmt_data::ILeaveType* vacation = FindItemByNameOrShortName(data.GetLeaveTypes(), u"Vacation");
    qmt_data::IShiftType* early = FindItemByNameOrShortName(data.GetShiftTypes(), u"Fr\u00fch");
    qmt_data::IUserPermit* user = data.GetCurrentUser();
    ASSERT_TRUE(vacation && early && user);
    // Restricted rights with write access to an employee.
    {
        qmt_rest::CScheduleDataChanges document(true);
        // The restricted user needs access to an employee, so that the cases below meet the check
        // of the categories and not a refusal of the import as a whole.
        qmt_data::IEmployeeAccess* access = data.GetEmployeeAccesses()->CreateItem();
        qmt_rest::CScheduleDataChanges::AddItem(document.created, access);
        access->SetCollaboratorID(user->GetCollaboratorID());
        access->SetEmployee(ByNumber(data, u"A1"));
        access->SetPermissions(qmt_data::AccessReadWrite);
        std::u16string json;
        document.ToJSON(json);
        ASSERT_EQ(rig->client->PostScheduleData(json.c_str(), u"access", nullptr), 0);
    }
    using Errors = std::vector<std::pair<int, int>>;
    const Errors none;
    // One combination of the user's rights and the category of both types, with the errors each of
    // the two files should give.
    struct Case
    {
        const char* name;
        std::int32_t rights;
        std::int32_t category; // of Vacation and Früh; Sick has none
        Errors absences;       // rows: Vacation, VAC, SI
        Errors fixedShifts;    // rows: Früh, F, F
    };
    // The user may plan category 2, so only 3 under restricted rights is refused, and 0 means no
    // category. In the first case row 3 of the absences passes because Sick has none, while all
    // three rows of the fixed shifts name Früh.
    const Case cases[] = {
        {"restricted, a category the user may not plan", qmt_data::RightsRestricted, 3,
         {{1, ImportCategoryNotAllowedStringId}, {2, ImportCategoryNotAllowedStringId}},
         {{1, ImportCategoryNotAllowedStringId},
          {2, ImportCategoryNotAllowedStringId},
          {3, ImportCategoryNotAllowedStringId}}},
        {"restricted, the user's category", qmt_data::RightsRestricted, 2, none, none},
        {"restricted, no category", qmt_data::RightsRestricted, 0, none, none},
        {"full rights never look at the category", qmt_data::RightsFull, 3, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share these objects, so each sets all the values it depends on and doesn't
        // rely on the one before. The changes stay in the client's data and are not posted.
        user->SetRights(c.rights);
        user->SetCategory(2, true);
        vacation->SetCategory(c.category);
        early->SetCategory(c.category);
        const auto errorsOf = [](CImportBase& import) {
            // ImportNotAllowed would refuse the whole import before looking at its rows and leave
            // an empty error list, which the cases without errors would take for success. Only the
            // check is run, so no case adds items that the next one would find.
            EXPECT_NE(import.CheckImport(true), ImportNotAllowed);
            Errors errors;
            for (const ImportError& error : import.GetErrors())
                errors.emplace_back(error.row, error.messageId);
            return errors;
        };
        Configure(*rig, "ScheduleAbsences", u"data/absences.txt", u"1,2,3", u"\t", u"Y-m-d");
        CImportScheduleAbsences absences(true, Services(*rig));
        EXPECT_EQ(errorsOf(absences), c.absences);
        // The second file uses semicolons and d.m.Y while the first used tabs and Y-m-d. These
        // settings are shared between the kinds, so each file is configured directly before its
        // own check.
        Configure(*rig, "ScheduleFixedShifts", u"data/fixed-shifts-1252.csv", u"1,2,3", u";", u"d.m.Y");
        CImportScheduleFixedShifts fixedShifts(true, Services(*rig));
        EXPECT_EQ(errorsOf(fixedShifts), c.fixedShifts);
    }
}
