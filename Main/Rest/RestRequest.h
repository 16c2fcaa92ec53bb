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
#include <memory>
#include <string>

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
    LoadProgress* progress = nullptr;
    // The data requests: a successful answer stays the service's UTF-8 in
    // Answer::bytes (checked, never widened) for the data module's UTF-8
    // load; every other answer is read as Answer::text.
    bool utf8Answer = false;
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
// document on the transfer's thread, eight bytes at a time.
std::int64_t CountOpeningBraces(const char* block, std::size_t length);

struct CRestAPI::LoadProgress
{
    std::int32_t expected = -1;
    std::atomic<std::int64_t> braces{0};
    std::unique_ptr<CProgressWindow> window;

    void ShowDownload()
    {
        if (!window)
            return;
        const double share = static_cast<double>(braces.load()) / (expected + 5) * 50.0;
        window->SetPosition(static_cast<int>(std::min(std::ceil(share), 50.0)));
    }
};

} // namespace qmt_rest
