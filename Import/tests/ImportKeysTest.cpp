// Every import kind against two questions of its own: which of two items of
// the schedule with one key a row lands on (two employees with one personnel
// number, two leave types, shift types or groups with one name), and which
// general import setting it takes while its own key is not set (the header
// row, the delimiter, the quotation character, the date format, the success
// message), read by the real file reader from a file written for each case.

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
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace qmt_import;

namespace {

using Json = nlohmann::json;
using MakeKind = std::function<std::unique_ptr<CImportBase>(bool automatic, ImportServices)>;

template <class Import> MakeKind Kind()
{
    return [](bool automatic, ImportServices services) -> std::unique_ptr<CImportBase> {
        return std::make_unique<Import>(automatic, std::move(services));
    };
}

std::string KeysNarrow(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(std::u16string(text), false);
}

// Employee A1, the leave type Vacation (VAC), the shift type Early (E) and
// the group Company (CO): what the rows of one file of every kind name.
const char16_t* kOneOfEach = uR"({
  "leave_type": {"cu": [{"id": 1, "name": "Vacation", "short_name": "VAC", "entitled": true}]},
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E"}]},
  "group": {"cu": [{"id": 1, "name": "Company", "short_name": "CO"}]},
  "employee": {"cu": [{"id": 1, "lastname": "Abel", "personnel_number": "A1"}]}})";

class ImportKeysTest : public ::testing::Test
{
protected:
    void SetUp() override { qmt_rest::test::EnsureApplication(); }
    void TearDown() override { std::filesystem::remove(m_file); }

    // A fresh schedule from the document, the logged-in user with full rights.
    void Open(const std::u16string& document)
    {
        m_data = std::make_unique<qmt_data::CData>();
        m_data->SetLoadedHandler(&ImportKeysTest::Loaded, m_data.get());
        ASSERT_TRUE(m_data->Load(document.c_str(), false, nullptr, nullptr))
            << KeysNarrow(m_data->GetLastErrorMessage());
    }
    // The schedule of kOneOfEach and settings with nothing set.
    void Reset()
    {
        Open(kOneOfEach);
        m_settings = std::make_unique<CSettings>();
    }
    static void Loaded(void* data)
    {
        static_cast<qmt_data::CData*>(data)->SetCurrentUser(1, true, qmt_data::RightsFull);
    }

    struct Run
    {
        int result = -1;
        std::vector<Json> posts;
        std::vector<int> boxes;
    };

    // Writes the file, names it and the mapping under the kind's keys and
    // runs the kind over it with the settings as they stand.
    Run RunKind(const char* kind, const MakeKind& make, const char16_t* mapping, const std::string& bytes,
                bool automatic = true)
    {
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << bytes;
        m_settings->SetString((std::string("Import") + kind + "Path").c_str(),
                             qmt_unicode_lib::Utf8ToWide(m_file.string()).c_str());
        m_settings->SetString((std::string("Import") + kind + "Mapping").c_str(), mapping);
        ImportServices services = MakeImportServices(m_data.get(), m_settings.get(), nullptr, nullptr);
        Run run;
        services.showErrors = m_showErrors;
        services.post = [&run](const std::u16string& changes, const std::u16string&) {
            run.posts.push_back(Json::parse(KeysNarrow(changes)));
            return 0;
        };
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            run.boxes.push_back(request.stringId);
            return qmt_platform::IDOK;
        });
        const std::unique_ptr<CImportBase> import = make(automatic, std::move(services));
        int request = 0;
        run.result = import->RunImport(u"keys", &request);
        return run;
    }

    std::unique_ptr<qmt_data::CData> m_data;
    std::unique_ptr<CSettings> m_settings = std::make_unique<CSettings>();
    // What the next run shows its error list with; unset shows nothing.
    std::function<void(const std::vector<ImportError>&)> m_showErrors;
    std::filesystem::path m_file = "import-keys.txt";
};

// The items of a type that a change document creates or updates.
std::vector<Json> PostedItems(const Json& post, const char* type)
{
    std::vector<Json> items;
    if (!post.contains(type))
        return items;
    for (const char* list : {"c", "u"})
        if (post[type].contains(list))
            for (const Json& item : post[type][list])
                items.push_back(item);
    return items;
}

std::string Line(const std::vector<std::string>& cells, const std::string& delimiter = "\t",
                 const std::string& quote = "")
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? delimiter : "") + quote + cells[i] + quote;
    return line + "\n";
}

// A file of each kind over kOneOfEach: its header, two rows whose dates are
// written year first and whose text cell (where the kind has one) of the
// first row holds a semicolon, and a row that the kind's check refuses.
struct FileKind
{
    const char* name;
    MakeKind make;
    const char16_t* mapping;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> refused;
    int textCell;           // -1: none
    const char* postedType; // of the items the rows become
    const char* member;     // holding each row's second cell, in row order
};

const std::vector<FileKind>& FileKinds()
{
    static const std::vector<FileKind> kinds = {
        {"Holidays", Kind<CImportHolidays>(), u"1,2", {"Name", "Date"},
         {{"Feast; eve", "2026-03-14"}, {"Fair", "2026-03-15"}}, {"Feast", "2026-02-31"}, 0, "holiday", "date"},
        {"ActualHoursBookings", Kind<CImportActualHoursBookings>(), u"1,2,3,4", {"Number", "Date", "Hours", "Text"},
         {{"A1", "2026-03-14", "8", "Extra; late"}, {"A1", "2026-03-15", "2", "Late"}},
         {"Z9", "2026-03-14", "8", "Extra"}, 3, "booking", "date"},
        {"TargetHoursBookings", Kind<CImportTargetHoursBookings>(), u"1,2,3,4", {"Number", "Date", "Hours", "Text"},
         {{"A1", "2026-03-14", "8", "Plan; early"}, {"A1", "2026-03-15", "6", "Half"}},
         {"A1", "2026-03-14", "eight", "Plan"}, 3, "booking", "date"},
        {"ScheduleAbsences", Kind<CImportScheduleAbsences>(), u"1,2,3", {"Number", "Date", "Type"},
         {{"A1", "2026-03-14", "VAC"}, {"A1", "2026-03-15", "VAC"}}, {"A1", "2026-03-14", "Sick"}, -1, "absence",
         "date"},
        {"ScheduleFixedShifts", Kind<CImportScheduleFixedShifts>(), u"1,2,3", {"Number", "Date", "Type"},
         {{"A1", "2026-03-14", "E"}, {"A1", "2026-03-15", "E"}}, {"A1", "2026-03-14", "Late"}, -1, "fixed_shift",
         "date"},
        {"ScheduleNotes", Kind<CImportScheduleNotes>(), u"1,2,3", {"Number", "Date", "Text"},
         {{"A1", "2026-03-14", "Dentist; at 9"}, {"A1", "2026-03-15", "Course"}}, {"Z9", "2026-03-14", "Dentist"}, 2,
         "note", "date"},
        {"Employees", Kind<CImportEmployees>(), u"1,0,3,2", {"Name", "Birthday", "Number"},
         {{"Brandt; Jo", "1980-02-03", "N1"}, {"Cole", "1990-04-05", "N2"}}, {"", "1980-02-03", "N1"}, 0,
         "employee", "birthday"},
        {"LeaveEntitlements", Kind<CImportLeaveEntitlements>(), u"1,3,2,4", {"Number", "Year", "Type", "Days"},
         {{"A1", "2026", "VAC", "30"}, {"A1", "2027", "VAC", "28"}}, {"A1", "26", "VAC", "30"}, -1,
         "leave_entitlement", "year"},
        {"Groups", Kind<CImportGroups>(), u"1,3,2", {"Name", "Parent", "Short"},
         {{"Sales; north", "CO", "SA"}, {"Support", "CO", "SU"}}, {"Sales", "Nowhere", "SA"}, 0, "group",
         "parent_group_id"},
    };
    return kinds;
}

} // namespace

// Two items of the schedule share the key a row names: the row lands on the
// first of them in its collection's order, whichever id it has. Each case
// lists the two in both orders.
TEST_F(ImportKeysTest, EveryKindTakesTheFirstOfTwoItemsWithTheKeyOfItsRow)
{
    // The twins of each key: (id, members), loaded in the order given.
    const std::u16string employees[2] = {uR"({"id": 1, "lastname": "Abel", "personnel_number": "A1"})",
                                         uR"({"id": 2, "lastname": "Berg", "personnel_number": "A1"})"};
    const std::u16string leaveTypes[2] = {uR"({"id": 1, "name": "Vacation", "entitled": true})",
                                          uR"({"id": 2, "name": "Vacation", "entitled": true})"};
    const std::u16string shiftTypes[2] = {uR"({"id": 1, "name": "Early"})", uR"({"id": 2, "name": "Early"})"};
    const std::u16string groups[2] = {uR"({"id": 1, "name": "Ward", "parent_group_id": 9})",
                                      uR"({"id": 2, "name": "Ward", "parent_group_id": 9})"};
    // A group whose abbreviation, and a leave type whose short name, is the
    // text a row gives, listed before the one of that name.
    const std::u16string nameOverShort[2] = {uR"({"id": 1, "name": "Other", "short_name": "Ward", "parent_group_id": 9})",
                                             uR"({"id": 2, "name": "Ward", "parent_group_id": 9})"};
    const std::u16string leaveNameOverShort[2] = {
        uR"({"id": 1, "name": "Course", "short_name": "Vacation", "entitled": true})",
        uR"({"id": 2, "name": "Vacation", "entitled": true})"};
    struct KeyCase
    {
        const char* kind;
        MakeKind make;
        const char16_t* mapping;
        std::vector<std::string> row;
        const char16_t* twinsType; // the type whose two items share the key
        const std::u16string* twins;
        const char* postedType;
        const char* member; // naming the twin the row landed on
        bool byName;        // the twin of that name wins, not the first
    };
    const KeyCase cases[] = {
        {"ActualHoursBookings", Kind<CImportActualHoursBookings>(), u"1,2,3,4", {"A1", "14.03.2026", "8", "Extra"},
         u"employee", employees, "booking", "employee_id", false},
        {"TargetHoursBookings", Kind<CImportTargetHoursBookings>(), u"1,2,3,4", {"A1", "14.03.2026", "8", "Plan"},
         u"employee", employees, "booking", "employee_id", false},
        {"ScheduleAbsences", Kind<CImportScheduleAbsences>(), u"1,2,3", {"A1", "14.03.2026", "VAC"}, u"employee",
         employees, "absence", "employee_id", false},
        {"ScheduleFixedShifts", Kind<CImportScheduleFixedShifts>(), u"1,2,3", {"A1", "14.03.2026", "E"},
         u"employee", employees, "fixed_shift", "employee_id", false},
        {"ScheduleNotes", Kind<CImportScheduleNotes>(), u"1,2,3", {"A1", "14.03.2026", "Dentist"}, u"employee",
         employees, "note", "employee_id", false},
        {"LeaveEntitlements", Kind<CImportLeaveEntitlements>(), u"1,2,3,4", {"A1", "VAC", "2026", "30"},
         u"employee", employees, "leave_entitlement", "employee_id", false},
        {"ScheduleAbsences", Kind<CImportScheduleAbsences>(), u"1,2,3", {"Z9", "14.03.2026", "Vacation"},
         u"leave_type", leaveTypes, "absence", "leave_type_id", false},
        {"ScheduleAbsences", Kind<CImportScheduleAbsences>(), u"1,2,3", {"Z9", "14.03.2026", "Vacation"},
         u"leave_type", leaveNameOverShort, "absence", "leave_type_id", true},
        {"LeaveEntitlements", Kind<CImportLeaveEntitlements>(), u"1,2,3,4", {"Z9", "Vacation", "2026", "30"},
         u"leave_type", leaveTypes, "leave_entitlement", "leave_type_id", false},
        {"LeaveEntitlements", Kind<CImportLeaveEntitlements>(), u"1,2,3,4", {"Z9", "Vacation", "2026", "30"},
         u"leave_type", leaveNameOverShort, "leave_entitlement", "leave_type_id", true},
        {"ScheduleFixedShifts", Kind<CImportScheduleFixedShifts>(), u"1,2,3", {"Z9", "14.03.2026", "Early"},
         u"shift_type", shiftTypes, "fixed_shift", "shift_type_id", false},
        {"Groups", Kind<CImportGroups>(), u"1,2,3", {"Night", "NI", "Ward"}, u"group", groups, "group",
         "parent_group_id", false},
        {"Groups", Kind<CImportGroups>(), u"1,2,3", {"Night", "NI", "Ward"}, u"group", nameOverShort, "group",
         "parent_group_id", true},
    };
    m_settings->SetBool("ImportShowErrorMessages", false);
    m_settings->SetBool("ImportShowSuccess", false);
    m_settings->SetString("ImportDateFormat", u"d.m.Y");
    for (const KeyCase& c : cases) {
        for (const bool swapped : {false, true}) {
            const std::string what = std::string(c.kind) + ", two " + KeysNarrow(c.twinsType) +
                                     (swapped ? " loaded the other way round" : "");
            const std::u16string& first = c.twins[swapped ? 1 : 0];
            const std::u16string& second = c.twins[swapped ? 0 : 1];
            // What the other columns name, held once; the twins' type given
            // by the twins alone.
            std::u16string document = u"{";
            const std::pair<const char16_t*, const char16_t*> others[] = {
                {u"employee", uR"({"id": 7, "lastname": "Zeta", "personnel_number": "Z9"})"},
                {u"leave_type", uR"({"id": 7, "name": "Sick", "short_name": "VAC", "entitled": true})"},
                {u"shift_type", uR"({"id": 7, "name": "Late", "short_name": "E"})"},
                {u"group", uR"({"id": 9, "name": "Company"})"}};
            for (const auto& [type, item] : others) {
                document += u"\"" + std::u16string(type) + u"\": {\"cu\": [" + item;
                if (std::u16string_view(type) == c.twinsType)
                    document += u", " + first + u", " + second;
                document += u"]}, ";
            }
            document.resize(document.size() - 2);
            Open(document + u"}");
            if (HasFatalFailure())
                return;
            m_settings->SetBool((std::string("Import") + c.kind + "ColumnHeader").c_str(), false);
            const Run run = RunKind(c.kind, c.make, c.mapping, Line(c.row));
            ASSERT_EQ(run.result, ImportSucceeded) << what;
            ASSERT_EQ(run.posts.size(), 1u) << what;
            const std::vector<Json> items = PostedItems(run.posts[0], c.postedType);
            ASSERT_EQ(items.size(), 1u) << what << ": " << run.posts[0].dump();
            const int expected = c.byName ? 2 : Json::parse(KeysNarrow(first))["id"].get<int>();
            EXPECT_EQ(items[0].value(c.member, -1), expected) << what << ": " << run.posts[0].dump();
        }
    }
}

// While a kind's own keys are not set, it reads its file as the general
// keys say: the header row, the delimiter, the quotation character and the
// date format. A file written in the general settings' terms is imported
// whole; the same file read without any one of them is not; a kind's own
// header key decides over the general one.
TEST_F(ImportKeysTest, EveryKindTakesTheGeneralSettingsWhileItsOwnKeysAreUnset)
{
    struct SettingsCase
    {
        const char* what;
        // From the general settings of the file; the kind's own header key.
        std::function<void(CSettings&, const std::string& ownHeader)> change;
        bool imported;
    };
    const SettingsCase cases[] = {
        {"the general settings", [](CSettings&, const std::string&) {}, true},
        {"no header row", [](CSettings& s, const std::string&) { s.SetBool("ImportFileColumnHeader", false); },
         false},
        {"the default delimiter", [](CSettings& s, const std::string&) { s.SetString("ImportFileDelimiter", u""); },
         false},
        {"the default quotation character",
         [](CSettings& s, const std::string&) { s.SetString("ImportFileQuotationCharacter", u""); }, false},
        {"a day-first date format", [](CSettings& s, const std::string&) { s.SetString("ImportDateFormat", u"d.m.Y"); },
         false},
        // The kind's own header key decides over the general one, either way.
        {"its own header key off", [](CSettings& s, const std::string& own) { s.SetBool(own.c_str(), false); },
         false},
        {"its own header key on, the general one off",
         [](CSettings& s, const std::string& own) {
             s.SetBool("ImportFileColumnHeader", false);
             s.SetBool(own.c_str(), true);
         },
         true},
    };
    for (const FileKind& kind : FileKinds()) {
        std::string file = Line(kind.header, ";", "'");
        for (const auto& row : kind.rows)
            file += Line(row, ";", "'");
        // The kinds without a date cell show no difference for the date
        // format; their rows hold none.
        const bool dated = std::string(kind.member) == "date" || std::string(kind.member) == "birthday";
        for (const SettingsCase& c : cases) {
            if (std::string(c.what) == "a day-first date format" && !dated)
                continue;
            const std::string what = std::string(kind.name) + ", " + c.what;
            Reset();
            if (HasFatalFailure())
                return;
            m_settings->SetBool("ImportShowErrorMessages", false);
            m_settings->SetBool("ImportShowSuccess", false);
            m_settings->SetBool("ImportFileColumnHeader", true);
            m_settings->SetString("ImportFileDelimiter", u";");
            m_settings->SetString("ImportFileQuotationCharacter", u"'");
            m_settings->SetString("ImportDateFormat", u"Y-m-d");
            c.change(*m_settings, std::string("Import") + kind.name + "ColumnHeader");
            const Run run = RunKind(kind.name, kind.make, kind.mapping, file);
            std::vector<Json> expected;
            for (const auto& row : kind.rows)
                expected.push_back(kind.member == std::string("parent_group_id") ? Json(1)
                                   : kind.member == std::string("year")          ? Json(std::stoi(row[1]))
                                                                                 : Json(row[1]));
            std::vector<Json> posted;
            if (run.result == ImportSucceeded && run.posts.size() == 1)
                for (const Json& item : PostedItems(run.posts[0], kind.postedType))
                    posted.push_back(item.value(kind.member, Json()));
            if (c.imported) {
                EXPECT_EQ(run.result, ImportSucceeded) << what;
                EXPECT_EQ(posted, expected) << what;
                // A quoted text cell that holds the delimiter is one cell.
                if (kind.textCell >= 0 && !run.posts.empty()) {
                    const std::string& text = kind.rows[0][std::size_t(kind.textCell)];
                    EXPECT_NE(run.posts[0].dump().find(text), std::string::npos) << what << ": " << text;
                }
            } else {
                EXPECT_NE(posted, expected) << what << " reads the file as the general settings say";
            }
        }
    }
}

// What a run says, by the general keys: that it succeeded ("ImportShowSuccess"),
// the cells it refused ("ImportShowErrorMessages") and the rows whose bytes it
// replaced (warnings, which follow "ImportShowErrorMessages" too); an
// automatic run by its own keys ("ImportAutoShowSuccess",
// "ImportAutoShowErrorMessages", "ImportAutoShowWarnings") and, while one is
// unset, by the general key it stands for. Every kind alike; the warning only
// for the kinds with a text cell, where a replaced byte leaves the row whole.
TEST_F(ImportKeysTest, EveryKindSaysWhatHappenedAsTheGeneralKeysSay)
{
    enum class File
    {
        Sound,
        Refused,
        Replaced, // a stray byte in the text cell, beside an "ü" that keeps the file UTF-8
    };
    struct MessageCase
    {
        const char* what;
        File file;
        bool automatic;
        std::vector<std::pair<const char*, bool>> keys;
        bool shown;
    };
    const MessageCase cases[] = {
        {"success, interactive, shown", File::Sound, false, {{"ImportShowSuccess", true}}, true},
        {"success, interactive, not shown", File::Sound, false, {{"ImportShowSuccess", false}}, false},
        {"success, automatic as the general key, shown", File::Sound, true, {{"ImportShowSuccess", true}}, true},
        {"success, automatic as the general key, not shown", File::Sound, true, {{"ImportShowSuccess", false}},
         false},
        {"success, automatic by its own key, shown", File::Sound, true,
         {{"ImportShowSuccess", false}, {"ImportAutoShowSuccess", true}}, true},
        {"success, automatic by its own key, not shown", File::Sound, true,
         {{"ImportShowSuccess", true}, {"ImportAutoShowSuccess", false}}, false},
        {"errors, interactive, shown", File::Refused, false, {{"ImportShowErrorMessages", true}}, true},
        {"errors, interactive, not shown", File::Refused, false, {{"ImportShowErrorMessages", false}}, false},
        {"errors, automatic as the general key, shown", File::Refused, true, {{"ImportShowErrorMessages", true}},
         true},
        {"errors, automatic as the general key, not shown", File::Refused, true,
         {{"ImportShowErrorMessages", false}}, false},
        {"errors, automatic by its own key, shown", File::Refused, true,
         {{"ImportShowErrorMessages", false}, {"ImportAutoShowErrorMessages", true}}, true},
        {"errors, automatic by its own key, not shown", File::Refused, true,
         {{"ImportShowErrorMessages", true}, {"ImportAutoShowErrorMessages", false}}, false},
        {"warnings, interactive, shown", File::Replaced, false, {{"ImportShowErrorMessages", true}}, true},
        {"warnings, interactive, not shown", File::Replaced, false, {{"ImportShowErrorMessages", false}}, false},
        {"warnings, automatic as the general key, shown", File::Replaced, true,
         {{"ImportShowErrorMessages", true}}, true},
        {"warnings, automatic as the general key, not shown", File::Replaced, true,
         {{"ImportShowErrorMessages", false}}, false},
        {"warnings, automatic by its own key, shown", File::Replaced, true,
         {{"ImportShowErrorMessages", false}, {"ImportAutoShowWarnings", true}}, true},
        {"warnings, automatic by its own key, not shown", File::Replaced, true,
         {{"ImportShowErrorMessages", true}, {"ImportAutoShowWarnings", false}}, false},
    };
    for (const FileKind& kind : FileKinds()) {
        for (const MessageCase& c : cases) {
            if (c.file == File::Replaced && kind.textCell < 0)
                continue;
            const std::string what = std::string(kind.name) + ", " + c.what;
            Reset();
            if (HasFatalFailure())
                return;
            m_settings->SetString("ImportDateFormat", u"Y-m-d");
            m_settings->SetBool((std::string("Import") + kind.name + "ColumnHeader").c_str(), false);
            if (c.file != File::Sound) // the other message alone
                m_settings->SetBool("ImportShowSuccess", false);
            for (const auto& [key, value] : c.keys)
                m_settings->SetBool(key, value);
            std::vector<std::string> row = c.file == File::Refused ? kind.refused : kind.rows[1];
            if (c.file == File::Replaced)
                row[std::size_t(kind.textCell)] += "\xC3\xBC and \xFF";
            std::size_t errorLists = 0;
            m_showErrors = [&errorLists](const std::vector<ImportError>&) { ++errorLists; };
            const Run run = RunKind(kind.name, kind.make, kind.mapping, Line(row), c.automatic);
            m_showErrors = nullptr;
            switch (c.file) {
            case File::Sound:
                ASSERT_EQ(run.result, ImportSucceeded) << what;
                EXPECT_EQ(run.boxes, c.shown ? std::vector<int>{45201} : std::vector<int>{}) << what;
                break;
            case File::Refused:
                ASSERT_EQ(run.result, ImportCheckFailed) << what;
                EXPECT_TRUE(run.boxes.empty()) << what;
                EXPECT_EQ(errorLists, c.shown ? 1u : 0u) << what;
                break;
            case File::Replaced:
                ASSERT_EQ(run.result, ImportSucceeded) << what;
                EXPECT_EQ(run.boxes, c.shown ? std::vector<int>{45202} : std::vector<int>{}) << what;
                break;
            }
        }
    }
}
