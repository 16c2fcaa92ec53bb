/*
 * Derives the state of the reports dialog from a report's registration (its flags, format bits and
 * callbacks) and from the output kind, and moves the result in and out of the settings. Most
 * functions are pure: they take plain values, and look up strings through a `text` callback, so
 * they need no window. ControlsFor combines SelectionOf and OffersOutput into one struct. An
 * export runs in two steps: ExportFileTypesFor builds the list for the save dialog, and the same
 * list must then go to ChosenExportFormat, which reads the user's index against it. The settings
 * functions do nothing when given null settings.
 */
#include "ReportsDlgRules.h"

#include "PageHost.h"

#include <PlanSettings.h>
#include <qmt_settings.h>

#include <iterator>

namespace vm_filters {
namespace {

using qmt_plan::settings_detail::ReadBool;
using qmt_plan::settings_detail::ReadString;

// The position in this array is also the offset from TextExportFilterFirst, so the order must
// match the string ids 8830 to 8833. Reordering it would pair a format with another format's
// description.
constexpr int kExportFormatsInOrder[] = {qmt_app_api::ReportExportText, qmt_app_api::ReportExportCsv,
                                         qmt_app_api::ReportExportXlsx, qmt_app_api::ReportExportICalendar};

// Shared by groups and employees. The singular label also serves the empty list, so zero names
// give the `oneLabel` with the "none" text, one name gives that name itself, and three names give
// the `manyLabel` with the count text for 3.
SelectionText CountedText(const std::vector<std::u16string>& names, int oneLabel, int manyLabel, int noneText,
                          int countText, const std::function<std::u16string(int id, int count)>& text)
{
    SelectionText result;
    result.labelId = names.size() <= 1 ? oneLabel : manyLabel;
    if (names.empty())
        result.text = text(noneText, 0);
    else if (names.size() == 1)
        result.text = names.front();
    else
        result.text = text(countText, static_cast<int>(names.size()));
    return result;
}

} // namespace

std::u16string ReportIdentifier(const qmt_app_api::ReportRegistration& report)
{
    return FixedText(report.Identifier, std::size(report.Identifier));
}

StaffSelection SelectionOf(const qmt_app_api::ReportRegistration* report)
{
    if (report == nullptr)
        return StaffSelection::None;
    // Tested before the group flag because employee selection includes groups: a report with both
    // flags set gets GroupsAndEmployees.
    if (report->EmployeeSelection)
        return StaffSelection::GroupsAndEmployees;
    return report->GroupSelection ? StaffSelection::Groups : StaffSelection::None;
}

bool OffersOutput(const qmt_app_api::ReportRegistration* report, int outputKind)
{
    if (report == nullptr)
        return false;
    switch (outputKind) {
    case qmt_app_api::ReportOutputPrint:
        return report->Print != nullptr;
    case qmt_app_api::ReportOutputExport:
        return report->Export != nullptr;
    case qmt_app_api::ReportOutputHtml:
        return report->CreateHtml != nullptr;
    default:
        return true;
    }
}

ReportsDlgControls ControlsFor(const qmt_app_api::ReportRegistration* report, int outputKind)
{
    ReportsDlgControls controls;
    controls.createTextId = outputKind == qmt_app_api::ReportOutputExport ? TextCreateExport
                            : outputKind == qmt_app_api::ReportOutputHtml ? TextCreateHtml
                                                                          : TextCreatePrint;
    // Depends on the output kind alone, so printer setup stays available while a folder is
    // selected in the tree.
    controls.printerSetupEnabled = outputKind == qmt_app_api::ReportOutputPrint;
    // Shown for any report in print mode, even one without a Print callback; `createEnabled` then
    // carries the refusal.
    controls.printShown = report != nullptr && outputKind == qmt_app_api::ReportOutputPrint;
    controls.createEnabled = OffersOutput(report, outputKind);
    controls.selection = SelectionOf(report);
    controls.selectionCaptionId = controls.selection == StaffSelection::GroupsAndEmployees ? TextGroupsAndEmployeesCaption
                                  : controls.selection == StaffSelection::Groups           ? TextGroupsOnlyCaption
                                                                                           : 0;
    return controls;
}

SelectionText GroupsText(const std::vector<std::u16string>& groupNames,
                         const std::function<std::u16string(int id, int count)>& text)
{
    return CountedText(groupNames, TextGroupLabel, TextGroupsLabel, TextNoGroup, TextGroupCount, text);
}

SelectionText EmployeesText(const std::vector<std::u16string>& employeeNames,
                            const std::function<std::u16string(int id, int count)>& text)
{
    return CountedText(employeeNames, TextEmployeeLabel, TextEmployeesLabel, TextNoEmployee, TextEmployeeCount,
                       text);
}

const std::map<int, std::u16string>& ExportExtensions()
{
    // Built once on the first call, so the returned reference stays valid. Format 0 ("all files")
    // has no entry, and lookups must allow for that.
    static const std::map<int, std::u16string> extensions{{qmt_app_api::ReportExportText, u"txt"},
                                                          {qmt_app_api::ReportExportCsv, u"csv"},
                                                          {qmt_app_api::ReportExportXlsx, u"xlsx"},
                                                          {qmt_app_api::ReportExportICalendar, u"ics"}};
    return extensions;
}

ExportFileTypes ExportFileTypesFor(std::int32_t exportFormats, std::int32_t storedFormat,
                                   const std::function<std::u16string(int id)>& text)
{
    ExportFileTypes result;
    for (std::size_t i = 0; i < std::size(kExportFormatsInOrder); ++i)
        if ((exportFormats & kExportFormatsInOrder[i]) != 0)
            result.types.push_back(
                {kExportFormatsInOrder[i], text(TextExportFilterFirst + static_cast<int>(i)), std::u16string()});
    // Added whatever the format bits are, so the list is never empty and `preselected - 1` is a
    // valid index. It must stay last: ChosenExportFormat recognises "all files" by its position,
    // and the extension step below writes to `back()`.
    result.types.push_back({0, text(TextAllFilesFilter), std::u16string()});
    for (const ExportFileType& type : result.types)
        result.filter += type.text + u"|";
    result.filter += u"|";
    // Without a match `preselected` keeps its default of 1. For a report offering text and Excel
    // with Excel stored, the types are text, Excel, "all files", and `preselected` becomes 2.
    for (std::size_t i = 0; i < result.types.size(); ++i)
        if (result.types[i].format == storedFormat) {
            result.preselected = static_cast<int>(i) + 1;
            break;
        }
    for (ExportFileType& type : result.types)
        if (const auto extension = ExportExtensions().find(type.format); extension != ExportExtensions().end())
            type.extension = extension->second;
    result.defaultExtension = result.types[static_cast<std::size_t>(result.preselected - 1)].extension;
    // Has to follow the loop above, which fills in the extensions. In the text and Excel example
    // "all files" receives "xlsx", in line with the format ChosenExportFormat returns for it.
    result.types.back().extension = result.defaultExtension;
    return result;
}

std::int32_t ChosenExportFormat(const ExportFileTypes& types, int chosenIndex)
{
    const std::int32_t preselected = types.types[static_cast<std::size_t>(types.preselected - 1)].format;
    // With three types, 1 and 2 select their own format, while 3 ("all files"), 0 and 4 all give
    // the preselected one. The check also keeps the index below within the vector.
    if (chosenIndex < 1 || chosenIndex >= static_cast<int>(types.types.size()))
        return preselected; // the last type is "all files"
    return types.types[static_cast<std::size_t>(chosenIndex - 1)].format;
}

std::u16string SafeFileName(std::u16string_view proposal)
{
    // Both separators count on every platform, so "Plans/Week.csv" and "Plans\Week.csv" both
    // become "Week.csv".
    const std::size_t last = proposal.find_last_of(u"/\\");
    if (last != std::u16string_view::npos)
        proposal.remove_prefix(last + 1);
    std::u16string name;
    for (char16_t c : proposal)
        if (c >= u' ' && c != u'\x7F')
            name += c;
    // Also true for an empty name, so a proposal ending in a separator gives an empty result just
    // as ".." does.
    if (name.find_first_not_of(u'.') == std::u16string::npos)
        return {};
    return name;
}

std::u16string PrintDocumentName(std::u16string_view proposal, std::u16string_view treeName)
{
    std::u16string name = SafeFileName(proposal);
    // Only the last extension goes: "Plan.May.pdf" becomes "Plan.May". A dot at position 0 is
    // kept, since cutting there would leave nothing of a name such as ".plan".
    if (const std::size_t dot = name.find_last_of(u'.'); dot != std::u16string::npos && dot > 0)
        name.erase(dot);
    // The tree name keeps its dots, because it is a title and not a file name with an extension.
    if (name.empty())
        name = SafeFileName(treeName);
    return name;
}

std::u16string FolderOfPath(std::u16string_view path)
{
    const std::size_t last = path.find_last_of(u"/\\");
    return last == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, last));
}

RunRefusal CheckSelection(const qmt_app_api::ReportRegistration& report, std::size_t selectedEmployees,
                          std::size_t employeesInSchedule)
{
    // Reports that select only groups pass here whatever the selection is; the employee counts
    // matter only when the report selects employees and can't run without them.
    if (!report.EmployeeSelection || report.RunsWithoutEmployees || selectedEmployees > 0)
        return RunRefusal::None;
    return employeesInSchedule > 0 ? RunRefusal::NoEmployeeSelected : RunRefusal::NoEmployeesInSchedule;
}

void CloneViewStaffSelection(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    // Keeps an absent key apart from an empty one: with no names stored for the view, the reports'
    // key is removed, so names from an earlier selection can't remain beside the newly copied IDs.
    if (settings->Exists("ViewSelectedGroupsByName", true))
        settings->SetString("ReportsSelectedGroupsByName", ReadString(settings, "ViewSelectedGroupsByName", u"").c_str());
    else
        settings->Remove("ReportsSelectedGroupsByName");
    settings->SetString("ReportsSelectedGroupsByID", ReadString(settings, "ViewSelectedGroupsByID", u"").c_str());
    // The union flag as the views read it: unset, they combine the groups,
    // and an empty text would read as "no" in the reports.
    settings->SetBool("ReportsSelectedGroupsUnion", ReadBool(settings, "ViewSelectedGroupsUnion", true));
    // Exclusions belonged to the previous group selection and would otherwise still be stored
    // beside the copied one.
    settings->Remove("ReportsNotSelectedEmployeesByID");
}

void SaveReportChoice(qmt_settings::ISettings* settings, const qmt_app_api::ReportRegistration& report,
                      int outputKind, bool toPrinter)
{
    if (settings == nullptr)
        return;
    settings->SetString("ReportName", ReportIdentifier(report).c_str());
    settings->SetInt("ReportsOutput", outputKind);
    // For export and HTML the stored printer flag is left as it was.
    if (outputKind == qmt_app_api::ReportOutputPrint)
        settings->SetBool("ReportsPrintOutputToPrinter", toPrinter);
}

void MarkReportsDlgSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    // "ReportName" and "ReportsPrintOutputToPrinter", which SaveReportChoice also writes, are not
    // marked here.
    for (const char* key :
         {"ReportsOutput", "ReportsDlgLastExportDirectory", "ReportsDlgLastHtmlDirectory", "ReportsExportFormat"})
        settings->MarkKeyToSave(key);
}

} // namespace vm_filters
