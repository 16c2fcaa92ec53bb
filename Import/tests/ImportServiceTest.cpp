// The import kinds against a real velmora-server on loopback: each kind runs
// unattended over its hand-written fixtures, posts one change, and a second
// client that opens the schedule afresh finds the items the rows describe.
// Hostile files are refused with their errors and change nothing.

#include "Employees/ImportEmployees.h"
#include "Holidays/ImportHolidays.h"

#include <DayNumber.h>
#include <RestTestSupport.h>
#include <ServiceProcess.h>
#include <gtest/gtest.h>
#include <map>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_types.h>

using namespace qmt_rest::test;
using namespace qmt_import;

namespace {

const std::string kUser = "importer@velmora.test";
const std::string kPassword = "import it all";

class ImportServiceTest : public ::testing::Test
{
protected:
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
        auto rig = std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
        EXPECT_EQ(rig->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        char16_t apiId[101] = {};
        const std::u16string document = u"{\"name\":\"" + std::u16string(name) + u"\",\"description\":\"\"}";
        EXPECT_EQ(rig->client->CreateSchedule(document.c_str(), apiId), 0);
        EXPECT_EQ(rig->client->OpenSchedule(apiId, name, 0), 0);
        m_apiId = apiId;
        m_name = name;
        return rig;
    }
    // A second client that opens the same schedule from the service.
    std::unique_ptr<ClientRig> Reopen()
    {
        auto rig = std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
        EXPECT_EQ(rig->client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        EXPECT_EQ(rig->client->OpenSchedule(m_apiId.c_str(), m_name.c_str(), 0), 0);
        return rig;
    }
    static ImportServices Services(ClientRig& rig)
    {
        return MakeImportServices(rig.data.get(), rig.settings.get(), rig.events.get(), rig.client.get());
    }

    // The settings of an unattended import of the kind ("Holidays") from the
    // file with a header row.
    static void Configure(ClientRig& rig, const std::string& kind, const char16_t* path, const char16_t* mapping,
                          const char16_t* delimiter, const char16_t* dateFormat)
    {
        rig.settings->SetString(("Import" + kind + "Path").c_str(), path);
        rig.settings->SetBool(("Import" + kind + "ColumnHeader").c_str(), true);
        rig.settings->SetString(("Import" + kind + "Mapping").c_str(), mapping);
        rig.settings->SetString("ImportFileDelimiter", delimiter);
        rig.settings->SetString("ImportDateFormat", dateFormat);
    }
    // Runs an import that its check must refuse; the errors as (row, message).
    template <typename Import> static std::vector<std::pair<int, int>> RefusedRun(ClientRig& rig)
    {
        Import import(true, Services(rig));
        int request = -5;
        EXPECT_EQ(import.RunImport(u"refused", &request), ImportCheckFailed);
        EXPECT_EQ(request, RequestNotSent);
        std::vector<std::pair<int, int>> errors;
        for (const ImportError& error : import.GetErrors())
            errors.emplace_back(error.row, error.messageId);
        return errors;
    }

    static inline std::unique_ptr<CServiceProcess> s_service;
    std::u16string m_apiId;
    std::u16string m_name;
};

std::multimap<std::uint32_t, std::u16string> Holidays(qmt_data::IData& data)
{
    std::multimap<std::uint32_t, std::u16string> holidays;
    qmt_data::IHolidays* all = data.GetHolidays();
    for (std::uint32_t i = 0; i < all->GetCount(); ++i)
        holidays.emplace(all->GetAt(i)->GetDate(), all->GetAt(i)->GetName());
    return holidays;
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
    const Fixture fixtures[] = {
        {u"data/holidays-de.csv", u";", u"d.m.Y", u"2,1", ImportSucceeded},
        {u"data/holidays-utf16be.txt", u"\t", u"Y-m-d", u"1,2", ImportSucceeded},
    };
    for (const Fixture& fixture : fixtures) {
        Configure(*rig, "Holidays", fixture.path, fixture.mapping, fixture.delimiter, fixture.dateFormat);
        CImportHolidays import(true, Services(*rig));
        int request = -5;
        EXPECT_EQ(import.RunImport(u"Import of holidays", &request), fixture.expected)
            << Narrow(fixture.path);
        EXPECT_EQ(request, 0);
    }
    const std::multimap<std::uint32_t, std::u16string> expected{
        {DateToDayNumber(1, 1, 2027), u"Neujahr"},
        {DateToDayNumber(10, 3, 2027), u"Tag der Deutschen Einheit; bundesweit"},
        {DateToDayNumber(12, 25, 2027), u"1. Weihnachtstag"},
        {DateToDayNumber(12, 25, 2027), u"Christmas \"Day\""},
        {DateToDayNumber(1, 1, 2027), u"New Year\u2019s Day"},
        {DateToDayNumber(12, 25, 2027), u"\U0001F384 Christmas"},
    };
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

const char16_t* const kEmployeesMapping = u"2,3,1,4,0,0,0,0,0,0,0,0,7,5,0,0,0,6,8,0,0,0,0,0,0,0,9";

qmt_data::IEmployee* ByNumber(qmt_data::IData& data, std::u16string_view number)
{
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
    EXPECT_EQ((std::vector<int>{a1->GetPosition(), a2->GetPosition(), lower->GetPosition()}),
              (std::vector<int>{1, 2, 3}));

    // The interactive check asks about numbers the schedule already holds
    // (A1, A2; a1 differs only in case); No ends it, Yes lets it pass. The
    // run itself asks nothing, and the next positions follow the largest.
    rig = Reopen();
    Configure(*rig, "Employees", u"data/employees.txt", kEmployeesMapping, u"\t", u"Y-m-d");
    for (const int answer : {qmt_platform::IDNO, qmt_platform::IDYES}) {
        std::vector<int> asked;
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& box) {
            asked.push_back(box.stringId);
            return answer;
        });
        CImportEmployees check(false, Services(*rig));
        EXPECT_EQ(check.CheckImport(false), answer == qmt_platform::IDYES ? ImportSucceeded : ImportCheckFailed);
        EXPECT_EQ(asked, std::vector<int>{CImportEmployees::RepeatedNumberQuestionId});
    }
    std::vector<int> asked;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& box) {
        asked.push_back(box.stringId);
        return qmt_platform::IDOK;
    });
    CImportEmployees run(false, Services(*rig));
    EXPECT_EQ(run.RunImport(u"Import of employees", &request), ImportSucceeded);
    EXPECT_EQ(asked, std::vector<int>{ImportSucceededStringId});
    std::vector<int> positions;
    const auto afterwards = Reopen();
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = afterwards->data->GetEmployees()->GetAt(i); ++i)
        positions.push_back(employee->GetPosition());
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ImportServiceTest, AHostileEmployeesFileChangesNothing)
{
    auto rig = NewSchedule(u"Hostile employees");
    MessageRecorder messages;
    Configure(*rig, "Employees", u"data/employees-hostile.txt", u"2,0,1,3,0,4,0,0,0,0,0,0,0,5", u";", u"Y-m-d");
    const auto errors = RefusedRun<CImportEmployees>(*rig);
    using E = CImportEmployees;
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
