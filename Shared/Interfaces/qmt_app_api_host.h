#pragma once
// The binary contract between the host program Velmora6 and its plug-ins:
// the plain records that cross the boundary, the 18 host exports
// ("VM6App_*", resolved by name from the main program) and the plug-in entry
// points ("VM6Plugin_*", resolved by name from each plug-in).
//
// Windows are passed as opaque handles (a QWidget* on the host's side);
// library handles are the handles of dlopen. Wide texts are null-terminated
// UTF-16 arrays of fixed width. Field order, widths and sizes are part of the
// contract and checked below at compile time.

#include <cstddef>
#include <cstdint>
#include <qmt_app_api.h>

namespace qmt_data {
class IData;
}
namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_settings {
class ISettings;
}
namespace qmt_shortcuts {
class IShortcuts;
}
namespace qmt_filters {
class IFilters;
}
namespace qmt_print_lib {
class IReport;
}
namespace qmt_draw {
class IDeviceContext;
}

namespace qmt_app_api {

// A window (QWidget*) as it crosses the boundary.
using WindowHandle = void*;
// A library handle from dlopen.
using ModuleHandle = void*;

// The language resource library as the host hands it to each plug-in in
// VM6Plugin_Init; every text, dialog template, menu and icon of a plug-in
// comes from it. Owned by the host; valid until the plug-in's
// VM6Plugin_OnExit returns.
class IResourceModule
{
public:
    // The text of the string id; a missing id gives "#<id>" (and a log line).
    // The pointer stays valid while the library is loaded.
    virtual const char16_t* GetString(int id) = 0;
    // The Qt resource folder that holds "dialogs/<id>.ui", "menus/<id>.json",
    // "icons/<id>.png" and "bitmaps/<id>.png" (for example ":/vm6res").
    virtual const char16_t* GetRoot() = 0;
    virtual int Reserved() = 0;
    virtual ~IResourceModule() = default;
};

// Command ids handed out to plug-ins.
inline constexpr int FirstPluginCommandId = 61000;
inline constexpr int LastPluginCommandId = 61500;

using CommandFunction = int (*)(WindowHandle mainWindow);

// Taken by VM6App_RegisterCommand and copied whole by the host.
struct CommandRegistration
{
    unsigned char data[2560]; // the plug-in's own data; the host does not read it
    CommandFunction handler;  // called when the command is chosen; may be null
    CommandFunction update;   // bit 0 of the result: disabled; bit 1: checked; may be null
};
static_assert(sizeof(CommandRegistration) == 2576);

// Taken by VM6App_RegisterView and kept by address: the plug-in keeps the
// record alive until it exits.
struct ViewRegistration
{
    char16_t identifier[256];  // matched by the start views and the show-view message
    char16_t reserved1[1024];  // zero
    char16_t name[256];        // shown in the View menu; must not be empty
    char16_t description[256]; // must not be empty
    bool upperPane;            // true: the upper pane's set; false: the lower pane's
    bool goToDate;             // the view supports going to a date
    unsigned char reserved2;
    alignas(8) WindowHandle window; // the view's window, made by the plug-in; must not be null
};
static_assert(sizeof(ViewRegistration) == 3600);
static_assert(offsetof(ViewRegistration, window) == 3592);

// Creates a settings page as a child of parent and writes its caption;
// returns the page window or null.
using CreatePageFunction = WindowHandle (*)(WindowHandle parent, int, int, char16_t caption[512]);

// Taken by VM6App_RegisterViewSettingSet and VM6App_RegisterReportsSettingSet
// and kept by address.
struct SettingSetRegistration
{
    char16_t name[256];
    CreatePageFunction create;
};
static_assert(sizeof(SettingSetRegistration) == 520);

// Runs one import; writes the REST result of the post into requestResult.
using DataImportRunFunction = int (*)(int* requestResult, bool automatic);

// Taken by VM6App_RegisterDataImport and kept by address.
struct DataImportRegistration
{
    char16_t name[256];
    DataImportRunFunction run;
    CreatePageFunction createPage;
};
static_assert(sizeof(DataImportRegistration) == 528);

// What a report's outputs return to the host: 0 written; any other code
// makes the host show the message of that code.
enum ReportResultCode : int
{
    ReportResultWritten = 0,
    ReportResultXlsxLimitExceeded = 2, // a row above 1048576 or a column above 16384
    ReportResultUnexpectedFailure = 3,
    ReportResultFileNotWritten = 5,
    ReportResultNoOutputPath = 6,
    ReportResultOutputMissing = 7, // the host's answer for an output the record does not offer
    ReportResultFormatNotSupported = 8,
    // The planner cancelled the output in its progress window: nothing was
    // written (a file being written is not put in place), and there is
    // nothing to say about it.
    ReportResultCancelled = 10,
};

// The one rule for every report result: only 0 is success.
inline constexpr bool IsReportSuccess(int result)
{
    return result == ReportResultWritten;
}

// The setting in which a report output that cut its range to the report's
// bound leaves what its output says of it ("Only the first 367 days of the
// range are shown."). The host removes it before each output and reads it
// after, so that an automatic run says that its result is not whole; the
// result code stays 0: the output was written.
inline constexpr char ReportRangeCutKey[] = "ReportsRangeCutMessage";

// The export formats a report offers, as bits of ExportFormats.
enum ReportExportFormats : int
{
    ReportExportText = 1, // tab-separated text
    ReportExportCsv = 2,
    ReportExportXlsx = 4,
    ReportExportICalendar = 8,
};

// The output kind, as the host setting "ReportsOutput" holds it.
enum ReportOutputKind : int
{
    ReportOutputPrint = 0,
    ReportOutputExport = 1,
    ReportOutputHtml = 2,
};

// Fills the host's print document for printing or the preview.
using ReportPrintFunction = int (*)(qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                                    qmt_draw::IDeviceContext* attributeDc);
// Writes the HTML or export file that the settings name.
using ReportOutputFunction = int (*)();
// 1 portrait, 2 landscape.
using ReportOrientationFunction = int (*)();

// Taken by VM6App_RegisterReport and kept by address: every reports plug-in
// (optional ones included) shares this layout with the host. A null output
// function means the report does not offer that output.
struct ReportRegistration
{
    char16_t Identifier[256]; // matched against the setting "ReportName"
    std::int32_t Tag;         // kept by the host, not interpreted
    bool GroupSelection;      // runs on a selection of groups only
    bool EmployeeSelection;   // runs on a selection of groups and employees
    bool RunsWithoutEmployees;
    ReportPrintFunction Print;
    ReportOutputFunction CreateHtml;
    ReportOutputFunction Export;
    ReportOrientationFunction GetPrinterOrientation;
    std::int32_t ExportFormats; // ReportExportFormats bits; 0 without Export
    // Writes the group name (characters 0 to 255) and the page name (256 to
    // 511) of the host's reports tree.
    CreatePageFunction CreatePage;
};
static_assert(sizeof(ReportRegistration) == 568);
static_assert(offsetof(ReportRegistration, Tag) == 0x200);
static_assert(offsetof(ReportRegistration, GroupSelection) == 0x204);
static_assert(offsetof(ReportRegistration, RunsWithoutEmployees) == 0x206);
static_assert(offsetof(ReportRegistration, Print) == 0x208);
static_assert(offsetof(ReportRegistration, GetPrinterOrientation) == 0x220);
static_assert(offsetof(ReportRegistration, ExportFormats) == 0x228);
static_assert(offsetof(ReportRegistration, CreatePage) == 0x230);

// The information record that VM6Plugin_Init fills: 2048 wide characters in
// five fields, each null-terminated inside its width. Zero-filled by the host.
struct PluginInfo
{
    char16_t productName[256];
    char16_t companyName[256];
    char16_t productVersion[256];
    char16_t description[1024];
    char16_t translation[256];
};
static_assert(sizeof(PluginInfo) == 4096);
static_assert(offsetof(PluginInfo, companyName) == 512);
static_assert(offsetof(PluginInfo, productVersion) == 1024);
static_assert(offsetof(PluginInfo, description) == 1536);
static_assert(offsetof(PluginInfo, translation) == 3584);

// Copies text into a fixed field, cut so that the terminating null fits.
template <std::size_t N> inline void CopyToField(char16_t (&field)[N], const char16_t* text)
{
    std::size_t i = 0;
    if (text) {
        for (; i + 1 < N && text[i] != 0; ++i)
            field[i] = text[i];
    }
    field[i] = 0;
}

// Result codes of VM6Plugin_Init.
inline constexpr int PluginInitSucceeded = 1;
inline constexpr int PluginInitBindingFailed = 0;
inline constexpr int PluginInitBadArguments = -1;

} // namespace qmt_app_api

// The host exports, in the order in which every plug-in binds them.
extern "C" {
using VM6App_GetDataFunction = qmt_data::IData* (*)();
using VM6App_GetRestAPIFunction = qmt_rest_api::IRestAPI* (*)();
using VM6App_GetSettingsFunction = qmt_settings::ISettings* (*)();
using VM6App_GetShortcutsFunction = qmt_shortcuts::IShortcuts* (*)();
using VM6App_GetAppEventsFunction = qmt_app_api::IAppEvents* (*)();
using VM6App_GetFiltersFunction = qmt_filters::IFilters* (*)();
using VM6App_RegisterViewFunction = int (*)(qmt_app_api::ViewRegistration*);
using VM6App_RegisterViewSettingSetFunction = int (*)(qmt_app_api::SettingSetRegistration*);
using VM6App_RegisterReportsSettingSetFunction = int (*)(qmt_app_api::SettingSetRegistration*);
using VM6App_RegisterDataImportFunction = int (*)(qmt_app_api::DataImportRegistration*);
using VM6App_RegisterReportFunction = int (*)(qmt_app_api::ReportRegistration*);
using VM6App_RegisterFunction = int (*)();
using VM6App_RegisterCommandFunction = int (*)(const qmt_app_api::CommandRegistration*);
using VM6App_GetActiveViewWndFunction = qmt_app_api::WindowHandle (*)(bool upper);
using VM6App_OnRequestResultFunction = int (*)(int result);
using VM6App_OnDataDialogResultFunction = bool (*)(int endCode);
using VM6App_CreateReportFunction = int (*)();
using VM6App_LogMessageFunction = int (*)(const char16_t* text);

// The plug-in entry points; only VM6Plugin_Init is required.
using VM6Plugin_InitFunction = int (*)(const char16_t* hostProductName, const char16_t* hostProductVersion,
                                       const char16_t* hostTranslation,
                                       qmt_app_api::IResourceModule* resources, int reserved,
                                       qmt_app_api::PluginInfo* information);
using VM6Plugin_HookFunction = int (*)();
using VM6Plugin_OnSaveSettingsFunction = int (*)(qmt_settings::ISettings* settings);
using VM6Plugin_OnMainWindowInitFunction = int (*)(qmt_app_api::WindowHandle frame,
                                                   qmt_app_api::WindowHandle upperPane,
                                                   qmt_app_api::WindowHandle lowerPane);
using VM6Plugin_OnMenuInitFunction = int (*)(qmt_app_api::WindowHandle frame);
using VM6Plugin_OnToolBarInitFunction = int (*)(qmt_app_api::WindowHandle toolBar,
                                                qmt_app_api::WindowHandle toolBar2);
using VM6Plugin_OnDialogBarInitFunction = int (*)(qmt_app_api::WindowHandle dialogBar);
using VM6Plugin_OnKeyDispatchFunction = int (*)(unsigned virtualKey, bool alt, bool ctrl, bool shift);
}

// Marks a plug-in entry point or host export as visible from outside the file.
#define VM_EXPORT extern "C" __attribute__((visibility("default")))
