// Every import kind against one table of structural damage: the damage of
// every line-based text file (TextFileDamage.h: other encodings with and
// without their marks, a mark inside, zero bytes, bytes that are no text,
// cuts, content after the end) and the damage of delimited text (a row or
// a column name twice, a cut inside a quoted cell, rows with more or fewer
// cells than the header row, a cell over its limit, a line of a mebibyte, a
// reference to nothing, a value of the wrong kind in every column). Each
// run is unattended, through the real reader, over a schedule in memory
// with the post captured; its outcome must be the table's: the file taken
// whole (every text cell stored as the file has it), refused with its
// reason shown (a message, or the error list naming rows), or taken with
// the rows whose bytes were replaced named. A kind added to the imports is
// added to `Kinds()`; a damage added to the generator fails here until the
// table says what each kind does with it.
//
// VM_IMPORT_DAMAGE_TABLE=<file> writes the table of outcomes (kind ×
// damage) that the runs found.

#include "Bookings/ImportBookings.h"
#include "Employees/ImportEmployees.h"
#include "Groups/ImportGroups.h"
#include "Holidays/ImportHolidays.h"
#include "LeaveEntitlements/ImportLeaveEntitlements.h"
#include "ScheduleAbsences/ImportScheduleAbsences.h"
#include "ScheduleFixedShifts/ImportScheduleFixedShifts.h"
#include "ScheduleNotes/ImportScheduleNotes.h"

#include <Data.h>
#include <ImportListDlgs.h>
#include <MessageBox.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <TextFileDamage.h>
#include <Unicode.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qmt_import;
using damage::Kind;
using damage::Outcome;
using damage::Variant;

namespace {

// Employee A1; the leave types Vacation (VAC) and Congé (CG), both with an
// entitlement; the shift types Early (E) and Spät (S); the group Company.
const char16_t* kSweepSchedule = uR"({
  "leave_type": {"cu": [{"id": 1, "name": "Vacation", "short_name": "VAC", "entitled": true, "position": 1},
                        {"id": 2, "name": "Congé", "short_name": "CG", "entitled": true, "position": 2}]},
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "position": 1},
                        {"id": 2, "name": "Spät", "short_name": "S", "position": 2}]},
  "group": {"cu": [{"id": 1, "name": "Company", "short_name": "CO", "position": 1}]},
  "employee": {"cu": [{"id": 1, "lastname": "Abel", "personnel_number": "A1", "position": 1}]}
})";

// What a column of a kind's fixture holds, for the values of the wrong
// kind put into it: free text (stored as it stands), a flag (every text is
// one), a reference to an item of the schedule, a date, a number of days,
// hours, a year, a colour.
enum class Cell
{
    Text,
    Flag,
    Reference,
    Date,
    Number,
    Hours,
    Year,
    Colour,
};

// Whether a column of that kind takes the value.
bool Takes(Cell cell, const std::string& value)
{
    switch (cell) {
    case Cell::Text:
    case Cell::Flag:
        return true;
    case Cell::Number:
    case Cell::Hours:
        return value == "-7.5";
    default:
        return false;
    }
}

const char* const kWrongValues[] = {"abc", "-7.5", "29.02.2027"};

// One kind: its settings name, its mapping, its fixture (a header row and
// two data rows, tab-separated; the marker "~" in a cell of the first data
// row, a letter of two bytes in the last), what each file column holds,
// the column a reference to nothing goes into (-1: none), whether the
// marker stands in a text cell, and the outcomes where it differs from the
// table every kind shares.
struct SweepKind
{
    const char* name;
    const char16_t* mapping;
    std::vector<std::string> lines;
    std::vector<Cell> cells;
    int reference;
    bool markerInText;
    std::map<std::string, Outcome> own;
    std::function<std::unique_ptr<CImportBase>(ImportServices)> create;
};

template <class Import> std::function<std::unique_ptr<CImportBase>(ImportServices)> Maker()
{
    return [](ImportServices services) -> std::unique_ptr<CImportBase> {
        return std::make_unique<Import>(true, std::move(services));
    };
}

// A last cell that names an item of the schedule, cut, names none.
const std::map<std::string, Outcome> kLastCellIsAReference = {
    {"cut inside the last cell of the last line", Outcome::Refused}};

std::vector<SweepKind> Kinds()
{
    // The kinds whose rows name one item refuse a row that names it again;
    // the others add an item per row, as the file asks. A cut inside the
    // last line that leaves all its cells, the last one shorter, reads as a
    // whole row: nothing in a text file tells (the notes cut inside the
    // text, the others before their last cell).
    return {
        {"Holidays", u"2,1", {"Date\tNom de la fête", "14.03.2026\tFeast~", "15.03.2026\tFête"},
         {Cell::Date, Cell::Text}, -1, true, {}, Maker<CImportHolidays>()},
        {"ActualHoursBookings", u"1,2,3,4",
         {"Number\tDate\tHours\tErläuterung", "A1\t14.03.2026\t8\tExtra~", "A1\t15.03.2026\t2\tSpät"},
         {Cell::Reference, Cell::Date, Cell::Hours, Cell::Text}, 0, true, {}, Maker<CImportActualHoursBookings>()},
        {"TargetHoursBookings", u"1,2,3,4",
         {"Number\tDate\tHours\tErläuterung", "A1\t14.03.2026\t8\tPlan~", "A1\t15.03.2026\t6\tHälfte"},
         {Cell::Reference, Cell::Date, Cell::Hours, Cell::Text}, 0, true, {}, Maker<CImportTargetHoursBookings>()},
        {"ScheduleAbsences", u"1,2,3", {"Number\tDate\tType de congé", "A1\t14.03.2026\tVAC~", "A1\t15.03.2026\tCongé"},
         {Cell::Reference, Cell::Date, Cell::Reference}, 2, false, kLastCellIsAReference,
         Maker<CImportScheduleAbsences>()},
        {"ScheduleFixedShifts", u"1,2,3", {"Number\tDate\tÉquipe", "A1\t14.03.2026\tE~", "A1\t15.03.2026\tSpät"},
         {Cell::Reference, Cell::Date, Cell::Reference}, 2, false, kLastCellIsAReference,
         Maker<CImportScheduleFixedShifts>()},
        {"ScheduleNotes", u"1,2,3",
         {"Number\tDate\tNotiz für den Tag", "A1\t14.03.2026\tDentist~", "A1\t15.03.2026\tKurs für Erste Hilfe"},
         {Cell::Reference, Cell::Date, Cell::Text}, 0, true,
         {{"the first row twice", Outcome::Refused}, {"cut inside the last line", Outcome::Whole}},
         Maker<CImportScheduleNotes>()},
        {"Employees", u"1,2,3,4,0,0,0,0,0,0,0,0,0,5,0,0,0,6",
         {"Last name\tFirst name\tNumber\tNé le\tColour\tBold", "Brandt~\tBen\tN1\t01.02.1990\t#FF0000\tyes",
          "Cole\tChloé\tN2\t\t\tno"},
         {Cell::Text, Cell::Text, Cell::Text, Cell::Date, Cell::Colour, Cell::Flag}, -1, true,
         {{"the first row twice", Outcome::Refused}}, Maker<CImportEmployees>()},
        {"LeaveEntitlements", u"1,2,3,4,5",
         {"Number\tType\tYear\tEntitlement\tÜbertrag", "A1\tVAC~\t2026\t30\t2", "A1\tCongé\t2026\t28\t0"},
         {Cell::Reference, Cell::Reference, Cell::Year, Cell::Number, Cell::Number}, 1, false,
         {{"the first row twice", Outcome::Refused},
          // The remaining days cut away: the row gives one value, and the
          // year has no daily hours to keep the other.
          {"cut inside the last cell of the last line", Outcome::Refused}},
         Maker<CImportLeaveEntitlements>()},
        {"Groups", u"1,2,3", {"Name\tShort name\tÜbergeordnete Gruppe", "Sales~\tSA\tCompany", "Verkäufe\tVK\tCompany"},
         {Cell::Text, Cell::Text, Cell::Reference}, 2, true,
         {{"the first row twice", Outcome::Refused}, {"cut inside the last cell of the last line", Outcome::Refused}},
         Maker<CImportGroups>()},
    };
}

// The table every kind shares: the outcome of each damage by its name.
// Bytes that are no text of the encoding are replaced and named (L) in a
// text cell; in a reference the look-up fails (R).
Outcome SharedOutcome(const SweepKind& kind, const std::string& damage)
{
    static const std::map<std::string, Outcome> table = {
        {"UTF-16 LE with its mark", Outcome::Whole},
        {"UTF-16 BE with its mark", Outcome::Whole},
        {"UTF-16 LE without a mark", Outcome::Refused},
        {"UTF-16 BE without a mark", Outcome::Refused},
        {"UTF-32 LE with its mark", Outcome::Refused},
        {"UTF-32 BE with its mark", Outcome::Refused},
        {"UTF-32 LE without a mark", Outcome::Refused},
        {"UTF-32 BE without a mark", Outcome::Refused},
        {"a UTF-8 mark before the last line", Outcome::Refused},
        {"the last line in UTF-16 of the other order, with its mark", Outcome::Refused},
        {"a zero byte inside a value", Outcome::Refused},
        {"a control character inside a value", Outcome::Refused},
        {"windows-1252", Outcome::Whole},
        {"cut inside the last line", Outcome::Refused},
        {"cut inside a character of several bytes", Outcome::Refused},
        {"UTF-16 cut inside its last character", Outcome::Refused},
        {"the whole file twice", Outcome::Refused},
        {"an end-of-file byte after the last line", Outcome::Refused},
        {"blank lines after the last line", Outcome::Whole},
        {"the first row twice", Outcome::Whole},
        {"a column named twice in the header row", Outcome::Whole},
        {"cut inside a quoted cell", Outcome::Refused},
        {"cut inside the last cell of the last line", Outcome::Whole},
        {"a row with a cell more", Outcome::Refused},
        {"a row with a cell less", Outcome::Refused},
        {"a row with an empty cell more", Outcome::Whole},
        {"a cell over its limit", Outcome::Refused},
        {"a line of a mebibyte without an end", Outcome::Refused},
        {"a reference to nothing", Outcome::Refused},
        {"a group that is its own parent", Outcome::Refused},
    };
    if (const auto own = kind.own.find(damage); own != kind.own.end())
        return own->second;
    if (damage == "a byte that is no UTF-8 inside a value" ||
        damage == "windows-1252 with a byte it does not define inside a value" ||
        damage == "UTF-16 with a surrogate without its pair inside a value")
        return kind.markerInText ? Outcome::LeftOut : Outcome::Refused;
    if (damage.starts_with("wrong kind "))
        return Outcome::Refused; // the run sets it from the column's kind
    const auto shared = table.find(damage);
    EXPECT_NE(shared, table.end()) << "the table says nothing of the damage \"" << damage << "\"";
    return shared == table.end() ? Outcome::Whole : shared->second;
}

std::vector<std::string> CellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

std::string LineOf(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line;
}

// The damage of delimited text, made from the kind's fixture.
std::vector<Variant> DelimitedDamage(const SweepKind& kind, std::map<std::string, Outcome>& wrongKinds)
{
    const std::vector<std::string>& lines = kind.lines;
    const std::string sound = damage::Join(lines, "\n");
    const auto withFirstRow = [&](const std::vector<std::string>& cells) {
        std::vector<std::string> changed = lines;
        changed[1] = LineOf(cells);
        return damage::Join(changed, "\n");
    };
    std::vector<std::string> first = CellsOf(damage::Join({lines[1]}, ""));
    std::vector<std::string> header = CellsOf(lines[0]);
    std::vector<std::string> twiceNamed = header;
    twiceNamed[1] = twiceNamed[0];
    std::vector<std::string> moreCells = first;
    moreCells[0].insert(moreCells[0].size() / 2, "\t");
    std::vector<std::string> lessCells(first.begin(), first.end() - 1);
    std::vector<std::string> emptyMore = first;
    emptyMore.emplace_back();
    std::vector<std::string> huge = first;
    huge[0] = std::string(1 << 20, 'x');
    const std::string withoutEnd = sound.substr(0, sound.size() - 1);
    std::vector<Variant> variants = {
        {Kind::NameTwice, "the first row twice",
         damage::Join({lines[0], lines[1], lines[1], lines[2]}, "\n")},
        {Kind::NameTwice, "a column named twice in the header row",
         damage::Join({LineOf(twiceNamed), lines[1], lines[2]}, "\n")},
        {Kind::Cut, "cut inside a quoted cell", sound + "\"Unfinished"},
        {Kind::Cut, "cut inside the last cell of the last line", withoutEnd.substr(0, withoutEnd.size() - 1)},
        {Kind::Count, "a row with a cell more", withFirstRow(moreCells)},
        {Kind::Count, "a row with a cell less", withFirstRow(lessCells)},
        {Kind::Count, "a row with an empty cell more", withFirstRow(emptyMore)},
        {Kind::Size, "a cell over its limit", withFirstRow(huge)},
        {Kind::Size, "a line of a mebibyte without an end", sound + std::string(1 << 20, 'y')},
    };
    if (kind.reference >= 0) {
        std::vector<std::string> dangling = first;
        dangling[static_cast<std::size_t>(kind.reference)] = "Nowhere";
        variants.push_back({Kind::Reference, "a reference to nothing", withFirstRow(dangling)});
    }
    if (std::string(kind.name) == "Groups") {
        variants.push_back({Kind::Reference, "a group that is its own parent",
                            damage::Join({lines[0], "Loop\tLP\tLoop", lines[2]}, "\n")});
    }
    for (std::size_t column = 0; column < kind.cells.size(); ++column) {
        for (const char* value : kWrongValues) {
            std::vector<std::string> wrong = first;
            wrong[column] = value;
            const std::string name = "wrong kind \"" + std::string(value) + "\" in column " + std::to_string(column + 1);
            // The kinds whose rows name one item (an employee's number):
            // a value the other row does not hold keeps the rows apart.
            wrongKinds[name] = Takes(kind.cells[column], value) ? Outcome::Whole : Outcome::Refused;
            variants.push_back({Kind::WrongKind, name, withFirstRow(wrong)});
        }
    }
    return variants;
}

class ImportDamageSweepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_rest::test::EnsureApplication();
        m_data.SetLoadedHandler(&ImportDamageSweepTest::Loaded, this);
        ASSERT_TRUE(m_data.Load(kSweepSchedule, false, nullptr, nullptr));
        m_settings.SetBool("ImportShowErrorMessages", true);
        m_settings.SetBool("ImportShowSuccess", false);
        m_settings.SetString("ImportDateFormat", u"d.m.Y");
    }
    void TearDown() override { std::filesystem::remove(m_file); }
    static void Loaded(void* context)
    {
        static_cast<ImportDamageSweepTest*>(context)->m_data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }

    struct Run
    {
        bool posted = false;
        std::u16string document;
        std::vector<int> boxes;            // the message boxes shown
        QString text;                      // the last one's text
        std::vector<ImportError> errors;   // the error list shown
    };

    Run Import(const SweepKind& kind, const std::string& bytes)
    {
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << bytes;
        const std::string prefix = std::string("Import") + kind.name;
        m_settings.SetString((prefix + "Path").c_str(), qmt_unicode_lib::Utf8ToWide(m_file.string()).c_str());
        m_settings.SetBool((prefix + "ColumnHeader").c_str(), true);
        m_settings.SetString((prefix + "Mapping").c_str(), kind.mapping);
        Run run;
        ImportServices services = MakeImportServices(&m_data, &m_settings, nullptr, nullptr);
        services.post = [&](const std::u16string& document, const std::u16string&) {
            run.posted = true;
            run.document = document;
            return 0;
        };
        services.showErrors = [&](const std::vector<ImportError>& errors) { run.errors = errors; };
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            run.boxes.push_back(request.stringId);
            run.text = request.text;
            return qmt_platform::IDOK;
        });
        const std::unique_ptr<CImportBase> import = kind.create(std::move(services));
        int request = 0;
        if (import->RunImport(u"sweep", &request) != ImportSucceeded)
            run.posted = false;
        return run;
    }

    // What the run did, or a text that says how it failed the rules.
    std::string OutcomeOf(const SweepKind& kind, const std::string& bytes, const Run& run, Outcome& outcome)
    {
        const auto shown = [&](int id) { return std::count(run.boxes.begin(), run.boxes.end(), id) > 0; };
        if (!run.posted) {
            outcome = Outcome::Refused;
            if (shown(ImportFileRefusedStringId) || shown(ImportFileUnreadableStringId))
                return {};
            if (run.errors.empty())
                return "nothing was posted, and no reason was shown";
            return {};
        }
        if (shown(ImportReplacedRowStringId) || shown(ImportReplacedRowsStringId)) {
            outcome = Outcome::LeftOut;
            return {};
        }
        outcome = Outcome::Whole;
        // Whole: every text cell of every data row is stored as the file
        // has it.
        CDelimitedTextFile reader(u'\t', u'"');
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << bytes;
        if (!reader.Load(qmt_unicode_lib::Utf8ToWide(m_file.string()), 0))
            return "posted a file the reader refuses";
        const std::vector<int> mapping = [&] {
            std::vector<int> fields;
            ParseIntegerList(fields, kind.mapping);
            return fields;
        }();
        std::set<int> textFields;
        for (std::size_t column = 0; column < kind.cells.size(); ++column) {
            if (kind.cells[column] == Cell::Text)
                textFields.insert(static_cast<int>(column));
        }
        for (std::size_t row = 1; row < reader.Rows().size(); ++row) {
            for (const int field : textFields) {
                const ImportRow& cells = reader.Rows()[row];
                if (cells.size() == 1 && TrimText(cells[0]).empty())
                    continue;
                const std::u16string text =
                    static_cast<std::size_t>(field) < cells.size() ? cells[static_cast<std::size_t>(field)] : u"";
                if (run.document.find(u"\"" + text + u"\"") == std::u16string::npos)
                    return "row " + std::to_string(row + 1) + ": \"" + qmt_unicode_lib::WideToUtf8(text, false) +
                           "\" is not stored as the file has it";
            }
        }
        return {};
    }

    qmt_data::CData m_data;
    CSettings m_settings;
    std::filesystem::path m_file = "import-damage-sweep.txt";
};

} // namespace

TEST_F(ImportDamageSweepTest, EveryKindTakesRefusesOrNamesEveryDamage)
{
    std::map<std::string, std::map<std::string, char>> table; // damage → kind → outcome
    std::vector<std::string> order;
    for (const SweepKind& kind : Kinds()) {
        const std::string sound = damage::Join(kind.lines, "\n");
        {
            const Run run = Import(kind, sound);
            Outcome outcome{};
            const std::string fault = OutcomeOf(kind, sound, run, outcome);
            ASSERT_TRUE(fault.empty() && outcome == Outcome::Whole) << kind.name << ", the sound file: " << fault;
        }
        std::map<std::string, Outcome> wrongKinds;
        std::vector<Variant> variants = damage::TextDamage(kind.lines);
        for (Variant& own : DelimitedDamage(kind, wrongKinds))
            variants.push_back(std::move(own));
        for (const Variant& d : variants) {
            const std::string what = std::string(kind.name) + ", " + damage::Name(d.kind) + ": " + d.place;
            const Run run = Import(kind, d.bytes);
            Outcome outcome{};
            const std::string fault = OutcomeOf(kind, d.bytes, run, outcome);
            EXPECT_TRUE(fault.empty()) << what << ": " << fault;
            const Outcome expected =
                wrongKinds.count(d.place) != 0 ? wrongKinds.at(d.place) : SharedOutcome(kind, d.place);
            EXPECT_EQ(damage::Letter(outcome), damage::Letter(expected)) << what;
            const std::string row =
                std::string(damage::Name(d.kind)) + ": " +
                (d.kind == Kind::WrongKind ? std::string("a value of the wrong kind") : d.place);
            if (table.count(row) == 0)
                order.push_back(row);
            char& cell = table[row][kind.name];
            const char faulty = damage::Letter(Outcome::Fault);
            const char letter = fault.empty() ? damage::Letter(outcome) : faulty;
            cell = cell == 0 || cell == letter ? letter : cell == faulty || letter == faulty ? faulty : '/';
        }
    }
    if (const char* path = std::getenv("VM_IMPORT_DAMAGE_TABLE")) {
        std::ofstream out(path);
        out << "| damage |";
        for (const SweepKind& kind : Kinds())
            out << " " << kind.name << " |";
        out << "\n|---|";
        for (std::size_t i = 0; i < Kinds().size(); ++i)
            out << "---|";
        out << "\n";
        for (const std::string& row : order) {
            out << "| " << row << " |";
            for (const SweepKind& kind : Kinds()) {
                const auto cell = table[row].find(kind.name);
                out << " " << (cell == table[row].end() ? '-' : cell->second) << " |";
            }
            out << "\n";
        }
    }
}

// A refused file's message names the file and says why and where, in the
// planner's words; an unattended run writes it to standard error.
TEST_F(ImportDamageSweepTest, ARefusedFileIsToldWithItsReason)
{
    const SweepKind holidays = Kinds().front();
    struct Case
    {
        std::string bytes;
        std::string reason; // a piece of the message
    };
    const Case cases[] = {
        {damage::Reencoded("Date\tName\n14.03.2026\tFeast\n", damage::Unicode::Utf16LE, false),
         "Row 1 holds a zero byte"},
        {"Date\tName\n14.03.2026\t\"Feast\n", "Row 2 opens a cell with \" that is never closed"},
        {damage::Reencoded("Date\tName\n", damage::Unicode::Utf32LE, true), "It is UTF-32 text"},
        {"Date\tName\n\xEF\xBB\xBF" "14.03.2026\tFeast\n", "Row 2 holds a byte-order mark"},
        {"Date\tName\n14.03.2026\tF\xC3\xAAte\n15.03.2026\tF\xC3", "It ends in the middle of a character"},
    };
    for (const Case& c : cases) {
        const Run run = Import(holidays, c.bytes);
        EXPECT_FALSE(run.posted) << c.reason;
        EXPECT_EQ(run.boxes, std::vector<int>{ImportFileRefusedStringId}) << c.reason;
        EXPECT_TRUE(run.text.contains(QString::fromStdString(m_file.string()))) << run.text.toStdString();
        EXPECT_TRUE(run.text.contains(QString::fromStdString(c.reason))) << c.reason << ": " << run.text.toStdString();
    }
}

// An error of a whole row is a line without column and value.
TEST(ImportErrorLines, AnErrorOfAWholeRowNamesNoColumn)
{
    qmt_rest::test::EnsureApplication();
    EXPECT_EQ(ImportErrorLine({u"3", u"", u"", u"This row repeats the header row."}),
              QStringLiteral("Row 3: This row repeats the header row."));
    EXPECT_EQ(ImportErrorLine({u"3", u"Date", u"x", u"Not a date."}), QStringLiteral("Row 3, Date \"x\": Not a date."));
}

// A second export appended to an employees file of names and numbers
// alone: its header row is refused as such, never imported as an employee;
// the same file without its mark in UTF-16 is refused for its zero bytes,
// never imported as nameless employees.
TEST_F(ImportDamageSweepTest, AnAppendedExportAndAUtf16FileCreateNoEmployees)
{
    SweepKind employees = Kinds()[6];
    ASSERT_STREQ(employees.name, "Employees");
    employees.mapping = u"1,2,3";
    const std::string file = "Last name\tFirst name\tNumber\nBrandt\tBen\tN1\nCole\tChlo\xC3\xA9\tN2\n";
    const std::string second = "Last name\tFirst name\tNumber\nDorn\tDora\tN3\n";
    const Run appended = Import(employees, file + second);
    EXPECT_FALSE(appended.posted);
    ASSERT_EQ(appended.errors.size(), 1u);
    EXPECT_EQ(appended.errors[0].row, 3);
    EXPECT_EQ(appended.errors[0].messageId, ImportHeaderRepeatedStringId);

    const Run utf16 = Import(employees, damage::Reencoded(file, damage::Unicode::Utf16LE, false));
    EXPECT_FALSE(utf16.posted);
    EXPECT_EQ(utf16.boxes, std::vector<int>{ImportFileRefusedStringId});
}
