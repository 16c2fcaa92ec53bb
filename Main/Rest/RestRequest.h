#pragma once
// The request and answer records of CRestAPI's pipeline and the small
// helpers that the resource files share (internal to Main/Rest).

#include "RequestWait.h"
#include "RestAPI.h"

#include <NullSafeText.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <Unicode.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qmt_rest {

// Default messages of the endpoints.
enum DefaultMessage : int
{
    MsgGetSchedules = 607,
    MsgUpdateUser = 613,
    MsgUpdatePassword = 614,
    MsgGetCollaborators = 616,
    MsgDeleteSchedule = 617,
    MsgDeleteCollaborator = 618,
    MsgUpdateSchedule = 619,
    MsgLogin = 620,
    MsgLoginWithToken = 621,
    MsgRefreshUser = 623,
    MsgCreateSchedule = 624,
    MsgUpdateCollaborator = 627,
    MsgAddCollaborators = 628,
    MsgTransferSchedule = 636,
    MsgGetSchedule = 637,
    MsgRefreshData = 641,
    MsgOpenSchedule = 645,
    MsgUpdateCollaborators = 647,
    MsgPurgeSchedule = 648,
    MsgDeleteUser = 649,
    MsgPostData = 653,
    MsgPostOutcomeUnknown = 654,
    MsgGetChangeLog = 660,
    MsgTestConnection = 626,
};

constexpr int kProgressCaption = 700;
constexpr int kProgressText = 701;
constexpr int kProgressTextNamed = 702;

inline std::string Utf8(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

struct CRestAPI::Request
{
    bool post = false;
    std::u16string override; // "PUT", "DELETE", "GET" or empty
    std::vector<std::u16string> segments;
    QueryPairs pairs;
    std::string body;
    bool needsLogin = true;
    // With useToken false, `token` is sent instead of the login's (the token
    // login); an empty token sends no authorisation.
    bool useToken = true;
    std::u16string token;
    int defaultMessage = 0;
    std::u16string email; // the address of a login attempt, for the error
    // A change document's id (header "QMT-Change-Id"); empty: none sent.
    std::u16string changeId;
    LoadProgress* progress = nullptr;
    // The data requests: a successful answer stays the service's UTF-8 in
    // Answer::bytes (checked, never widened) for the data module's UTF-8
    // load; every other answer is read as Answer::text.
    bool utf8Answer = false;
    // The open: a successful answer goes into the data module's streamed
    // load while it arrives (never held whole); see AnswerStream.
    AnswerStream* stream = nullptr;
    std::u16string path; // built by RunRequest
};

struct CRestAPI::Answer
{
    std::u16string text;
    // The body as the service sent it, on requests with utf8Answer only.
    qmt_http::CReceiveBuffer bytes;
    bool sorted = false;
    bool showAnswerNotification = true;
};

// How many opening braces a block of an answer holds: the progress of a
// schedule's data document is told by its items. Runs over every byte of the
// document on the transfer's thread, sixteen bytes at a time where the
// processor allows, else eight.
std::int64_t CountOpeningBraces(const char* block, std::size_t length);

// Well-formed UTF-8 checked piece by piece: a sequence that a piece cuts is
// finished with the start of the next one.
class CUtf8Stream
{
public:
    // False once the bytes so far are no valid UTF-8.
    bool Feed(const char* bytes, std::size_t length);
    // False when the last piece ended inside a sequence.
    bool Finish() const { return m_pendingLength == 0; }
    // The bytes of a sequence that the last piece cut (0 to 3), kept here
    // until the next piece completes it.
    std::string_view Pending() const { return {m_pending, m_pendingLength}; }

private:
    char m_pending[8] = {};
    std::size_t m_pendingLength = 0;
};

// How many bytes at the end of `bytes` begin a sequence that is well-formed
// so far but not complete (0 to 3); -1 when the bytes are no valid UTF-8.
int Utf8OpenTail(std::string_view bytes);

// The progress of a full load: the opening braces of the answer received,
// the records the data module has read of it (both counted on the transfer's
// thread), and the window the GUI thread moves.
struct CRestAPI::LoadProgress
{
    std::int32_t expected = -1;
    std::atomic<std::int64_t> braces{0};
    std::atomic<std::uint32_t> records{0};
    std::unique_ptr<CProgressWindow> window;

    // The download's share fills the first half, the records read the
    // second; read while it arrives, the answer moves both at once.
    void Show()
    {
        if (!window)
            return;
        const double download = static_cast<double>(braces.load()) / (expected + 5) * 50.0;
        const double loaded = static_cast<double>(records.load()) / (expected + 5) * 50.0;
        window->SetPosition(static_cast<int>(std::min(std::ceil(download), 50.0)) +
                            static_cast<int>(std::min(loaded, 50.0)));
    }
};

struct DataLoadRelease
{
    void operator()(qmt_data::IDataLoad* load) const { load->Release(); }
};

// The answer of an open as it arrives, on the transfer's thread: with the
// status "success" every piece is checked for UTF-8 and fed to the data
// module's streamed load (made at the first piece, when the headers say
// whether the document is sorted); any other answer (an error envelope) is
// kept whole for the status check.
struct CRestAPI::AnswerStream
{
    qmt_data::IData* data = nullptr;
    LoadProgress* progress = nullptr;
    const std::map<std::u16string, std::u16string>* headers = nullptr;
    std::unique_ptr<qmt_data::IDataLoad, DataLoadRelease> load;
    bool decided = false;
    bool loading = false;
    CUtf8Stream utf8;
    std::string kept;
};

} // namespace qmt_rest
