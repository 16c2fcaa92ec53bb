#pragma once
// The request and answer records of CRestAPI's pipeline (internal to
// Main/Rest).

#include "RequestWait.h"
#include "RestAPI.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>

namespace qmt_rest {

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
    std::u16string path; // built by RunRequest
};

struct CRestAPI::Answer
{
    std::u16string text;
    bool sorted = false;
    bool showAnswerNotification = true;
};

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
