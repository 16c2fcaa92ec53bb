#include "DataEntryHost.h"

#include "ViewsApp.h"

#include <MessageBox.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <qmt_settings.h>

namespace {

DataInputMessageHook& MessageHook()
{
    static DataInputMessageHook hook;
    return hook;
}

ExistingItemHook& ExistingHook()
{
    static ExistingItemHook hook;
    return hook;
}

// The list as plain text under the message: one line per row, the cells
// separated by tabs.
QString ListText(const DataInputMessage& message)
{
    QString text = qmt_platform::LoadResString(message.textId);
    for (const std::vector<std::u16string>& row : message.rows) {
        QStringList cells;
        for (const std::u16string& cell : row)
            cells << qmt_platform::ToQString(cell);
        text += QStringLiteral("\n") + cells.join(QStringLiteral("\t"));
    }
    if (!message.error && message.questionId != 0)
        text += QStringLiteral("\n\n") + qmt_platform::LoadResString(message.questionId);
    return text;
}

} // namespace

DataEntryHost DataEntryHost::FromViewsApp()
{
    return FromApi(CViewsApp::Get().GetApi());
}

DataEntryHost DataEntryHost::FromApi(qmt_app_api::CVM6AppAPI* api)
{
    DataEntryHost host;
    if (api == nullptr)
        return host;
    host.data = api->GetData ? api->GetData() : nullptr;
    host.settings = api->GetSettings ? api->GetSettings() : nullptr;
    host.rest = api->GetRestAPI ? api->GetRestAPI() : nullptr;
    if (api->OnRequestResult != nullptr) {
        auto onResult = api->OnRequestResult;
        host.onRequestResult = [onResult](int result) { onResult(result); };
    }
    return host;
}

int RunDataInputMessage(const DataInputMessage& message)
{
    if (MessageHook())
        return MessageHook()(message);
    // The list is shown inside a message box: a question goes on only with
    // OK, so closing the box stops the input.
    using namespace qmt_platform;
    if (message.error)
        return MessageBoxText(ListText(message), MessageIcon::Error, MessageButtons::Ok);
    return MessageBoxText(ListText(message), MessageIcon::Question, MessageButtons::OkCancel);
}

int RunExistingItemQuestion()
{
    if (ExistingHook())
        return ExistingHook()();
    using namespace qmt_platform;
    switch (MessageBoxById(27060, MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case IDYES:
        return kExistingItemsKeep;
    case IDNO:
        return kExistingItemsReplace;
    default:
        return kExistingItemsCancel;
    }
}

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

std::u16string ReadStringSetting(const DataEntryHost& host, const char* key, const char16_t* defaultValue)
{
    if (host.settings == nullptr)
        return defaultValue;
    const char16_t* value = host.settings->GetSetting(key, true)->GetString(defaultValue);
    return value == nullptr ? std::u16string() : std::u16string(value);
}
