// Every key the imports read is listed in the program's table of keys with
// its kind and its default: each of the nine kinds checks and runs a file of
// two rows, unattended and from its page, once with no key of its own set
// and once with every listed key holding a value of another kind than it
// holds. The store of the tests checks each typed read against the table as
// it happens; the kinds must survive the values of another kind, and every
// key they read must be in the table.

#include "Bookings/ImportBookings.h"
#include "Employees/ImportEmployees.h"
#include "Groups/ImportGroups.h"
#include "Holidays/ImportHolidays.h"
#include "LeaveEntitlements/ImportLeaveEntitlements.h"
#include "ScheduleAbsences/ImportScheduleAbsences.h"
#include "ScheduleFixedShifts/ImportScheduleFixedShifts.h"
#include "ScheduleNotes/ImportScheduleNotes.h"

#include <CheckedSettings.h>
#include <Clock.h>
#include <Data.h>
#include <MessageBox.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace qmt_import;

namespace {

// An employee A1 with a working time, the leave type VAC, the shift type E
// and the group Ward.
const char16_t* kKeysSweepSchedule = uR"({
  "working_time_model": {"cu": [{"id": 1, "name": "Eight", "basic_type": 1, "daily_hours": 8, "position": 1}]},
  "leave_type": {"cu": [{"id": 1, "name": "Vacation", "short_name": "VAC", "entitled": true, "position": 1}]},
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "position": 1}]},
  "group": {"cu": [{"id": 1, "name": "Ward", "position": 1}]},
  "employee": {"cu": [{"id": 1, "lastname": "Abel", "personnel_number": "A1", "position": 1}]},
  "employment_period": {"cu": [{"id": 1, "employee_id": 1, "start": "2020-01-01", "end": null}]},
  "individual_working_time": {"cu": [{"id": 1, "employee_id": 1, "date": "2020-01-01",
                                      "working_time_model_id": 1}]}
})";

struct SweptKind
{
    const char* name; // as its keys spell it ("Import" + name + "Path")
    std::vector<ImportRow> rows;
    std::function<std::unique_ptr<CImportBase>(bool automatic, ImportServices)> create;
};

template <class Import> std::function<std::unique_ptr<CImportBase>(bool, ImportServices)> Make()
{
    return [](bool automatic, ImportServices services) -> std::unique_ptr<CImportBase> {
        return std::make_unique<Import>(automatic, std::move(services));
    };
}

class ImportSettingKeysSweep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_rest::test::EnsureApplication();
        m_data.SetLoadedHandler(&ImportSettingKeysSweep::Loaded, this);
        ASSERT_TRUE(m_data.Load(kKeysSweepSchedule, false, nullptr, nullptr));
        std::ofstream(m_file) << "rows\n";
    }
    void TearDown() override { std::filesystem::remove(m_file); }
    static void Loaded(void* context)
    {
        static_cast<ImportSettingKeysSweep*>(context)->m_data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }

    // Each kind checks and runs its rows, unattended and from its page;
    // its file is one that exists and its messages stay quiet.
    void RunEveryKind(const std::vector<SweptKind>& kinds)
    {
        qmt_platform::CScopedMessageBoxHook answer(
            [](const qmt_platform::MessageBoxRequest&) { return qmt_platform::IDOK; });
        for (const SweptKind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            m_settings.SetString(("Import" + std::string(kind.name) + "Path").c_str(), m_file.u16string().c_str());
            m_settings.SetBool("ImportShowErrorMessages", false);
            m_settings.SetBool("ImportShowSuccess", false);
            for (const bool automatic : {true, false}) {
                ImportServices services;
                services.data = &m_data;
                services.settings = &m_settings;
                services.readRows = [rows = kind.rows](const std::u16string&, char16_t, char16_t,
                                                        std::vector<ImportRow>& out) {
                    out = rows;
                    return true;
                };
                services.post = [](const std::u16string&, const std::u16string&) { return 0; };
                std::unique_ptr<CImportBase> import = kind.create(automatic, std::move(services));
                import->CheckImport(true);
                int request = 0;
                import->RunImport(u"sweep", &request);
            }
        }
    }

    qmt_data::CData m_data;
    setting_kinds::CCheckedSettings<CSettings> m_settings;
    std::filesystem::path m_file = std::filesystem::temp_directory_path() /
                                   ("vm_import_keys_" + std::to_string(::getpid()) + ".txt");
};

} // namespace

TEST_F(ImportSettingKeysSweep, EveryKeyTheImportsReadIsListedAndReadAsItsKind)
{
    const qmt_clock::CFixedClock clock(2026, 3, 14);
    const std::vector<SweptKind> kinds = {
        {"Holidays", {{u"Feast", u"24.12.2026"}}, Make<CImportHolidays>()},
        {"ActualHoursBookings", {{u"A1", u"6.5.2026", u"8", u"late"}}, Make<CImportActualHoursBookings>()},
        {"TargetHoursBookings", {{u"A1", u"6.5.2026", u"8", u""}}, Make<CImportTargetHoursBookings>()},
        {"ScheduleAbsences", {{u"A1", u"6.5.2026", u"VAC"}}, Make<CImportScheduleAbsences>()},
        {"ScheduleFixedShifts", {{u"A1", u"6.5.2026", u"E"}}, Make<CImportScheduleFixedShifts>()},
        {"ScheduleNotes", {{u"A1", u"6.5.2026", u"Note"}}, Make<CImportScheduleNotes>()},
        {"Employees", {{u"New", u"N1"}}, Make<CImportEmployees>()},
        {"Groups", {{u"Night desk", u"Ward"}}, Make<CImportGroups>()},
        {"LeaveEntitlements", {{u"A1", u"VAC", u"2026", u"30"}}, Make<CImportLeaveEntitlements>()},
    };
    setting_kinds::ForgetReads();
    RunEveryKind(kinds);
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
    setting_kinds::StoreValuesOfAnotherKind(m_settings);
    setting_kinds::ForgetReads();
    RunEveryKind(kinds);
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
}
