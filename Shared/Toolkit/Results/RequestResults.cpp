/*
 * Maps a request's result code to one row that serves both the main window and the dialogs, and
 * maps a dialog's end code back to a window reaction. The two switches must agree: code 1 ends a
 * dialog with 1001, which RuleForDialogEnd turns into the same Relogin.
 */
#include "RequestResults.h"

namespace qmt_results {

ResultRule RuleForResult(int result)
{
    using enum WindowReaction;
    // success, window, windowStops, dialogEndCode, dialogShowsFailure, dialogStops
    switch (result) {
    case kSuccess:
        return {true, None, false, 0, false, DialogStop::No};
    case kLoginLost:
        return {false, Relogin, true, kEndCodeRelogin, false, DialogStop::Yes};
    case kScheduleNotFound:
        return {false, SelectSchedule, true, kEndCodeSelectSchedule, false, DialogStop::Yes};
    case kReopenSchedule:
        return {false, Reopen, true, kEndCodeReopenSchedule, false, DialogStop::Yes};
    case kDuplicate:
        // The caller's own: it says what was refused, and decides what follows.
        return {false, None, false, 0, true, DialogStop::No};
    // No end code, so a dialog stays open, and it shows nothing because the message has already
    // appeared.
    case kNotSent:
    case kServiceUnavailable:
    case kOutcomeUnknown:
        return {false, None, true, 0, false, DialogStop::AsCallerSays};
    case kOtherFailure:
        return {false, None, true, 0, false, DialogStop::Yes};
    case kArrayTooSmall:
    default:
        // Nobody has said anything about these yet.
        return {false, None, true, 0, true, DialogStop::Yes};
    }
}

EndCodeRule RuleForDialogEnd(int endCode)
{
    switch (endCode) {
    case kEndCodeRelogin:
        return {WindowReaction::Relogin, true};
    case kEndCodeSelectSchedule:
        return {WindowReaction::SelectSchedule, true};
    case kEndCodeReopenSchedule:
        return {WindowReaction::Reopen, true};
    // This includes 0, the value of rows that do not end a dialog.
    default:
        return {WindowReaction::None, false};
    }
}

} // namespace qmt_results
