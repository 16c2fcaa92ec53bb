#pragma once
// DataEntryHost: what the data input reads and where its results go. The
// plug-in fills it from the host binding (FromApi) and hands it to the
// windows with the other view services; tests fill it with the real data
// module, their own settings and a recording REST client.
//
// The two list dialogs of the input (the data-input message dialog and the
// existing-item question) are reached through hooks, so that tests answer
// them like message boxes. Without a hook the real dialogs run.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
} // namespace qmt_data
namespace qmt_settings {
class ISettings;
}
namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_app_api {
class CVM6AppAPI;
}

struct DataEntryHost
{
    qmt_data::IData* data = nullptr;
    qmt_settings::ISettings* settings = nullptr;
    qmt_rest_api::IRestAPI* rest = nullptr;
    // Receives the result code of every send (the host's request-result
    // reaction); may be empty.
    std::function<void(int result)> onRequestResult;
    // Receives the end code of a data dialog whose opener hands it to the
    // host's reaction to a data dialog's end; may be empty. The plug-in's own
    // data dialogs (the data entry's and the special shift requirement
    // dialog) hand their send's result to onRequestResult instead, and their
    // openers never pass the end code here as well: the host would react
    // twice.
    std::function<void(int endCode)> onDataDialogResult;

    // The services of the host binding (none without one).
    static DataEntryHost FromApi(qmt_app_api::CVM6AppAPI* api);
};

// One list shown by the data-input message dialog.
struct DataInputMessage
{
    bool error = false; // false: a question (go on with OK)
    int textId = 0;
    int questionId = 0;                       // the question form only
    std::vector<std::pair<int, int>> columns; // (header string id, alignment 0 left, 1 right, 2 centred)
    std::vector<std::vector<std::u16string>> rows;
};

// End codes of the existing-item question.
inline constexpr int kExistingItemsKeep = 3;
inline constexpr int kExistingItemsReplace = 4;
inline constexpr int kExistingItemsCancel = 5;

using DataInputMessageHook = std::function<int(const DataInputMessage&)>;
using ExistingItemHook = std::function<int()>;

// Runs the data-input message dialog (its end code; 1 is OK).
int RunDataInputMessage(const DataEntryHost& host, const DataInputMessage& message);
// Runs the existing-item question (3 keep, 4 replace, anything else cancels).
int RunExistingItemQuestion();

// Installs answers for a scope; the previous ones come back after.
class CScopedDataInputHooks
{
public:
    CScopedDataInputHooks(DataInputMessageHook message, ExistingItemHook existing);
    ~CScopedDataInputHooks();
    CScopedDataInputHooks(const CScopedDataInputHooks&) = delete;
    CScopedDataInputHooks& operator=(const CScopedDataInputHooks&) = delete;

private:
    DataInputMessageHook m_message;
    ExistingItemHook m_existing;
};

// Setting readers of the data input (user-specific override allowed).
bool ReadBoolSetting(const DataEntryHost& host, const char* key, bool defaultValue);
int ReadIntSetting(const DataEntryHost& host, const char* key, int defaultValue);
// A colour: a decimal COLORREF, "#RRGGBB" or "r, g, b", as the settings store reads colours.
std::uint32_t ReadColorSetting(const DataEntryHost& host, const char* key, std::uint32_t defaultValue);
std::u16string ReadStringSetting(const DataEntryHost& host, const char* key, const char16_t* defaultValue);
bool SettingExists(const DataEntryHost& host, const char* key);
// The employee's name in the settings' "DialogEmployeeFormat" (the data
// dialogs' captions).
std::u16string DialogEmployeeName(const DataEntryHost& host, qmt_data::IEmployee* employee);
