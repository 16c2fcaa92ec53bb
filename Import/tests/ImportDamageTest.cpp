// Every import kind against the same kinds of damage to its file, read by
// the real file reader and checked as an unattended run checks it: the run
// posts the whole file, refuses it with the reasons of its rows, or names
// the rows whose bytes it replaced; it never leaves a row out and reports
// success. (ImportDamageSweepTest.cpp runs the whole table of damage.)

#include "Bookings/ImportBookings.h"
#include "Employees/ImportEmployees.h"
#include "Groups/ImportGroups.h"
#include "Holidays/ImportHolidays.h"
#include "LeaveEntitlements/ImportLeaveEntitlements.h"
#include "ScheduleAbsences/ImportScheduleAbsences.h"
#include "ScheduleFixedShifts/ImportScheduleFixedShifts.h"
#include "ScheduleNotes/ImportScheduleNotes.h"

#include <Data.h>
#include <MessageBox.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <Unicode.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace qmt_import;

namespace {

// Employee A1, the leave type Vacation (VAC), the shift type Early (E) and
// the group Company (CO).
const char16_t* kDamageSchedule = uR"({
  "leave_type": {"cu": [{"id": 1, "name": "Vacation", "short_name": "VAC", "entitled": true, "position": 1}]},
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "position": 1}]},
  "group": {"cu": [{"id": 1, "name": "Company", "short_name": "CO", "position": 1}]},
  "employee": {"cu": [{"id": 1, "lastname": "Abel", "personnel_number": "A1", "position": 1}]}
})";

enum class Outcome
{
    Posted,   // the whole file was posted
    Refused,  // nothing was posted; the errors name the rows and why
    Unreadable, // the file itself cannot be read
};

const char* OutcomeName(Outcome outcome)
{
    return outcome == Outcome::Posted ? "posted" : outcome == Outcome::Refused ? "refused" : "unreadable";
}

// One kind: its mapping, two sound rows (tab-separated), and which cell of
// a row names another item, holds free text (-1: none) and holds a date or
// a year.
struct DamageKind
{
    const char* name;
    const char16_t* mapping;
    std::vector<std::string> first, second;
    int reference;
    const char* unknown; // a value of the reference cell that names nothing
    int text;
    int typed;
    std::function<std::unique_ptr<CImportBase>(ImportServices)> create;
};

template <class Import> std::function<std::unique_ptr<CImportBase>(ImportServices)> Make()
{
    return [](ImportServices services) -> std::unique_ptr<CImportBase> {
        return std::make_unique<Import>(true, std::move(services));
    };
}

std::string Line(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line + "\n";
}

class ImportDamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_rest::test::EnsureApplication();
        m_data.SetLoadedHandler(&ImportDamageTest::Loaded, this);
        ASSERT_TRUE(m_data.Load(kDamageSchedule, false, nullptr, nullptr));
        m_settings.SetBool("ImportShowErrorMessages", false);
        m_settings.SetBool("ImportShowSuccess", false);
        m_settings.SetBool("ImportAutoShowWarnings", true);
        m_settings.SetString("ImportDateFormat", u"d.m.Y");
    }
    void TearDown() override { std::filesystem::remove(m_file); }
    static void Loaded(void* context)
    {
        static_cast<ImportDamageTest*>(context)->m_data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }

    struct Run
    {
        Outcome outcome;
        std::vector<int> messages; // of the errors, in row order
        std::vector<int> errorRows;
        std::vector<int> boxes; // message boxes shown (replaced bytes)
    };

    Run Import(const DamageKind& kind, const std::string& bytes)
    {
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << bytes;
        m_settings.SetString((std::string("Import") + kind.name + "Path").c_str(),
                             qmt_unicode_lib::Utf8ToWide(m_file.string()).c_str());
        m_settings.SetBool((std::string("Import") + kind.name + "ColumnHeader").c_str(), false);
        m_settings.SetString((std::string("Import") + kind.name + "Mapping").c_str(), kind.mapping);
        ImportServices services = MakeImportServices(&m_data, &m_settings, nullptr, nullptr);
        bool posted = false;
        services.post = [&](const std::u16string&, const std::u16string&) {
            posted = true;
            return 0;
        };
        Run run{};
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            run.boxes.push_back(request.stringId);
            return qmt_platform::IDOK;
        });
        const std::unique_ptr<CImportBase> import = kind.create(std::move(services));
        int request = 0;
        const int result = import->RunImport(u"damage", &request);
        run.outcome = result == ImportFileMissing ? Outcome::Unreadable
                      : posted && result == ImportSucceeded ? Outcome::Posted
                                                             : Outcome::Refused;
        for (const ImportError& error : import->GetErrors()) {
            run.messages.push_back(error.messageId);
            run.errorRows.push_back(error.row);
        }
        return run;
    }

    qmt_data::CData m_data;
    CSettings m_settings;
    std::filesystem::path m_file = "import-damage.txt";
};

} // namespace

TEST_F(ImportDamageTest, EveryKindPostsRefusesOrNamesWhatItReplaced)
{
    const DamageKind kinds[] = {
        {"Holidays", u"1,2", {"Feast", "14.03.2026"}, {"Fair", "15.03.2026"}, -1, "", 0, 1,
         Make<CImportHolidays>()},
        {"ActualHoursBookings", u"1,2,3,4", {"A1", "14.03.2026", "8", "Extra"}, {"A1", "15.03.2026", "2", "Late"}, 0,
         "Z9", 3, 1, Make<CImportActualHoursBookings>()},
        {"TargetHoursBookings", u"1,2,3,4", {"A1", "14.03.2026", "8", "Plan"}, {"A1", "15.03.2026", "6", "Half"}, 0,
         "Z9", 3, 1, Make<CImportTargetHoursBookings>()},
        {"ScheduleAbsences", u"1,2,3", {"A1", "14.03.2026", "VAC"}, {"A1", "15.03.2026", "VAC"}, 2, "Sick", -1, 1,
         Make<CImportScheduleAbsences>()},
        {"ScheduleFixedShifts", u"1,2,3", {"A1", "14.03.2026", "E"}, {"A1", "15.03.2026", "E"}, 2, "Late", -1, 1,
         Make<CImportScheduleFixedShifts>()},
        {"ScheduleNotes", u"1,2,3", {"A1", "14.03.2026", "Dentist"}, {"A1", "15.03.2026", "Course"}, 0, "Z9", 2, 1,
         Make<CImportScheduleNotes>()},
        {"Employees", u"1,0,2", {"Brandt", "N1"}, {"Cole", "N2"}, -1, "", 0, -1, Make<CImportEmployees>()},
        {"LeaveEntitlements", u"1,2,3,4", {"A1", "VAC", "2026", "30"}, {"A1", "VAC", "2027", "28"}, 1, "Sick", -1,
         2, Make<CImportLeaveEntitlements>()},
        {"Groups", u"1,2,3", {"Sales", "SA", "CO"}, {"Support", "SU", "CO"}, 2, "Nowhere", 0, -1,
         Make<CImportGroups>()},
    };
    for (const DamageKind& kind : kinds) {
        const std::string sound = Line(kind.first) + Line(kind.second);
        const auto with = [&](int cell, const std::string& value) {
            std::vector<std::string> second = kind.second;
            second[static_cast<std::size_t>(cell)] = value;
            return Line(kind.first) + Line(second);
        };
        // The file holds one "ü" in a text cell of its first row, so that it
        // is UTF-8 and the flipped byte of its second row a bad byte.
        const auto flipped = [&] {
            if (kind.text < 0)
                return with(kind.typed, "20\xFF6");
            std::vector<std::string> first = kind.first;
            first[static_cast<std::size_t>(kind.text)] += "\xC3\xBC";
            std::vector<std::string> second = kind.second;
            second[static_cast<std::size_t>(kind.text)] += "\xFF";
            return Line(first) + Line(second);
        };
        const std::string huge(1 << 20, 'x');
        struct Case
        {
            const char* damage;
            std::string bytes;
            Outcome outcome;
            std::vector<int> boxes;
        };
        // Cut inside the second row, in the middle of its first cell: the
        // cells it maps after that one are missing. The file ends inside a
        // row with fewer cells than the one before, which tells the cut
        // (also for the employees import, where a row of a last name alone
        // is whole).
        const std::string cut = sound.substr(0, Line(kind.first).size() + 2);
        std::vector<Case> cases = {
            {"sound", sound, Outcome::Posted, {}},
            {"truncated", cut, Outcome::Refused, {}},
            {"truncated inside a quoted cell", Line(kind.first) + "\"" + kind.second[0], Outcome::Unreadable, {}},
            {"flipped byte", flipped(), kind.text < 0 ? Outcome::Refused : Outcome::Posted,
             kind.text < 0 ? std::vector<int>{} : std::vector<int>{ImportReplacedRowStringId}},
            {"huge field", with(kind.text >= 0 ? kind.text : 0, huge), Outcome::Refused, {}},
        };
        if (kind.reference >= 0)
            cases.push_back({"dangling reference", with(kind.reference, kind.unknown), Outcome::Refused, {}});
        for (const Case& c : cases) {
            const std::string what = std::string(kind.name) + ", " + c.damage;
            const Run run = Import(kind, c.bytes);
            EXPECT_STREQ(OutcomeName(run.outcome), OutcomeName(c.outcome)) << what;
            if (c.outcome == Outcome::Refused) {
                EXPECT_FALSE(run.messages.empty()) << what << ": a refusal names its rows and why";
                for (const int row : run.errorRows)
                    EXPECT_EQ(row, 1) << what << ": the damaged row";
            }
            EXPECT_EQ(run.boxes, c.boxes) << what;
        }
        // A file of another kind: the bytes of an archive, whose zero bytes
        // no text holds.
        const Run archive = Import(kind, std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) +
                                             std::string("\x8F\xC1\x00\x01\xFE\n", 6));
        EXPECT_STREQ(OutcomeName(archive.outcome), OutcomeName(Outcome::Unreadable)) << kind.name << ", wrong kind";

        // The same row twice: the kinds whose rows name one item of the
        // schedule refuse the repeat; the others add an item per row, as the
        // file asks.
        const std::string twice = Line(kind.first) + Line(kind.first);
        const std::string name = kind.name;
        const bool refusesRepeats =
            name == "Employees" || name == "LeaveEntitlements" || name == "ScheduleNotes" || name == "Groups";
        const Run run = Import(kind, twice);
        EXPECT_STREQ(OutcomeName(run.outcome), OutcomeName(refusesRepeats ? Outcome::Refused : Outcome::Posted))
            << name << ", repeated record";
    }
}
