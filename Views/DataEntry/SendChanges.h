#pragma once
// Sending a change document of the views plug-in to the schedule service,
// and what a data dialog does with the result code.
//
// A request succeeded only with result 0. 1, 2 and 3 end a data dialog with
// the host's end codes (log in again, choose a schedule, reopen it); every
// other code, 4 and codes nobody knows included, is a failure: the dialog
// stays open, so the planner's input is not lost.

#include "DataEntryHost.h"

#include <ScheduleDataChanges.h>
#include <string>

class QWidget;
class CDialog;
namespace qmt_rest_api {
class IRestAPI;
}

// True when any of the three lists holds an item.
bool HasScheduleDataChanges(const qmt_rest::CScheduleDataChanges& changes);

// Posts the document with the description (a string id of the resource
// library) under the wait cursor and returns the REST client's result code.
// The answer is applied to the data module inside the call, so no pointer
// into it may be used afterwards. Without a REST client the result is 5 (not
// sent; nothing to report). The document is left as it is.
int SendScheduleDataChanges(qmt_rest_api::IRestAPI* rest, const qmt_rest::CScheduleDataChanges& changes,
                            int descriptionId);

// What a data dialog does after a send.
struct RequestResultHandling
{
    bool notDone = false;     // the caller must not treat the change as done
    int endCode = 0;          // not 0: end the dialog with this code
    bool showFailure = false; // the plug-in shows the failure itself (4, unknown codes)
};
RequestResultHandling HandleRequestResult(int result);

// Applies HandleRequestResult to a dialog: ends it for 1 to 3, shows the
// failure message for 4 and unknown codes. True when the caller must not
// treat the change as done (the dialog then ends or stays open).
bool EndDialogForRequestResult(CDialog* dialog, int result);

// What the OK of a data dialog came to, decided by the dialog's model
// without a widget: an input error to show (the dialog stays open), the
// result of the one send it made, and whether the dialog then ends.
struct DataDialogConfirmation
{
    int errorId = 0;     // not 0: show this input error, focus errorFocusId, stay open
    int errorFocusId = 0;
    int sendResult = -1; // the send's result code; -1 when nothing was sent
    bool end = false;    // end the dialog with endCode
    int endCode = 0;
};

// Whether a send's result lets the dialog's model go on as after a change
// that went through (remembering input, ending with IDOK).
bool DataDialogSendWentThrough(int sendResult);

// Applies a confirmation to its dialog: the input error, then the result's
// handling (1 to 3 end the dialog with 1001 to 1003; failures keep it open),
// then the end.
void ApplyDataDialogConfirmation(CDialog* dialog, const DataDialogConfirmation& confirmation);

// An error message box with the text of textId, formatted with the
// non-empty arguments; then the focus goes to the dialog's control when it
// exists and is enabled.
void ShowInputErrorMessage(CDialog* dialog, int textId, int controlId, const std::u16string& first = {},
                           const std::u16string& second = {});
