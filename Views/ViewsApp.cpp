/*
 * Runs the views plug-in from library load to the registered view frames. While the library loads,
 * a static initializer puts the start-up callbacks of the plug-in's windows and dialogs into one
 * list; RunRegistrations later calls them in list order, and they add save-settings callbacks,
 * settings pages and a key handler to the application object. After that the host's dialog bar and
 * main window arrive through OnDialogBarInit and OnMainWindowInit. The first builds the combo
 * controller, the second collects the host's services and lets the registry register the views
 * with them. The two meet in the active view kind, which the controller asks for, and in the
 * controller, which the views ask for.
 */
#include "ViewsApp.h"

#include "DialogBarComboController.h"
#include "PlanServices.h"
#include "StaffView.h"
#include "StaffViewSettingsPage.h"
#include "ViewFactory.h"
#include "ViewSettingsPages.h"

#include <ControlWrappers.h>
#include <QWidget>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <exception>
#include <initializer_list>
#include <qmt_settings.h>

namespace {

// A save-settings callback that marks a fixed set of keys.
qmt_app_api::CPluginApp::SaveSettingsCallback MarkKeys(std::initializer_list<const char*> keys)
{
    // The list is copied into a vector because the array behind an initializer_list ends with the
    // caller's full expression, while the callback runs much later. Only the pointers are copied,
    // so the keys must be string literals or live as long as the callback.
    std::vector<const char*> list(keys);
    return [list](qmt_settings::ISettings* settings) {
        if (settings == nullptr)
            return;
        for (const char* key : list)
            settings->MarkKeyToSave(key);
    };
}

// The pages of the views settings.
template <class Page, int FolderCaption, int PageCaption>
qmt_app_api::WindowHandle CreatePage(qmt_app_api::WindowHandle parent, int, int, char16_t* names)
{
    try {
        // The record's create member is a plain function pointer and can carry no state, so the
        // page class and both caption ids are template arguments: each page gets a function of its
        // own, such as the roster page with 28008 and 28009.
        return CreateViewSettingsPage<Page>(parent, names, CViewsApp::Get().GetSettings(), FolderCaption,
                                            PageCaption);
    } catch (const std::exception&) {
        // A standard exception from building the page ends here as a null handle instead of
        // passing through the function pointer to the caller.
        return nullptr;
    }
}

// Names a page's record and registers it with the host; the host keeps the
// record's address for the whole run.
void RegisterPage(CViewsApp& app, qmt_app_api::SettingSetRegistration& record, const char16_t* name,
                  qmt_app_api::WindowHandle (*create)(qmt_app_api::WindowHandle, int, int, char16_t*))
{
    // Name and create function are filled in before the record's address is handed over.
    qmt_app_api::CopyToField(record.name, name);
    record.create = create;
    app.GetApi()->RegisterViewSettingSet(&record);
}

// The page records have static storage, so the addresses given to RegisterPage stay valid; a local
// record would leave the host with a dangling one.
qmt_app_api::SettingSetRegistration g_rosterViewPage;
qmt_app_api::SettingSetRegistration g_scheduleViewPage;
qmt_app_api::SettingSetRegistration g_generalViewPage;
qmt_app_api::SettingSetRegistration g_calendarViewPage;
qmt_app_api::SettingSetRegistration g_staffViewPage;

// The windows and dialogs of the plug-in that keep settings, in the order in
// which their start-up callbacks are registered.
void RosterEmployeeSelectionDlg(CViewsApp& app)
{
    app.AddSaveSettingsCallback(MarkKeys({"RosterEmployeeSelectionDlgLastSize"}));
}

void RosterWnd(CViewsApp& app)
{
    app.AddSaveSettingsCallback(MarkKeys({"RosterWndRowHeaderWidth"}));
}

void ScheduleTopWnd(CViewsApp& app)
{
    app.AddSaveSettingsCallback(MarkKeys({"ScheduleTopWndStatisticsWindowWidth"}));
}

void ScheduleWnd(CViewsApp& app)
{
    app.AddSaveSettingsCallback(MarkKeys({"ScheduleWndRowHeaderWidth", "ScheduleWndTopHeight"}));
}

void SetWorkplaceDlg(CViewsApp& app)
{
    app.AddSaveSettingsCallback(MarkKeys({"SetWorkplaceDlgLastSize"}));
}

void RosterViewSettings(CViewsApp& app)
{
    RegisterPage(app, g_rosterViewPage, u"ViewSettingsRosterView",
                 &CreatePage<CViewSettingsChildRosterViewDlg, 28008, 28009>);
    app.AddSaveSettingsCallback(
        MarkKeys({"RosterViewShowShiftTypeShifts", "RosterViewShowCustomShifts", "RosterViewShowAbsences",
                  "RosterViewHideEmptyItems", "RosterGridEmployeeCustomColors", "RosterGridShowWorkplaces",
                  "RosterWndDayColumnWidthSelection", "RosterWndCustomDayColumnWidth"}));
}

void ScheduleViewSettings(CViewsApp& app)
{
    RegisterPage(app, g_scheduleViewPage, u"ViewSettingsScheduleView",
                 &CreatePage<CViewSettingsChildScheduleViewDlg, 28004, 28005>);
    app.AddSaveSettingsCallback(
        MarkKeys({"ScheduleWndShowScheduleBottomWindow", "ScheduleTopWndShowStatisticsWindow",
                  "ScheduleViewPredefinedEmployeeRowsSelection", "ScheduleViewAdditionalEmptyRowCount",
                  "ScheduleViewFieldEntryCount", "ScheduleWndDayColumnWidthSelection",
                  "ScheduleWndCustomDayColumnWidth"}));
}

void GeneralViewSettings(CViewsApp& app)
{
    RegisterPage(app, g_generalViewPage, u"ViewSettingsViewGeneral",
                 &CreatePage<CViewSettingsChildViewGeneralDlg, 28010, 28011>);
    app.AddSaveSettingsCallback(MarkKeys({"ViewShowNotesBar", "ViewTimeBarCalendarWeek"}));
}

void DataInputMessageDlgs(CViewsApp& app)
{
    app.AddSaveSettingsCallback(
        MarkKeys({"DataInputMessageDlgErrorLastSize", "DataInputMessageDlgQuestionLastSize"}));
}

void NoteDlg(CViewsApp& app)
{
    app.AddSaveSettingsCallback([](qmt_settings::ISettings* settings) {
        if (settings == nullptr)
            return;
        settings->MarkKeyToSave("NoteDlgLastSize");
        // The notes history is personal: written only when asked for.
        if (settings->GetSetting("NotesHistoryPersistent", true)->GetBool(false))
            settings->MarkKeyToSave("NotesHistory");
    });
}

void CalendarViewSettings(CViewsApp& app)
{
    RegisterPage(app, g_calendarViewPage, u"ViewSettingsCalendarView",
                 &CreatePage<CViewSettingsChildCalendarViewDlg, 28002, 28003>);
    app.AddSaveSettingsCallback(MarkKeys({"CalendarViewDayOrder", "CalendarViewFieldEntryCount"}));
}

void StaffViewSettings(CViewsApp& app)
{
    RegisterPage(app, g_staffViewPage, u"ViewSettingsStaffView",
                 &CreatePage<CViewSettingsChildStaffViewDlg, 28000, 28001>);
    // The staff list's letter search; it finds the list of the current main
    // window by itself.
    app.AddKeyHandler(&StaffViewLetterSearch, nullptr);
    // A callback of its own instead of MarkKeys, because it marks prefixes besides fixed keys. The
    // default widths need their full names in the list: "StaffListWndDefaultShiftTypeColumnWidth"
    // does not begin with "StaffListWndShiftTypeColumnWidth", so the prefix does not cover it.
    app.AddSaveSettingsCallback([](qmt_settings::ISettings* settings) {
        if (settings == nullptr)
            return;
        for (const char* key :
             {"StaffListWndSelectedColumns", "StaffListWndDefaultPredefinedColumnWidth",
              "StaffListWndDefaultShiftTypeColumnWidth", "StaffListWndDefaultLeaveTypeColumnWidth",
              "StaffListWndCustomColors", "StaffTitleWndPeriodStartEnd", "StaffListWndPredefinedColumnWidth"})
            settings->MarkKeyToSave(key);
        // The widths of the type columns, one key per schedule.
        settings->MarkKeysWithPrefixToSave("StaffListWndLeaveTypeColumnWidth");
        settings->MarkKeysWithPrefixToSave("StaffListWndShiftTypeColumnWidth");
    });
}

// Registered when the library is loaded, before VM6Plugin_Init runs.
const bool g_registered = [] {
    // Only the pointers are stored here; no callback runs yet, as each needs the application
    // object. The order of this list is the order in which they run.
    for (PluginInitCallback callback :
         {&RosterEmployeeSelectionDlg, &RosterWnd, &ScheduleTopWnd, &ScheduleWnd, &SetWorkplaceDlg,
          &RosterViewSettings, &ScheduleViewSettings, &GeneralViewSettings, &DataInputMessageDlgs, &NoteDlg,
          &CalendarViewSettings, &StaffViewSettings})
        GetPluginInitCallbacks().push_back(callback);
    return true;
}();

} // namespace

std::vector<PluginInitCallback>& GetPluginInitCallbacks()
{
    // A static inside the function is made at the first call, so the list exists even when a
    // static initializer such as g_registered asks for it first.
    static std::vector<PluginInitCallback> callbacks;
    return callbacks;
}

CViewsApp::CViewsApp() : CPluginApp(u"VM6V") {}

// Defined here, where DialogBarComboController is a complete type; the header only declares it,
// and the unique_ptr member needs the full type to delete it.
CViewsApp::~CViewsApp() = default;

CViewsApp& CViewsApp::Get()
{
    static CViewsApp app;
    return app;
}

void CViewsApp::AdoptResources(qmt_app_api::IResourceModule* resources)
{
    qmt_platform::SetCurrentResources(resources);
}

void CViewsApp::RunRegistrations()
{
    (void)g_registered;
    // A callback must not append to this list: growing the vector during the loop would invalidate
    // its iterators. A second run would add every save-settings callback again.
    for (PluginInitCallback callback : GetPluginInitCallbacks())
        callback(*this);
}

const void* CViewsApp::ModuleAddress() const
{
    // The address of a function compiled into this library serves as an address within the module.
    return reinterpret_cast<const void*>(&GetPluginInitCallbacks);
}

int CViewsApp::OnInitialized()
{
    SetCalendarTexts();
    // The plug-in's own copy of the toolkit's application texts and range,
    // set as the main frame sets the host's.
    qmt_controls::SetApplicationControlTexts(GetSettings());
    qmt_controls::SetApplicationDecimalRange(GetSettings());
    return 1;
}

int CViewsApp::OnDialogBarInit(qmt_app_api::WindowHandle dialogBar)
{
    m_dialogBar = dialogBar;
    // The old controller goes before a new one is built, so two never exist at once. With a null
    // bar none is built, and GetDialogBarController returns null.
    m_dialogBarController.reset();
    if (dialogBar == nullptr)
        return 1;
    // Both the API and its function entry may be null; the controller then gets null events.
    qmt_app_api::IAppEvents* events =
        GetApi() != nullptr && GetApi()->GetAppEvents != nullptr ? GetApi()->GetAppEvents() : nullptr;
    m_dialogBarController = std::make_unique<DialogBarComboController>(
        static_cast<QWidget*>(dialogBar), DataEntryHost::FromApi(GetApi()), events,
        [this] { return GetActiveViewKind(); });
    return 1;
}

int CViewsApp::OnMainWindowInit(qmt_app_api::WindowHandle frame, qmt_app_api::WindowHandle upperPane,
                                qmt_app_api::WindowHandle lowerPane)
{
    // The frames are child windows of the panes and go with them: a new main
    // window gets new frames, also one made at the address of a deleted one.
    auto* window = static_cast<QWidget*>(frame);
    // The QPointer turns null when its window is deleted, so a new window at the same address
    // still gets an empty registry. A repeated call for the same living window keeps the registry.
    if (m_viewsMainWindow.isNull() || m_viewsMainWindow.data() != window)
        m_views = CViewRegistry();
    m_viewsMainWindow = window;
    // The base class receives the window before InstallViewServices asks GetMainWindow for it.
    CPluginApp::OnMainWindowInit(frame, upperPane, lowerPane);
    // The factory is local and its frame function is valid only while it lives, so that function
    // must not be used after RegisterViews returns.
    const CViewFactory factory(InstallViewServices());
    return m_views.RegisterViews(GetApi(), upperPane, lowerPane, factory.AsFrameFactory()) ? 1 : 0;
}

ViewServices CViewsApp::InstallViewServices()
{
    ViewServices services;
    qmt_app_api::CVM6AppAPI* api = GetApi();
    // Without an API the services go back empty and the installed plan services stay as they were.
    if (api == nullptr)
        return services;
    // A reference into the result: what is filled in here reaches both SetPlanServices and the
    // returned services.
    qmt_plan::PlanServices& plan = services.plan;
    plan.data = api->GetData != nullptr ? api->GetData() : nullptr;
    plan.settings = GetSettings();
    plan.loadString = [](int id) { return qmt_platform::FromQString(qmt_platform::LoadResString(id)); };
    plan.log = [this](std::u16string_view text) { Log(std::u16string(text)); };
    qmt_plan::SetPlanServices(plan);

    ViewHost& host = services.host;
    host.events = api->GetAppEvents != nullptr ? api->GetAppEvents() : nullptr;
    host.shortcuts = api->GetShortcuts != nullptr ? api->GetShortcuts() : nullptr;
    host.filters = api->GetFilters != nullptr ? api->GetFilters() : nullptr;
    host.mainWindow = static_cast<QWidget*>(GetMainWindow());
    // Handed over as a function, not a pointer, because OnDialogBarInit replaces the controller; a
    // stored pointer would dangle after that.
    host.dialogBarController = [this] { return GetDialogBarController(); };

    services.dataEntry = DataEntryHost::FromApi(api);
    return services;
}

int CViewsApp::GetActiveViewKind() const
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    return ::GetActiveViewKind(m_views, GetMainWindow());
}
