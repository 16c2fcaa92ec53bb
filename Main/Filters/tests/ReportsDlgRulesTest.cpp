// The reports dialog's rules without a widget: controls by report and output
// kind, the selection texts, the export file types and the format a choice
// stands for, the selection check, the copied view selection and the stored
// choice.

#include "ReportsDlgRules.h"

#include <QString>
#include <Settings.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <vector>

using namespace vm_filters;
using qmt_app_api::ReportRegistration;

namespace {

// Checks the dialog's decisions as plain functions: a test builds a registration or a settings
// store, hands it to one rule and compares the result, so no dialog has to run. Most tests are
// tables of cases walked by one loop, with the case named in the failure message. The stubs here
// only give a registration pointers that are not null, which is how it says what output it offers.
// The text functions stand in for the string resources and spell out the id they are asked for, so
// an expected text shows which string a rule chose, whatever the language.
int Output()
{
    return 0;
}
int Print(qmt_print_lib::IReport*, qmt_draw::IDeviceContext*, qmt_draw::IDeviceContext*)
{
    return 0;
}

// The braces zero the whole registration first, so a field not set here stays null, false or 0.
// Tests that need the selection flags set them on the returned copy.
ReportRegistration Report(const char16_t* id, bool print, bool exportOutput, bool html, std::int32_t formats = 0)
{
    ReportRegistration report{};
    qmt_app_api::CopyToField(report.Identifier, id);
    report.Print = print ? &Print : nullptr;
    report.Export = exportOutput ? &Output : nullptr;
    report.CreateHtml = html ? &Output : nullptr;
    report.ExportFormats = formats;
    return report;
}

// Wraps the id in brackets: 8830 gives "<8830>". A filter such as "<8830>|<8831>|<8850>||" then
// shows both which strings were used and in what order.
std::u16string Text(int id)
{
    return u"<" + std::u16string(QString::number(id).toStdU16String()) + u">";
}

// Puts the count behind the bracketed id, so id 51616 with 2 names reads "<51616>2" and a wrong id
// or a wrong count can be told apart.
std::u16string TextWithCount(int id, int count)
{
    return Text(id) + std::u16string(QString::number(count).toStdU16String());
}

} // namespace

TEST(ReportsDlgRules, ControlsFollowTheReportAndTheOutputKind)
{
    // Each report offers exactly one output, so a rule that looks at the wrong pointer gives a
    // wrong answer in at least one case.
    const ReportRegistration printOnly = Report(u"P", true, false, false);
    const ReportRegistration exportOnly = Report(u"E", false, true, false);
    const ReportRegistration htmlOnly = Report(u"H", false, false, true);
    struct Case
    {
        // Null stands for no report selected.
        const ReportRegistration* report;
        int kind;
        int createText;
        bool setup, printShown, createEnabled;
    };
    // The three flags depend on different things. Printer setup follows the kind alone: it is on
    // for kind 0 even with no report. The Print button needs kind 0 and a report, whether or not
    // that report can print. Create needs the output that matches the kind, so the export report
    // has it on for kind 1 and off for kinds 0 and 2.
    const Case cases[] = {
        {&printOnly, 0, TextCreatePrint, true, true, true},
        {&printOnly, 1, TextCreateExport, false, false, false},
        {&printOnly, 2, TextCreateHtml, false, false, false},
        {&exportOnly, 0, TextCreatePrint, true, true, false}, // shown, but the report cannot print
        {&exportOnly, 1, TextCreateExport, false, false, true},
        {&exportOnly, 2, TextCreateHtml, false, false, false},
        {&htmlOnly, 2, TextCreateHtml, false, false, true},
        {&htmlOnly, 1, TextCreateExport, false, false, false},
        {&exportOnly, 5, TextCreatePrint, false, false, true}, // an unknown kind: any report
        {nullptr, 0, TextCreatePrint, true, false, false},
        {nullptr, 5, TextCreatePrint, false, false, false},
    };
    for (const Case& c : cases) {
        const ReportsDlgControls controls = ControlsFor(c.report, c.kind);
        // The subtraction gives the index because c is a reference into the array; with a copy in
        // the loop it would be meaningless.
        const std::string what = "case " + std::to_string(&c - cases);
        EXPECT_EQ(controls.createTextId, c.createText) << what;
        EXPECT_EQ(controls.printerSetupEnabled, c.setup) << what;
        EXPECT_EQ(controls.printShown, c.printShown) << what;
        EXPECT_EQ(controls.createEnabled, c.createEnabled) << what;
    }
}

TEST(ReportsDlgRules, SelectionControlsByTheReportsFlags)
{
    struct Case
    {
        bool groups, employees;
        StaffSelection selection;
        int caption;
    };
    // The employee flag decides over the group flag: with employees on, groups are offered as
    // well, whether or not the report asks for them. With neither flag there is no selection, and
    // the caption id is 0.
    for (const Case& c : {Case{false, false, StaffSelection::None, 0},
                          Case{true, false, StaffSelection::Groups, TextGroupsOnlyCaption},
                          Case{false, true, StaffSelection::GroupsAndEmployees, TextGroupsAndEmployeesCaption},
                          Case{true, true, StaffSelection::GroupsAndEmployees, TextGroupsAndEmployeesCaption}}) {
        ReportRegistration report = Report(u"R", true, false, false);
        report.GroupSelection = c.groups;
        report.EmployeeSelection = c.employees;
        const ReportsDlgControls controls = ControlsFor(&report, 0);
        EXPECT_EQ(controls.selection, c.selection) << c.groups << c.employees;
        EXPECT_EQ(controls.selectionCaptionId, c.caption) << c.groups << c.employees;
    }
}

TEST(ReportsDlgRules, SelectionTextsNameOneAndCountMore)
{
    struct Case
    {
        std::vector<std::u16string> names;
        int groupLabel, employeeLabel;
        std::u16string groupText, employeeText;
    };
    // No names keep the singular label but show a count, "<51615>0". One name is shown as it is,
    // without a count. From two on the label turns plural and the text counts, "<51616>2" for
    // groups and "<51626>2" for employees.
    const Case cases[] = {
        {{}, TextGroupLabel, TextEmployeeLabel, u"<51615>0", u"<51625>0"},
        {{u"Ward A"}, TextGroupLabel, TextEmployeeLabel, u"Ward A", u"Ward A"},
        {{u"Ward A", u"Ward B"}, TextGroupsLabel, TextEmployeesLabel, u"<51616>2", u"<51626>2"},
    };
    for (const Case& c : cases) {
        const SelectionText groups = GroupsText(c.names, TextWithCount);
        const SelectionText employees = EmployeesText(c.names, TextWithCount);
        EXPECT_EQ(groups.labelId, c.groupLabel) << c.names.size();
        EXPECT_EQ(groups.text, c.groupText) << c.names.size();
        EXPECT_EQ(employees.labelId, c.employeeLabel) << c.names.size();
        EXPECT_EQ(employees.text, c.employeeText) << c.names.size();
    }
}

TEST(ReportsDlgRules, ExportFileTypesAndTheChosenFormat)
{
    struct Case
    {
        const char* what;
        std::int32_t formats;
        std::int32_t stored;
        std::u16string filter;
        // Counts from 1, as does chosenIndex below, so 0 lies outside the list.
        int preselected;
        std::u16string extension;
        std::vector<std::u16string> suffixes; // what each type adds to a bare name
        int chosenIndex;
        std::int32_t chosenFormat;
    };
    // The formats are bits: 1 text, 2 CSV, 4 Excel, 8 iCalendar, and "all files" is added as the
    // last type. In the third case 4 and 8 are offered and 8 is stored, so the second type is
    // preselected and "ics" is the default extension; choosing index 1 then gives format 4. In the
    // second case 8 is not offered, so the first type is preselected, and index 3, all files,
    // gives its format 1.
    const Case cases[] = {
        {"no format: only all files, no extension", 0, 4, u"<8850>||", 1, u"", {u""}, 1, 0},
        {"stored format not offered: the first type", qmt_app_api::ReportExportText | qmt_app_api::ReportExportCsv,
         8, u"<8830>|<8831>|<8850>||", 1, u"txt", {u"txt", u"csv", u"txt"}, 3, 1},
        {"stored format offered", qmt_app_api::ReportExportXlsx | qmt_app_api::ReportExportICalendar, 8,
         u"<8832>|<8833>|<8850>||", 2, u"ics", {u"xlsx", u"ics", u"ics"}, 1, 4},
        {"all files stands for the preselected", 15, 2, u"<8830>|<8831>|<8832>|<8833>|<8850>||", 2, u"csv",
         {u"txt", u"csv", u"xlsx", u"ics", u"csv"}, 5, 2},
        {"an index outside the list, too", 15, 2, u"<8830>|<8831>|<8832>|<8833>|<8850>||", 2, u"csv",
         {u"txt", u"csv", u"xlsx", u"ics", u"csv"}, 0, 2},
    };
    for (const Case& c : cases) {
        const ExportFileTypes types = ExportFileTypesFor(c.formats, c.stored, Text);
        EXPECT_EQ(types.filter, c.filter) << c.what;
        EXPECT_EQ(types.preselected, c.preselected) << c.what;
        EXPECT_EQ(types.defaultExtension, c.extension) << c.what;
        // Collected into one list so that a missing, extra or misplaced type fails in a single
        // comparison. The last entry belongs to "all files" and equals the default extension.
        std::vector<std::u16string> suffixes;
        for (const ExportFileType& type : types.types)
            suffixes.push_back(type.extension);
        EXPECT_EQ(suffixes, c.suffixes) << c.what;
        EXPECT_EQ(ChosenExportFormat(types, c.chosenIndex), c.chosenFormat) << c.what;
    }
}

TEST(ReportsDlgRules, FolderOfAChosenPath)
{
    // The folder is what stands before the last slash or backslash, without that separator. A bare
    // name has no folder, and a file directly under "/" gives an empty text too, so a caller
    // cannot tell the two apart.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"/home/ann/out/plan.xlsx", u"/home/ann/out"},
        {u"C:\\Reports\\plan.xlsx", u"C:\\Reports"},
        {u"plan.xlsx", u""},
        {u"/plan.xlsx", u""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(FolderOfPath(path), folder) << QString::fromStdU16String(path).toStdString();
}

// A name from a page or a setting never steers the save dialog into
// another folder.
TEST(ReportsDlgRules, ProposedFileNamesAreNamesOnly)
{
    // Both kinds of slash cut the name, whatever the platform. "out/" leaves nothing behind its
    // slash, ".." is dropped although it holds no slash, and control characters are taken out, so
    // "a\tb\nc.txt" becomes "abc.txt". An empty result means there is no usable proposal.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Plan 2024.xlsx", u"Plan 2024.xlsx"},
        {u"../../etc/passwd", u"passwd"},
        {u"C:\\Windows\\win.ini", u"win.ini"},
        {u"out/", u""},
        {u"..", u""},
        {u"a\tb\nc.txt", u"abc.txt"},
        {u"", u""},
    };
    for (const auto& [proposal, expected] : cases)
        EXPECT_EQ(SafeFileName(proposal), expected) << QString::fromStdU16String(proposal).toStdString();
}

// A printed report goes by its own name (the PDF file printing proposes),
// never by a folder the proposal names.
TEST(ReportsDlgRules, PrintedReportsGoByTheirName)
{
    struct Case
    {
        std::u16string proposal, treeName, expected;
    };
    // The proposal loses its folders, then its extension: "../../elsewhere/plan.txt" becomes
    // "plan.txt" and then "plan". The name in the tree steps in when nothing is left, as for "..".
    // A leading dot does not start an extension, so ".profile" stays whole.
    const Case cases[] = {
        {u"Staff list.txt", u"Staff", u"Staff list"},
        {u"Plan 2024", u"Plan", u"Plan 2024"},
        {u"../../elsewhere/plan.txt", u"Plan", u"plan"},
        {u"", u"Absences by month", u"Absences by month"},
        {u"..", u"Absences", u"Absences"},
        {u".profile", u"Absences", u".profile"},
        {u"", u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintDocumentName(c.proposal, c.treeName), c.expected)
            << QString::fromStdU16String(c.proposal).toStdString();
}

TEST(ReportsDlgRules, ReportsThatNeedEmployees)
{
    struct Case
    {
        bool employeeSelection, runsWithout;
        std::size_t selected, inSchedule;
        RunRefusal expected;
    };
    // Only a report that selects employees and cannot run without them is ever refused. With
    // nobody selected the reason depends on the schedule: 0 employees there gives
    // NoEmployeesInSchedule, while a single one is enough to turn it into NoEmployeeSelected.
    const Case cases[] = {
        {true, false, 0, 5, RunRefusal::NoEmployeeSelected},
        {true, false, 0, 0, RunRefusal::NoEmployeesInSchedule},
        {true, false, 0, 1, RunRefusal::NoEmployeeSelected},
        {true, false, 1, 5, RunRefusal::None},
        {true, true, 0, 5, RunRefusal::None},
        {false, false, 0, 0, RunRefusal::None},
    };
    for (const Case& c : cases) {
        ReportRegistration report = Report(u"R", true, false, false);
        report.EmployeeSelection = c.employeeSelection;
        report.RunsWithoutEmployees = c.runsWithout;
        EXPECT_EQ(CheckSelection(report, c.selected, c.inSchedule), c.expected) << "case " << (&c - cases);
    }
}

TEST(ReportsDlgRules, TheViewSelectionIsCopied)
{
    CSettings settings;
    // The character U+E000 separates the names. The escape ends at the W because that is no hex
    // digit; a second name starting with a digit or a letter from A to F would be read as part of
    // the escape.
    settings.SetString("ViewSelectedGroupsByName", u"Ward A\xE000Ward B");
    settings.SetString("ViewSelectedGroupsByID", u"2,3");
    // Left over from an earlier selection. The copy has to remove it, or the employee would stay
    // excluded from the newly copied groups.
    settings.SetString("ReportsNotSelectedEmployeesByID", u"12");
    CloneViewStaffSelection(&settings);
    // The fallback "-" differs from both an empty text and the expected one, so a key that was not
    // written shows up as such.
    EXPECT_EQ(std::u16string(settings.GetSetting("ReportsSelectedGroupsByName", true)->GetString(u"-")),
              u"Ward A\xE000Ward B");
    EXPECT_EQ(std::u16string(settings.GetSetting("ReportsSelectedGroupsByID", true)->GetString(u"-")), u"2,3");
    EXPECT_FALSE(settings.Exists("ReportsNotSelectedEmployeesByID", true));

    // The second copy runs over the result of the first. A copy that merely wrote the keys it
    // finds would leave the old names in the reports' key.
    settings.Remove("ViewSelectedGroupsByName");
    CloneViewStaffSelection(&settings);
    EXPECT_FALSE(settings.Exists("ReportsSelectedGroupsByName", true))
        << "without a view selection by name the ids decide";
}

// The reports combine the copied groups as the views do: the views read an
// unset union flag as "combine" (their default), so must the reports.
TEST(ReportsDlgRules, TheCopiedGroupsCombineAsInTheViews)
{
    struct Case
    {
        const char* what;
        const char16_t* viewUnion; // null: not set
        const char16_t* reportsUnionBefore;
        bool combined;
    };
    // Where the reports' flag is set beforehand it is mostly the opposite of the expected result,
    // so a copy that leaves it alone fails. With "0" there and nothing in the views, the result
    // must still be true.
    const Case cases[] = {
        {"not set in the views", nullptr, u"0", true},
        {"not set in either", nullptr, nullptr, true},
        {"set in the views", u"1", u"0", true},
        {"cleared in the views", u"0", u"1", false},
        {"cleared in the views as a word", u"false", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSettings settings;
        if (c.viewUnion != nullptr)
            settings.SetString("ViewSelectedGroupsUnion", c.viewUnion);
        if (c.reportsUnionBefore != nullptr)
            settings.SetString("ReportsSelectedGroupsUnion", c.reportsUnionBefore);
        CloneViewStaffSelection(&settings);
        // As the reports' selection reads it.
        EXPECT_EQ(settings.GetSetting("ReportsSelectedGroupsUnion", true)->GetBool(true), c.combined);
        // The source has to read the same afterwards: the copy may not write to the views' own
        // flag.
        EXPECT_EQ(settings.GetSetting("ViewSelectedGroupsUnion", true)->GetBool(true), c.combined);
    }
}

// The dialog's keys that go to the configuration file, and only those.
TEST(ReportsDlgRules, TheKeysMarkedForTheConfigurationFile)
{
    CSettings settings;
    // Empties the set first, so the comparison covers just what the marking adds.
    settings.ClearKeysToSave();
    MarkReportsDlgSettingsToSave(&settings);
    EXPECT_EQ(settings.GetKeysToSave(),
              (std::set<std::string>{"ReportsOutput", "ReportsDlgLastExportDirectory",
                                     "ReportsDlgLastHtmlDirectory", "ReportsExportFormat"}));
}

TEST(ReportsDlgRules, TheStoredChoice)
{
    const ReportRegistration report = Report(u"VM6ReportTestLines", true, true, false);
    struct Case
    {
        int kind;
        bool toPrinter;
        const char16_t* printerSetting; // null: not written
    };
    // The printer flag belongs to kind 0. With kind 1 the key stays absent even though toPrinter
    // is true, so an earlier print choice is not overwritten by an export.
    for (const Case& c : {Case{0, true, u"1"}, Case{0, false, u"0"}, Case{1, true, nullptr}}) {
        CSettings settings;
        SaveReportChoice(&settings, report, c.kind, c.toPrinter);
        EXPECT_EQ(std::u16string(settings.GetSetting("ReportName", true)->GetString(u"")), u"VM6ReportTestLines");
        EXPECT_EQ(settings.GetSetting("ReportsOutput", true)->GetInt(-1), c.kind);
        EXPECT_EQ(settings.Exists("ReportsPrintOutputToPrinter", true), c.printerSetting != nullptr) << c.kind;
        if (c.printerSetting != nullptr) {
            // The fallback is the opposite of the expected value, so a flag that cannot be read
            // fails the check.
            EXPECT_EQ(settings.GetSetting("ReportsPrintOutputToPrinter", true)->GetBool(!c.toPrinter), c.toPrinter);
        }
    }

    ReportRegistration unterminated{};
    // Leaves no terminating zero anywhere in the field, so the length must come from the field's
    // size.
    std::fill(std::begin(unterminated.Identifier), std::end(unterminated.Identifier), u'x');
    EXPECT_EQ(ReportIdentifier(unterminated).size(), std::size(unterminated.Identifier))
        << "an identifier that fills its field is read to the field's end, no further";
}
