/*
 * Sends change documents and turns the numeric result into what a dialog does next.
 * SendScheduleDataChanges posts the document, and HandleRequestResult maps the result to an end
 * code, a failure message and whether the send was done. EndDialogForRequestResult acts on that
 * mapping, while ApplyDataDialogConfirmation does the same for dialogs whose model has already
 * sent. Both show their messages through ShowInputErrorMessage.
 */
#include "SendChanges.h"

#include <Dialog.h>
#include <MessageBox.h>
#include <QtText.h>
#include <RequestResults.h>
#include <ResourceLibrary.h>
#include <SharedHelpers.h>
#include <WaitCursor.h>
#include <qmt_rest_api.h>

namespace {

// Message of a failed send that the REST client left to the caller.
constexpr int kDuplicateMessage = 27045;
// This text takes the result code as its argument; the duplicate message is shown without one.
constexpr int kFailedSendMessage = 27046;

} // namespace

bool HasScheduleDataChanges(const qmt_rest::CScheduleDataChanges& changes)
{
    using qmt_rest::CScheduleDataChanges;
    return CScheduleDataChanges::CountItems(changes.created) +
               CScheduleDataChanges::CountItems(changes.updated) +
               CScheduleDataChanges::CountItems(changes.deleted) >
           0;
}

int SendScheduleDataChanges(qmt_rest_api::IRestAPI* rest, const qmt_rest::CScheduleDataChanges& changes,
                            int descriptionId)
{
    // A missing client gives a result code like any failed send, so callers need no separate test.
    if (rest == nullptr)
        return qmt_results::kNotSent;
    std::u16string json;
    changes.ToJSON(json);
    const std::u16string description = qmt_platform::FromQString(qmt_platform::LoadResString(descriptionId));
    // The wait cursor lasts until the function returns, and so covers the whole post.
    qmt_platform::CWaitCursor wait;
    return rest->PostScheduleData(json.c_str(), description.c_str(), nullptr);
}

RequestResultHandling HandleRequestResult(int result)
{
    // 5 to 7 were reported by the REST client already; a duplicate and codes
    // nobody reported are shown here, and the dialog stays open.
    const qmt_results::ResultRule rule = qmt_results::RuleForResult(result);
    RequestResultHandling handling;
    handling.notDone = !rule.success;
    handling.endCode = rule.dialogEndCode;
    handling.showFailure = rule.dialogShowsFailure;
    return handling;
}

bool EndDialogForRequestResult(CDialog* dialog, int result)
{
    const RequestResultHandling handling = HandleRequestResult(result);
    // An end code of 0 means the dialog stays open.
    if (handling.endCode != 0 && dialog != nullptr)
        dialog->EndDialog(handling.endCode);
    if (handling.showFailure) {
        if (result == qmt_results::kDuplicate)
            ShowInputErrorMessage(dialog, kDuplicateMessage, 0);
        else
            ShowInputErrorMessage(dialog, kFailedSendMessage, 0,
                                  qmt_platform::FromQString(QString::number(result)));
    }
    // The return value says that the send was not done, not that the dialog was ended: a duplicate
    // returns true with the dialog still open, so callers must stop on true in both cases.
    return handling.notDone;
}

bool DataDialogSendWentThrough(int sendResult)
{
    // Negative values are accepted before the result rules are asked, matching
    // ApplyDataDialogConfirmation, which passes only results from 0 upwards to
    // EndDialogForRequestResult.
    return sendResult < 0 || !HandleRequestResult(sendResult).notDone;
}

void ApplyDataDialogConfirmation(CDialog* dialog, const DataDialogConfirmation& confirmation)
{
    // An input error comes first and leaves the dialog open; the send result and the end code are
    // then not looked at.
    if (confirmation.errorId != 0) {
        ShowInputErrorMessage(dialog, confirmation.errorId, confirmation.errorFocusId);
        return;
    }
    if (confirmation.sendResult >= 0 && EndDialogForRequestResult(dialog, confirmation.sendResult))
        return;
    // Reached after a successful send, or when the result is negative; the end code then comes
    // from the model.
    if (confirmation.end && dialog != nullptr)
        dialog->EndDialog(confirmation.endCode);
}

void ShowInputErrorMessage(CDialog* dialog, int textId, int controlId, const std::u16string& first,
                           const std::u16string& second)
{
    QStringList arguments;
    // When second is given, first is passed along even if empty, so that second keeps its place as
    // the second argument.
    if (!second.empty())
        arguments << qmt_platform::ToQString(first) << qmt_platform::ToQString(second);
    else if (!first.empty())
        arguments << qmt_platform::ToQString(first);
    qmt_platform::MessageBoxById(textId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                                 dialog, arguments);
    if (dialog == nullptr || controlId == 0)
        return;
    QWidget* control = dialog->GetDlgItem(controlId);
    // The focus moves after the message box has closed, and a disabled control is left alone.
    if (control != nullptr && control->isEnabled())
        control->setFocus();
}
