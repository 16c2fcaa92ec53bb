/*
 * Connects the host's own dialogs and settings pages to the process-wide callback lists.
 * RegisterHostSettingsCallbacks fills both lists at once: the save-settings list gets one marker
 * per dialog, and the start-up list gets one callback per settings page. The start-up callbacks
 * run later, from CMainApp::InitInstance; each one fills its page's record, hands it to the
 * application's registries and then appends a marker for that page's keys, so page markers follow
 * the dialog markers. The two static tables drive all of this through template indexes, so the
 * position of an entry in its table is its identity, and the counts used to generate the indexes
 * have to match the table sizes.
 */
#include "HostSettingsCallbacks.h"

#include "MainApp.h"

#include <HostSettingsPages.h>
#include <algorithm>
#include <initializer_list>
#include <qmt_app_api_host.h>
#include <qmt_settings.h>
#include <utility>
#include <vector>

namespace {

using KeyList = std::vector<const char*>;

// The keys that the host's dialogs and windows own, one list per dialog or
// window, in the order in which their callbacks are registered. The find
// dialog's list depends on a setting and has a callback of its own, and the
// stored login's keys are written and marked by the REST client.
const std::vector<KeyList>& DialogKeyLists()
{
    // There are fifty lists, numbered 0 to 49, which matches the 50 in
    // RegisterHostSettingsCallbacks. A list appended here without raising that number gets no
    // callback, so its keys are not marked; a number above the table size would index past the
    // end, since operator[] does not check. The lists hold bare pointers, so entries must be
    // string literals or other text that lives as long as the process.
    static const std::vector<KeyList> lists{
        {"AnnualLeaveStatementDlgSameEntitlementsNextYear"},
        {"ScheduleChangeLogDlgLastSize", "ScheduleChangeLogDlgSaveLastPath"},
        {"GroupEmployeeSelectionDlgLastSize"},
        {"ImportLastDirectory"},
        {"LastLoginEmail", "LoginDlgRememberMe"},
        {"SchedulesDlgLastSize", "SchedulesDlgSortIndex", "SchedulesDlgSortSortUp", "SchedulesDlgColumnOwner",
         "SchedulesDlgColumnScheduleID", "SchedulesDlgColumnState", "SchedulesDlgColumnLastOpenedAt",
         "SchedulesDlgColumnDescription", "SchedulesDlgHideNotActiveSchedules"},
        {"ReportsOutput", "ReportsDlgLastExportDirectory", "ReportsDlgLastHtmlDirectory",
         "ReportsExportFormat"},
        {"SavedFilterSelectionDlgLastSize"},
        {"ShiftCycleAssignmentDlgLastSize"},
        {"CollaboratorsDlgLastSize", "CollaboratorsDlgSortIndex", "CollaboratorsDlgSortSortUp",
         "CollaboratorsDlgColumnName", "CollaboratorsDlgColumnRole", "CollaboratorsDlgColumnStatus",
         "CollaboratorsDlgColumnNote", "CollaboratorsDlgColumnCollaboratorID"},
        {"LastBackupDirectory"},
        {"GroupSelectionDlgLastSize", "ViewEnableMultipleGroupSelection", "ViewSelectedGroupsUnion",
         "ReportsEnableMultipleGroupSelection", "ReportsSelectedGroupsUnion"},
        {"ItemSelectionDlgShiftTypesLastSize", "ItemSelectionDlgWorkplacesTypesLastSize",
         "ItemSelectionDlgLeaveTypesLastSize"},
        {"EmployeeAccessAddDlgLastSize"},
        {"ExtendedInfoDlgLastSize", "ExtendedInfoDlgSaveLastPath"},
        {"FilterDlgLastSize"},
        {"GroupAccessAddDlgLastSize"},
        {"HolidaysDlgLastSize"},
        {"IndividualWorkingTimeDlgLastSize"},
        {"LeaveTypesDlgLastSize", "LeaveTypesDlgShowHidden"},
        {"MembershipDlgLastSize"},
        {"MembershipsDlgLastSize"},
        {"MoveGroupDlgLastSize"},
        {"RestoreBackupDlgLastSize", "RestoreBackupDlgSkipData", "RestoreBackupDlgMinDate"},
        {"SavedFiltersDlgLastSize"},
        {"SettingDlgLastSize"},
        {"ShiftCycleAssignmentsDlgLastSize"},
        {"ShiftCycleDlgLastSize"},
        {"ShiftCyclesDlgLastSize", "ShiftCyclesDlgShowHidden"},
        {"ShiftRequirementGridDlgLastSize", "ShiftRequirementGridDlgShowMaxRequirement"},
        {"ShiftTypeDlgLastSize"},
        {"ShiftTypesDlgLastSize", "ShiftTypesDlgShowHidden"},
        {"SortEmployeesDlgLastSize"},
        {"SortGroupsDlgLastSize"},
        {"SortLeaveTypesDlgLastSize"},
        {"SortShiftCyclesDlgLastSize"},
        {"SortShiftTypesDlgLastSize"},
        {"SortStaffUtilizationListItemsDlgLastSize"},
        {"SortSurchargeTypesDlgLastSize"},
        {"SortWorkingTimeModelsDlgLastSize"},
        {"SortWorkplacesDlgLastSize"},
        {"StaffAdministrationDlgLastSize"},
        {"StaffUtilizationListDlgLastSize"},
        {"StaffUtilizationListItemDlgLastSize"},
        {"SurchargeTypesDlgLastSize", "SurchargeTypesDlgShowHidden"},
        {"UserRightsDlgLastSize", "UserRightsDlgSortIndex", "UserRightsDlgSortSortUp",
         "UserRightsDlgColumnName", "UserRightsDlgColumnRights", "UserRightsDlgColumnDescription",
         "UserRightsDlgColumnCollaboratorID"},
        {"UserRestrictedRightsEmployeesChildDlgSortIndex", "UserRestrictedRightsEmployeesChildDlgSortSortUp"},
        {"WorkingTimeModelsDlgLastSize", "WorkingTimeModelsDlgShowHidden"},
        {"WorkingTimeModelDlgVariableHoursDecimalFormat"},
        {"WorkplacesDlgLastSize", "WorkplacesDlgShowHidden"}};
    return lists;
}

// A save callback receives nothing but the settings object, so the list it serves is fixed at
// compile time: each index yields a separate function. MarkDialogKeys<4>, for example, marks
// LastLoginEmail and LoginDlgRememberMe.
template <int Index> void MarkDialogKeys(qmt_settings::ISettings* settings)
{
    // Without a settings object there is nothing to mark the keys on, so the callback does
    // nothing.
    if (settings == nullptr)
        return;
    // The table is looked up when the callback runs, not when it is registered. Reordering the
    // lists therefore changes both what an index marks and the order in which the keys are marked.
    for (const char* key : DialogKeyLists()[Index])
        settings->MarkKeyToSave(key);
}

// Stands apart from the table because one of its keys is conditional, which a fixed key list
// cannot express.
void MarkFindDialogKeys(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    // Marked whether or not the history is kept. FindDlgSaveHistory is only read here to make the
    // decision; this function does not mark it.
    settings->MarkKeyToSave("FindDlgCompareBeginning");
    // The search history is personal: written only when asked for.
    if (settings->GetSetting("FindDlgSaveHistory", true)->GetBool(false))
        settings->MarkKeyToSave("FindDlgHistory");
}

// One settings page of the host: its record (kept by address by the
// registry), the registry it belongs to and the keys that it owns.
struct HostPage
{
    // Serves twice in StartPage: it is copied into the page's record and it is the key for finding
    // the page's factory. A changed spelling affects both.
    const char16_t* name;
    bool viewSettings; // else report settings
    KeyList keys;
};

// The table's order is the start-up order, and an entry's position also selects its slot in
// g_pageRecords. Six report pages (0 to 5) come first, then seven view pages (6 to 12), in line
// with the two counts in the header.
const std::vector<HostPage>& HostPages()
{
    // A new page needs the matching header count raised too. With fourteen entries and counts that
    // still add up to 13, the last page would get neither a start-up callback nor a record.
    static const std::vector<HostPage> pages{
        {u"ReportsSettingsExportGeneral",
         false,
         {"ReportsExportCsvCodepage", "ReportsExportCsvDelimiter", "ReportsExportReopenReportsDialog"}},
        {u"ReportsSettingsGeneralReportsDlgDlg", false, {"ReportsDlgCloneViewStaffSelection"}},
        {u"ReportsSettingsHtmlGeneral",
         false,
         {"ReportsHtmlMetaCssLink", "ReportsHtmlFooter", "ReportsHtmlPlanShowSelectedGroupsInCaption",
          "ReportsHtmlPlanShowActiveFilterInCaption", "ReportsHtmlReopenReportsDialog"}},
        {u"ReportsSettingsPrintGeneral",
         false,
         {"ReportsPrintFontName", "ReportsPrintFontSize", "ReportsPrintExtraTextBorder",
          "ReportsPrintReopenReportsDialogAfterPrintPreview"}},
        {u"ReportsSettingsPrintPageSetup",
         false,
         {"ReportsPrintMinimalMargins",
          "ReportsPrintMarginMetricSystem",
          "ReportsPrintMarginLeft",
          "ReportsPrintMarginRight",
          "ReportsPrintMarginTop",
          "ReportsPrintMarginBottom",
          "ReportsPrintShowHeader",
          "ReportsPrintHeaderFontSize",
          "ReportsPrintBoldHeader",
          "ReportsPrintHeaderInfoLeft",
          "ReportsPrintHeaderInfoCenter",
          "ReportsPrintHeaderInfoRight",
          "ReportsPrintHeaderInfoLeftUserDefinedText",
          "ReportsPrintHeaderInfoCenterUserDefinedText",
          "ReportsPrintHeaderInfoRightUserDefinedText",
          "ReportsPrintShowFooter",
          "ReportsPrintFooterFontSize",
          "ReportsPrintBoldFooter",
          "ReportsPrintFooterInfoLeft",
          "ReportsPrintFooterInfoCenter",
          "ReportsPrintFooterInfoRight",
          "ReportsPrintFooterInfoLeftUserDefinedText",
          "ReportsPrintFooterInfoCenterUserDefinedText",
          "ReportsPrintFooterInfoRightUserDefinedText"}},
        {u"ReportsSettingsPrintSchedules",
         false,
         {"ReportsPrintPlanShowSelectedGroupsInCaption", "ReportsPrintPlanShowActiveFilterInCaption",
          "ReportSchedulePrinterLegendShowAllItems", "ReportSchedulePrinterLegendRowCount",
          "ReportSchedulePrinterLegendColumnCount", "ReportCalendarPrinterLegendShowAllItems",
          "ReportCalendarPrinterLegendRowCount", "ReportCalendarPrinterLegendColumnCount"}},
        {u"ViewSettingsCells",
         true,
         {"ShiftItemFormat", "AbsenceFormat", "ShowNoteIndicator", "ShowBirthdayIndicator"}},
        {u"ViewSettingsColors",
         true,
         {"MondayBackgroundColor", "TuesdayBackgroundColor", "WednesdayBackgroundColor",
          "ThursdayBackgroundColor", "FridayBackgroundColor", "SaturdayBackgroundColor",
          "SundayBackgroundColor", "HolidayBackgroundColor", "UnderstaffedBackgroundColor",
          "LeaveBanBackgroundColor", "OverstaffedBackgroundColor", "HighlightedItemTextColor",
          "HighlightedItemHeaderBackgroundColor", "HighlightedItemBorderColor",
          "HighlightedItemCellBackgroundColor", "FormatTodayCell", "TodayCellBackgroundColor",
          "TargetPlanCellBackgroundColor"}},
        {u"ViewSettingsDataInput",
         true,
         {"ViewDataInputExistingItemHandling", "ViewDataInputConfirmLeaveEntitlementExceeding",
          "ViewDataInputConfirmDeleteItem"}},
        {u"ViewSettingsFonts", true, {"ScreenFontName", "ScreenFontSize"}},
        {u"ViewSettingsGroups",
         true,
         {"ViewGroupEmployees", "ViewGroupCellEnableDataInput", "DialogEnableMultipleGroupSelection",
          "DialogExpandGroupTree"}},
        {u"ViewSettingsMisc",
         true,
         {"AnonymizedAbsenceName", "AnonymizedAbsenceShortName", "AnonymizedAbsenceTextColor",
          "AnonymizedAbsenceBarColor", "AnonymizedAbsenceBackgroundColor", "AnonymizedAbsenceBoldText"}},
        {u"ViewSettingsEmployees",
         true,
         {"HideRetiredEmployees", "LeaveEntitlementDlgEnableUnitSelection", "DisplayAbsenceValuesInDays",
          "DisplayAbsenceValuesInHoursWithSuffix"}},
    };
    return pages;
}

// One slot per page, 6 + 7 = 13. The registries are given the address of a slot, so the records
// need static storage; a record local to StartPage would be gone as soon as the callback returned.
qmt_app_api::SettingSetRegistration g_pageRecords[HostReportSettingsPageCount + HostViewSettingsPageCount];

// A set name without a page of the host makes no page.
qmt_app_api::WindowHandle CreateNoPage(qmt_app_api::WindowHandle, int, int, char16_t*)
{
    return nullptr;
}

// Forwards to the application, which passes the call to its REST client. Nothing is saved when no
// application object exists, or when the client does not exist, as before it is created in
// InitInstance or after ExitInstance has deleted it.
void SaveLoginSettings(qmt_settings::ISettings* settings)
{
    if (CMainApp* app = CMainApp::Get())
        app->SaveLoginSettings(settings);
}

// The page counterpart of MarkDialogKeys. Its address also serves as the page's identity when
// StartPage checks whether the marker is already in the list.
template <int Index> void MarkPageKeys(qmt_settings::ISettings* settings)
{
    // As with the dialogs, a null settings object makes the callback do nothing.
    if (settings == nullptr)
        return;
    for (const char* key : HostPages()[Index].keys)
        settings->MarkKeyToSave(key);
}

// A page's start-up callback: names and registers its record, then appends
// its save-settings callback.
template <int Index> void StartPage()
{
    const HostPage& page = HostPages()[Index];
    // Refers to the lasting slot, not a copy, because its address is handed out below. A second
    // start-up in the same process fills the same slot again.
    qmt_app_api::SettingSetRegistration& record = g_pageRecords[Index];
    qmt_app_api::CopyToField(record.name, page.name);
    const qmt_app_api::CreatePageFunction factory = vm_filters::HostPageFactory(page.name);
    // The create field ends up non-null either way: a name without a factory gets a function that
    // returns a null window handle, so the record can be registered like the others.
    record.create = factory != nullptr ? factory : &CreateNoPage;
    // Without an application object the record is still filled in and the marker still appended;
    // only the registration is left out.
    if (CMainApp* app = CMainApp::Get()) {
        // Each page sets the same store again, so no page depends on another having run first. The
        // application's destructor resets it to null.
        vm_filters::SetHostPagesSettings(&app->GetSettingsStore());
        CRegistries& registries = app->GetRegistries();
        // The flag chooses the registry, not the page's position. A page put in the wrong half of
        // the table would still reach the right registry, but out of the documented order.
        if (page.viewSettings)
            registries.RegisterViewSettingSet(&record);
        else
            registries.RegisterReportsSettingSet(&record);
    }
    // Start-up runs once per application object; the page's keys are marked
    // once however often it runs.
    auto& callbacks = GetSaveSettingsCallbacks();
    // The callback list is static and outlives the application object, whereas ExitInstance clears
    // the registries. A second application object must therefore register its pages again but must
    // not append their markers again.
    if (std::find(callbacks.begin(), callbacks.end(), &MarkPageKeys<Index>) == callbacks.end())
        callbacks.push_back(&MarkPageKeys<Index>);
}

// Expands the index sequence into one marker per key list, then places the two special callbacks
// among them. The 50 lists become 52 callbacks.
template <int... Index> void AppendDialogCallbacks(std::integer_sequence<int, Index...>)
{
    // The find dialog stands third in the list, the stored login thirteenth.
    std::vector<SaveSettingsCallback> callbacks{&MarkDialogKeys<Index>...};
    // Goes in before index 2, so lists 0 and 1 keep their places and list 2 onwards moves up by
    // one.
    callbacks.insert(callbacks.begin() + 2, &MarkFindDialogKeys);
    // Counted after the find dialog is in place: lists 2 to 10 now sit at 3 to 11, so the login
    // takes index 12 and list 11 moves to 13. With the two inserts swapped, the login would end up
    // at index 13, the fourteenth place.
    callbacks.insert(callbacks.begin() + 12, &SaveLoginSettings);
    auto& registry = GetSaveSettingsCallbacks();
    // Added at the end in one block, so callbacks already in the list keep their places ahead of
    // these.
    registry.insert(registry.end(), callbacks.begin(), callbacks.end());
}

// Only queues the pages. Their records are filled when InitInstance runs the list, by which time
// the application object and its settings store exist.
template <int... Index> void AppendPageCallbacks(std::integer_sequence<int, Index...>)
{
    auto& registry = GetStartupCallbacks();
    // StartPage appends to the save-settings list and not to this one, so InitInstance can loop
    // over the start-up list while the callbacks run.
    registry.insert(registry.end(), {&StartPage<Index>...});
}

} // namespace

void RegisterHostSettingsCallbacks()
{
    // The initialiser of a function-local static runs on the first call only, and C++ makes
    // concurrent callers wait for it. The CMainApp constructor calls this function each time, so a
    // second application object would otherwise append every callback twice.
    static const bool registered = [] {
        // Must equal the number of lists in DialogKeyLists; nothing checks this at compile time.
        AppendDialogCallbacks(std::make_integer_sequence<int, 50>());
        AppendPageCallbacks(
            std::make_integer_sequence<int, HostReportSettingsPageCount + HostViewSettingsPageCount>());
        return true;
    }();
    (void)registered;
}
