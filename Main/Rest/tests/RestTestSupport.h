#pragma once
// What the REST client's tests share: an offscreen application with the
// resource library, a client wired to its own settings, events, data module
// and log, and a recorder of the message boxes it shows.

#include <AppEvents.h>
#include <Data.h>
#include <MessageBox.h>
#include <RestAPI.h>
#include <Settings.h>
#include <memory>
#include <string>
#include <vector>

namespace qmt_rest::test {

// Creates the QApplication (offscreen) and loads VM6Res.rcc once.
void EnsureApplication();

std::u16string Wide(const std::string& text);
std::string Narrow(std::u16string_view text);

// One client with everything it talks to.
struct ClientRig
{
    explicit ClientRig(const std::string& url = {}, const std::string& caFile = {},
                       std::unique_ptr<qmt_http::ITransport> transport = nullptr);

    std::unique_ptr<CSettings> settings;
    std::unique_ptr<CAppEvents> events;
    std::unique_ptr<qmt_data::CData> data;
    std::vector<std::u16string> log;
    std::vector<int> firedEvents;
    // The undo items the client pushed: description and log (released with
    // the rig, and when the open schedule closes, as the undo list is).
    std::vector<std::pair<std::u16string, qmt_data::ITransactionLog*>> undoItems;
    std::unique_ptr<CRestAPI> client;
    ~ClientRig();

    bool LogContains(std::u16string_view text) const;
    // Forgets the undo items pushed so far, releasing their logs.
    void ClearUndoItems();

private:
    struct EventSink
    {
        ClientRig* rig;
        int event;
    };
    std::vector<std::unique_ptr<EventSink>> sinks;
};

// A backup of format 6 in `folder` with the given data entries, made with
// zip -6; its description names the backed-up schedule 4, api id "abc".
std::u16string MakeBackupZip(const std::string& folder, const std::vector<std::string>& entries,
                             const std::string& app = "vm");

// Records the message boxes shown while it lives and answers them with OK.
class MessageRecorder
{
public:
    MessageRecorder();
    std::vector<int> ids; // string ids (0 for a built-in text)
    std::vector<QString> texts;

private:
    qmt_platform::CScopedMessageBoxHook m_hook;
};

} // namespace qmt_rest::test
