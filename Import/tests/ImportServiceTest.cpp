// The import kinds against a real velmora-server on loopback: each kind runs
// unattended over its hand-written fixtures, posts one change, and a second
// client that opens the schedule afresh finds the items the rows describe.
// Hostile files are refused with their errors and change nothing.

#include "Holidays/ImportHolidays.h"

#include <DayNumber.h>
#include <RestTestSupport.h>
#include <ServiceProcess.h>
#include <gtest/gtest.h>
#include <map>
#include <qmt_data.h>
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
        rig->settings->SetString("ImportHolidaysPath", fixture.path);
        rig->settings->SetBool("ImportHolidaysColumnHeader", true);
        rig->settings->SetString("ImportHolidaysMapping", fixture.mapping);
        rig->settings->SetString("ImportFileDelimiter", fixture.delimiter);
        rig->settings->SetString("ImportDateFormat", fixture.dateFormat);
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
    rig->settings->SetString("ImportHolidaysPath", u"data/holidays-hostile.csv");
    rig->settings->SetBool("ImportHolidaysColumnHeader", true);
    rig->settings->SetString("ImportHolidaysMapping", u"2,1");
    rig->settings->SetString("ImportFileDelimiter", u";");
    rig->settings->SetString("ImportDateFormat", u"Y-m-d");
    CImportHolidays import(true, Services(*rig));
    int request = -5;
    EXPECT_EQ(import.RunImport(u"Import of holidays", &request), ImportCheckFailed);
    EXPECT_EQ(request, RequestNotSent);
    std::vector<std::pair<int, int>> errors;
    for (const ImportError& error : import.GetErrors())
        errors.emplace_back(error.row, error.messageId);
    // The 99 characters and a surrogate pair of row 5 are 100: they pass.
    EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{1, CImportHolidays::DateInvalidStringId},
                                                        {2, CImportHolidays::DateInvalidStringId},
                                                        {3, ImportCellRequiredStringId},
                                                        {4, CImportHolidays::NameTooLongStringId},
                                                        {6, CImportHolidays::DateInvalidStringId},
                                                        {7, CImportHolidays::DateInvalidStringId}}));
    EXPECT_EQ(Reopen()->data->GetHolidays()->GetCount(), 0u);
}
