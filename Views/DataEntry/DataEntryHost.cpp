/*
 * Gathers the services the data input works with and gives null-tolerant access to settings,
 * dialogs and employee names. FromApi copies what the host binding offers into a DataEntryHost,
 * which the readers then take as their first argument. The two Run functions ask an installed hook
 * first and open the real dialog only without one. The hooks are shared by the whole process, and
 * CScopedDataInputHooks swaps them for the length of a scope.
 */
#include "DataEntryHost.h"

#include "DataInputMessageDlg.h"

#include <EmployeeLists.h>
#include <QApplication>
#include <VM6AppAPI.h>
#include <qmt_settings.h>

namespace {

DataInputMessageHook& MessageHook()
{
    // A function-local static is constructed on first use, so the hook is ready whenever it is
    // asked for.
    static DataInputMessageHook hook;
    return hook;
}

ExistingItemHook& ExistingHook()
{
    static ExistingItemHook hook;
    return hook;
}

} // namespace

DataEntryHost DataEntryHost::FromApi(qmt_app_api::CVM6AppAPI* api)
{
    DataEntryHost host;
    if (api == nullptr)
        return host;
    // The entries of the binding are function pointers that may be null, so each one is tested
    // before its call.
    host.data = api->GetData ? api->GetData() : nullptr;
    host.settings = api->GetSettings ? api->GetSettings() : nullptr;
    host.rest = api->GetRestAPI ? api->GetRestAPI() : nullptr;
    if (api->OnRequestResult != nullptr) {
        // The lambda captures the function pointer and not api, so the callback does not depend on
        // the api object staying alive.
        auto onResult = api->OnRequestResult;
        host.onRequestResult = [onResult](int result) { onResult(result); };
    }
    if (api->OnDataDialogResult != nullptr) {
        auto onEnd = api->OnDataDialogResult;
        host.onDataDialogResult = [onEnd](int endCode) { onEnd(endCode); };
    }
    return host;
}

int RunDataInputMessage(const DataEntryHost& host, const DataInputMessage& message)
{
    if (MessageHook())
        return MessageHook()(message);
    CDataInputMessageDlg dialog(message, host.settings, QApplication::activeWindow());
    return dialog.Run();
}

int RunExistingItemQuestion()
{
    if (ExistingHook())
        return ExistingHook()();
    CDataInputExistingItemHandlingDlg dialog(QApplication::activeWindow());
    return dialog.DoModal();
}

// The initialisers move the previous hooks out before the body installs the new ones. Nested
// scopes must therefore end in reverse order, or an older hook would be put back too early.
CScopedDataInputHooks::CScopedDataInputHooks(DataInputMessageHook message, ExistingItemHook existing)
    : m_message(std::move(MessageHook())), m_existing(std::move(ExistingHook()))
{
    MessageHook() = std::move(message);
    ExistingHook() = std::move(existing);
}

CScopedDataInputHooks::~CScopedDataInputHooks()
{
    MessageHook() = std::move(m_message);
    ExistingHook() = std::move(m_existing);
}

bool ReadBoolSetting(const DataEntryHost& host, const char* key, bool defaultValue)
{
    return host.settings == nullptr ? defaultValue
                                    : host.settings->GetSetting(key, true)->GetBool(defaultValue);
}

int ReadIntSetting(const DataEntryHost& host, const char* key, int defaultValue)
{
    return host.settings == nullptr ? defaultValue
                                    : host.settings->GetSetting(key, true)->GetInt(defaultValue);
}

std::uint32_t ReadColorSetting(const DataEntryHost& host, const char* key, std::uint32_t defaultValue)
{
    // The mask applies to the value read from the settings, not to the default returned without
    // settings: 0x0180FF00 becomes 0x80FF00.
    return host.settings == nullptr ? defaultValue
                                    : host.settings->GetSetting(key, true)->GetColor(defaultValue) & 0xFFFFFF;
}

std::u16string ReadStringSetting(const DataEntryHost& host, const char* key, const char16_t* defaultValue)
{
    if (host.settings == nullptr)
        return defaultValue;
    const char16_t* value = host.settings->GetSetting(key, true)->GetString(defaultValue);
    // A null string gives an empty text, not defaultValue.
    return value == nullptr ? std::u16string() : std::u16string(value);
}

bool SettingExists(const DataEntryHost& host, const char* key)
{
    return host.settings != nullptr && host.settings->Exists(key, true);
}

std::u16string DialogEmployeeName(const DataEntryHost& host, qmt_data::IEmployee* employee)
{
    // The default format gives "last name, first name", or the last name alone if there is no
    // first name. It is used both when the setting is absent and as the last argument of
    // FormatEmployeeName.
    static constexpr const char16_t* kDefault =
        u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";
    return qmt_toolkit::FormatEmployeeName(employee, ReadStringSetting(host, "DialogEmployeeFormat", kDefault),
                                           kDefault);
}
