#pragma once
// The result codes of an import pass or run.

enum ImportResultCode : int
{
    ImportSucceeded = 0,
    ImportCheckFailed = 2,
    ImportPrepareFailed = 3,
    ImportNotAllowed = 4,
    ImportFileMissing = 5,
    ImportPostFailed = 6,
    // The planner cancelled the check or the run in its progress window
    // before anything was sent: nothing was posted, nothing to tell.
    ImportCancelled = 7,
};

// The request result of a run that sent no request: not 0, which would tell
// the caller that the service accepted a change.
inline constexpr int RequestNotSent = -1;
