#pragma once
// RequestResults.h: the one table of what a request's result code means to
// the program. The REST client answers every request with a small integer;
// the main window and the dialogs of the host and the plug-ins all judge it
// here, so that a code never means success to one of them and failure to
// another. A request succeeded only with 0: the duplicate (4) and any code
// this table does not know are failures (a caller keeps its own handling of
// the duplicate).

namespace qmt_results {

// Result codes of the REST client.
inline constexpr int kSuccess = 0;
inline constexpr int kLoginLost = 1;        // nobody is logged in, or the login is no longer valid
inline constexpr int kScheduleNotFound = 2; // the schedule does not exist
inline constexpr int kReopenSchedule = 3;   // the open schedule must be loaded again
inline constexpr int kDuplicate = 4;        // the service refused a duplicate; no message was shown
inline constexpr int kNotSent = 5;          // no schedule open, or a failure whose message was shown
inline constexpr int kOtherFailure = 6; // a failure the caller need not report (not from the client itself)
inline constexpr int kServiceUnavailable = 7; // the service is not available for the moment; message shown
inline constexpr int kArrayTooSmall = 8;      // the caller's array cannot hold the records
inline constexpr int kOutcomeUnknown = 9; // a change was sent, no answer came: stored or not; message shown

// End codes with which a data dialog hands a lost login, a missing schedule
// or a schedule to reopen to the host.
inline constexpr int kEndCodeRelogin = 1001;
inline constexpr int kEndCodeSelectSchedule = 1002;
inline constexpr int kEndCodeReopenSchedule = 1003;

// What the main window does about a code.
enum class WindowReaction
{
    None,
    Relogin,        // the login dialog, then the schedule that was open
    SelectSchedule, // the schedule list
    Reopen,         // closes and opens the open schedule again
};

// Whether a dialog that reacts to a code stops what it was doing.
enum class DialogStop
{
    No,
    Yes,
    AsCallerSays, // the message was shown; some dialogs stay where they are
};

// One row of the table.
struct ResultRule
{
    bool success = false;
    // The main window: its reaction, and its answer to the caller (true: the
    // request did not succeed and has been dealt with; the caller stops).
    WindowReaction window = WindowReaction::None;
    bool windowStops = true;
    // A dialog: not 0 ends it with this end code (the host then reacts as
    // for the result code); else it stays open, showing the failure itself
    // when nobody has shown it yet.
    int dialogEndCode = 0;
    bool dialogShowsFailure = false;
    DialogStop dialogStops = DialogStop::Yes;
};

// The row of any result code; codes the table does not know get the row of
// an unreported failure.
ResultRule RuleForResult(int result);

// What the main window does about a data dialog's end code: 1001 to 1003 as
// for the result codes 1 to 3 (and the caller stops); any other end code
// (OK, Cancel, the dialogs' own) nothing.
struct EndCodeRule
{
    WindowReaction window = WindowReaction::None;
    bool windowStops = false;
};
EndCodeRule RuleForDialogEnd(int endCode);

} // namespace qmt_results
