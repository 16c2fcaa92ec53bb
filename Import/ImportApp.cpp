/*
 * Connects the import kinds to the host. While the library loads, one registrar per kind is
 * queued; RunRegistrations later calls them, and they hand the host the functions that run a kind
 * or make its page. The template argument Kind is the index into both GetImportKinds and
 * g_registrations, so the two must stay in step. Runs and pages look their kind up in that table
 * and create its import object through the create function there.
 */
#include "ImportApp.h"

#include "Bookings/ImportBookings.h"
#include "Employees/ImportEmployees.h"
#include "Groups/ImportGroups.h"
#include "Holidays/ImportHolidays.h"
#include "LeaveEntitlements/ImportLeaveEntitlements.h"
#include "ScheduleAbsences/ImportScheduleAbsences.h"
#include "ScheduleFixedShifts/ImportScheduleFixedShifts.h"
#include "ScheduleNotes/ImportScheduleNotes.h"

#include "Page/ImportKindPages.h"
#include "Page/ImportListDlgs.h"

#include <QtText.h>
#include <ResourceLibrary.h>
#include <qmt_settings.h>

namespace {

using qmt_app_api::DataImportRegistration;
using qmt_app_api::WindowHandle;

// The host's services with the error dialog for the errors of a check.
qmt_import::ImportServices PluginImportServices()
{
    qmt_import::ImportServices services = qmt_import::HostImportServices(CImportApp::Get());
    qmt_settings::ISettings* settings = services.settings;
    // The settings pointer is captured by value because services is a local that is gone when the
    // dialog is shown. The settings object itself must outlive the returned services.
    services.showErrors = [settings](const std::vector<qmt_import::ImportError>& errors) {
        qmt_import::ShowImportErrors(settings, errors);
    };
    return services;
}

// The registration records, one per kind; the host keeps their addresses.
DataImportRegistration g_registrations[9];

// The run of a kind: a fresh import object of the kind reads the settings,
// checks the file and posts its rows.
template <int Kind> int RunImport(int* requestResult, bool automatic)
{
    // No exception may reach the host, so a failure ends as ImportPrepareFailed.
    try {
        // Set before anything can throw, so that a run that fails early does not leave a 0 that
        // reads as an accepted change.
        if (requestResult != nullptr)
            *requestResult = RequestNotSent;
        const ImportKind& kind = GetImportKinds()[Kind];
        const std::unique_ptr<qmt_import::CImportBase> import =
            kind.create(automatic, PluginImportServices());
        const std::u16string description =
            qmt_platform::FromQString(qmt_platform::LoadResString(kind.descriptionStringId));
        return import->RunImport(description, requestResult);
    } catch (...) {
        // Building the message or logging it can throw as well; the result code is returned even
        // then.
        try {
            CImportApp::Get().Log(std::u16string(GetImportKinds()[Kind].name) + u": the import failed");
        } catch (...) {
        }
    }
    return ImportPrepareFailed;
}

// Gives the constructors of the import classes one common function signature, so that their
// addresses fit the create field of ImportKind.
template <typename Import>
std::unique_ptr<qmt_import::CImportBase> CreateImport(bool automatic, qmt_import::ImportServices services)
{
    return std::make_unique<Import>(automatic, std::move(services));
}

// The page of a kind in the host's import dialog: none for a user without
// the kind's rights. The folder and page names go into the host's buffer.
template <int Kind> WindowHandle CreateImportPage(WindowHandle parent, int, int, char16_t* names)
{
    // Declared outside the try block so that the handler can delete a page that was made before
    // the exception; deleting null does nothing.
    qmt_import::CImportChildBaseDlg* page = nullptr;
    try {
        const ImportKind& kind = GetImportKinds()[Kind];
        if (parent == nullptr)
            return nullptr;
        const auto services = [] { return PluginImportServices(); };
        // This import object serves the rights test alone and is destroyed at the end of the
        // condition.
        if (!kind.create(false, services())->HasImportRights())
            return nullptr;
        page = new qmt_import::CImportKindDlg(kind, services);
        if (!page->CreateChild(static_cast<QWidget*>(parent))) {
            delete page;
            return nullptr;
        }
        // The buffer holds two fields of 256 units, the category from 0 and the title from 256, so
        // a caller that passes one must provide at least 512 units.
        if (names != nullptr) {
            qmt_app_api::CopyToField(*reinterpret_cast<char16_t(*)[256]>(names),
                                     qmt_platform::ResString(kind.categoryStringId).c_str());
            qmt_app_api::CopyToField(*reinterpret_cast<char16_t(*)[256]>(names + 256),
                                     qmt_platform::ResString(kind.titleStringId).c_str());
        }
        return page;
    } catch (...) {
        delete page;
        try {
            CImportApp::Get().Log(std::u16string(GetImportKinds()[Kind].name) + u": the page could not be made");
        } catch (...) {
        }
    }
    return nullptr;
}

// Fills the kind's static record before passing its address to the host, then adds a callback that
// marks the kind's settings keys for saving.
template <int Kind> void RegisterKind(CImportApp& app)
{
    const ImportKind& kind = GetImportKinds()[Kind];
    DataImportRegistration& record = g_registrations[Kind];
    qmt_app_api::CopyToField(record.name, kind.name);
    record.run = &RunImport<Kind>;
    record.createPage = &CreateImportPage<Kind>;
    app.GetApi()->RegisterDataImport(&record);
    const std::string header = ImportSettingKey(kind.name, "ColumnHeader");
    const std::string mapping = ImportSettingKey(kind.name, "Mapping");
    // The keys are captured as copies, since the callback runs after this function has returned.
    // For the groups they are ImportGroupsColumnHeader and ImportGroupsMapping.
    app.AddSaveSettingsCallback([header, mapping](qmt_settings::ISettings* settings) {
        if (settings == nullptr)
            return;
        settings->MarkKeyToSave(header.c_str());
        // The column header key is marked in any case, the mapping key only when this setting is
        // true.
        if (settings->GetSetting("ImportChildBaseDlgSaveMapping", true)->GetBool(false))
            settings->MarkKeyToSave(mapping.c_str());
    });
}

void MarkKey(qmt_settings::ISettings* settings, const char* key)
{
    if (settings)
        settings->MarkKeyToSave(key);
}

// Registered when the library is loaded, before VM6Plugin_Init runs.
const bool g_registered = [] {
    // The order here is the order of registration. A further kind needs an entry here, a row in
    // GetImportKinds and a larger g_registrations.
    for (ImportRegistrar registrar :
         {&RegisterKind<0>, &RegisterKind<1>, &RegisterKind<2>, &RegisterKind<3>, &RegisterKind<4>,
          &RegisterKind<5>, &RegisterKind<6>, &RegisterKind<7>, &RegisterKind<8>})
        GetPluginRegistrars().push_back(registrar);
    return true;
}();

} // namespace

std::vector<ImportRegistrar>& GetPluginRegistrars()
{
    // A static inside the function is built on the first call, so the list exists even when
    // g_registered fills it during library load.
    static std::vector<ImportRegistrar> registrars;
    return registrars;
}

const std::vector<ImportKind>& GetImportKinds()
{
    // The position of a row is its Kind: the groups stand at index 2 and are served by
    // RegisterKind<2>. The vector is const and lives until the program ends, so references to its
    // rows stay valid.
    static const std::vector<ImportKind> kinds{
        {u"DataImportActualHoursBookings", 43501, 44500, 44510, &CreateImport<qmt_import::CImportActualHoursBookings>},
        {u"DataImportEmployees", 43501, 44301, 44350, &CreateImport<qmt_import::CImportEmployees>},
        {u"DataImportGroups", 43500, 44200, 44220, &CreateImport<qmt_import::CImportGroups>},
        {u"DataImportHolidays", 43502, 44000, 44020, &CreateImport<qmt_import::CImportHolidays>},
        {u"DataImportLeaveEntitlements", 43501, 44400, 44420, &CreateImport<qmt_import::CImportLeaveEntitlements>},
        {u"DataImportScheduleAbsences", 43503, 44800, 44810, &CreateImport<qmt_import::CImportScheduleAbsences>},
        {u"DataImportScheduleFixedShifts", 43503, 44750, 44760, &CreateImport<qmt_import::CImportScheduleFixedShifts>},
        {u"DataImportScheduleNotes", 43503, 44700, 44710, &CreateImport<qmt_import::CImportScheduleNotes>},
        {u"DataImportTargetHoursBookings", 43501, 44520, 44530, &CreateImport<qmt_import::CImportTargetHoursBookings>},
    };
    return kinds;
}

// Skips the first ten characters without comparing them: DataImportGroups with the suffix Path
// gives ImportGroupsPath. The cast to char keeps ASCII names intact but would garble other
// characters.
std::string ImportSettingKey(const char16_t* registrationName, const char* suffix)
{
    std::u16string name(registrationName);
    constexpr std::size_t PrefixLength = 10; // "DataImport"
    std::string key = "Import";
    for (std::size_t i = PrefixLength; i < name.size(); ++i)
        key += static_cast<char>(name[i]);
    return key + suffix;
}

CImportApp& CImportApp::Get()
{
    static CImportApp app;
    return app;
}

void CImportApp::AdoptResources(qmt_app_api::IResourceModule* resources)
{
    qmt_platform::SetCurrentResources(resources);
}

// Meant for a single call: a second one would register the kinds and add the callbacks again.
void CImportApp::RunRegistrations()
{
    (void)g_registered;
    for (ImportRegistrar registrar : GetPluginRegistrars())
        registrar(*this);
    // The window sizes do not depend on a kind, so their keys are marked here and not in
    // RegisterKind.
    AddSaveSettingsCallback(
        [](qmt_settings::ISettings* settings) { MarkKey(settings, "ImportPreviewDlgLastSize"); });
    // In these four tables the first numbers run from 0 without gaps.
    m_resourceIds.page = {{0, 1498},   {1, 1279},   {2, 1074},   {3, 1281},   {4, 1282},   {5, 1283},
                          {6, 3},      {7, 1284},   {8, 42000},  {9, 42001},  {10, 43000}, {11, 43001},
                          {12, 42060}, {13, 42050}, {14, 42051}, {15, 42052}, {16, 42200}, {17, 42010}};
    m_resourceIds.preview = {{0, 1499}, {1, 1019}};
    m_resourceIds.messages = {{0, 45000}, {1, 45001}, {2, 45002}, {3, 45005}, {4, 45020}, {5, 45200}};
    AddSaveSettingsCallback(
        [](qmt_settings::ISettings* settings) { MarkKey(settings, "ImportErrorDlgLastSize"); });
    m_resourceIds.errorList = {{0, 1500},  {1, 1285},  {2, 1019}, {3, 42250},
                               {4, 42251}, {5, 42252}, {6, 42253}};
}

const void* CImportApp::ModuleAddress() const
{
    // The function is part of this library, so its address lies within the loaded module and can
    // identify it.
    return reinterpret_cast<const void*>(&GetPluginRegistrars);
}
