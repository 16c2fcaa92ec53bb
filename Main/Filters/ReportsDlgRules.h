#pragma once
// The reports dialog's rules, without a widget: which buttons and selection
// controls a report and an output kind allow, the texts of the selection,
// the export file types a report offers and the format the user's choice
// stands for, whether a report may run on the selection, and the choice the
// dialog stores for the main window's report creation.

#include <qmt_app_api_host.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace vm_filters {

enum ReportsDlgTextId : int
{
    TextCreatePrint = 8800, // the Create button's text for print (a preview), export, HTML
    TextCreateExport = 8801,
    TextCreateHtml = 8802,
    TextSaveTitle = 8820,
    TextExportFilterFirst = 8830, // 8830 to 8833: text, CSV, Excel, iCalendar ("description|pattern")
    TextHtmlFilter = 8840,
    TextAllFilesFilter = 8850,
    TextNoEmployeesInSchedule = 8870,
    TextNoEmployeeSelected = 8871,
    TextNoSavedFilters = 8872,
    TextGroupsOnlyCaption = 51600,
    TextGroupsAndEmployeesCaption = 51601,
    TextGroupLabel = 51610,
    TextGroupsLabel = 51611,
    TextNoGroup = 51615,
    TextGroupCount = 51616, // %1: the count
    TextEmployeeLabel = 51620,
    TextEmployeesLabel = 51621,
    TextNoEmployee = 51625,
    TextEmployeeCount = 51626, // %1: the count
};

// The report's identifier, read only up to the end of its field.
std::u16string ReportIdentifier(const qmt_app_api::ReportRegistration& report);

// Which selection a report works on, by its registration's flags.
enum class StaffSelection
{
    None,
    Groups,
    GroupsAndEmployees,
};
StaffSelection SelectionOf(const qmt_app_api::ReportRegistration* report);

// Whether the report offers the output kind (print, export, HTML); an
// unknown kind is allowed for any report. False without a report.
bool OffersOutput(const qmt_app_api::ReportRegistration* report, int outputKind);

// The state of the dialog's controls for the current report (null: none)
// and output kind.
struct ReportsDlgControls
{
    int createTextId = TextCreatePrint;
    bool printerSetupEnabled = false;
    bool printShown = false;
    bool createEnabled = false; // the Print button follows Create
    StaffSelection selection = StaffSelection::None;
    int selectionCaptionId = 0; // 0 with no selection controls
};
ReportsDlgControls ControlsFor(const qmt_app_api::ReportRegistration* report, int outputKind);

// A label and the text beside it.
struct SelectionText
{
    int labelId = 0;
    std::u16string text;
};
// The selected groups: none, the one group's name, or the count. `text`
// gives a string of the resource library with an integer argument.
SelectionText GroupsText(const std::vector<std::u16string>& groupNames,
                         const std::function<std::u16string(int id, int count)>& text);
// The same for employees: the one employee's display name, or the count.
SelectionText EmployeesText(const std::vector<std::u16string>& employeeNames,
                            const std::function<std::u16string(int id, int count)>& text);

// One file type of the export save dialog.
struct ExportFileType
{
    int format = 0;     // a ReportExportFormats bit, 0 for "all files"
    std::u16string text; // "description|pattern"
    // What the save dialog adds to a bare name while this type is chosen:
    // the format's extension; for "all files" the preselected type's, whose
    // format is then written.
    std::u16string extension;
};
// The file types offered for a report's export, and what the dialog starts
// with.
struct ExportFileTypes
{
    std::vector<ExportFileType> types;
    std::u16string filter;           // every type's text followed by "|", then one more "|"
    int preselected = 1;             // 1-based index into the types
    std::u16string defaultExtension; // of the preselected type; empty for "all files"
};
// The report's formats in the order text, CSV, Excel, iCalendar, then "all
// files"; the type of `storedFormat` preselected, else the first.
ExportFileTypes ExportFileTypesFor(std::int32_t exportFormats, std::int32_t storedFormat,
                                   const std::function<std::u16string(int id)>& text);
// The format the user's chosen type (1-based) stands for: "all files", or an
// index outside the list, stands for the preselected type's format.
std::int32_t ChosenExportFormat(const ExportFileTypes& types, int chosenIndex);

// The default extension of each export format.
const std::map<int, std::u16string>& ExportExtensions();

// A proposed file name as the save dialog gets it, whether a page or a
// setting proposed it: the text after its last "/" or "\", without control
// characters; a name of dots only gives none (the caller then falls back).
std::u16string SafeFileName(std::u16string_view proposal);

// The name a printed report goes by (the print job's name, and the file name
// that printing to a PDF file proposes): the page's proposed file name as
// SafeFileName makes it, without its extension; without one, the report's
// name in the tree.
std::u16string PrintDocumentName(std::u16string_view proposal, std::u16string_view treeName);

// The folder of a chosen path: the text before its last "/" or "\" (empty
// when it has none).
std::u16string FolderOfPath(std::u16string_view path);

// Why a report may not run on the selection, or that it may (the page then
// has the last word).
enum class RunRefusal
{
    None,
    NoEmployeeSelected,     // message 8871, the focus to the select button
    NoEmployeesInSchedule, // message 8870, the focus to the tree
};
RunRefusal CheckSelection(const qmt_app_api::ReportRegistration& report, std::size_t selectedEmployees,
                          std::size_t employeesInSchedule);

// Copies the plan view's group selection into the reports' selection and
// forgets the employees taken out one by one (the dialog does it on opening
// when "ReportsDlgCloneViewStaffSelection" is on).
void CloneViewStaffSelection(qmt_settings::ISettings* settings);

// Stores the choice that the main window's report creation reads: the
// report's identifier, the output kind and, for print, whether it goes to
// the printer (else to the preview).
void SaveReportChoice(qmt_settings::ISettings* settings, const qmt_app_api::ReportRegistration& report,
                      int outputKind, bool toPrinter);

// Marks the reports dialog's keys that outlive the run for saving: the
// output kind, the last export and HTML folders and the export format.
void MarkReportsDlgSettingsToSave(qmt_settings::ISettings* settings);

} // namespace vm_filters
