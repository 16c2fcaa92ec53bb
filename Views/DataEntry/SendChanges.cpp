#include "SendChanges.h"

#include <Dialog.h>
#include <MessageBox.h>
#include <QGuiApplication>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SharedHelpers.h>
#include <qmt_rest_api.h>

namespace {

// Result codes of the REST client that the plug-in relies on.
constexpr int kResultDuplicate = 4;
constexpr int kResultNotSent = 5;
constexpr int kLastHandledFailure = 9;

// Message of a failed send that the REST client left to the caller.
constexpr int kDuplicateMessage = 27045;
constexpr int kFailedSendMessage = 27046;

// Restores the cursor shown before, also when the post throws.
class CWaitCursor
{
public:
    CWaitCursor()
    {
        if (qGuiApp != nullptr)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CWaitCursor()
    {
        if (qGuiApp != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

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
    if (rest == nullptr)
        return kResultNotSent;
    std::u16string json;
    changes.ToJSON(json);
    const std::u16string description = qmt_platform::FromQString(qmt_platform::LoadResString(descriptionId));
    CWaitCursor wait;
    return rest->PostScheduleData(json.c_str(), description.c_str(), nullptr);
}

RequestResultHandling HandleRequestResult(int result)
{
    RequestResultHandling handling;
    if (qmt_toolkit::IsRequestSuccess(result))
        return handling;
    handling.notDone = true;
    switch (result) {
    case 1:
        handling.endCode = qmt_toolkit::kEndCodeRelogin;
        break;
    case 2:
        handling.endCode = qmt_toolkit::kEndCodeScheduleList;
        break;
    case 3:
        handling.endCode = qmt_toolkit::kEndCodeReopenSchedule;
        break;
    default:
        // 5 to 9 were reported by the REST client already; a duplicate and
        // codes nobody knows are shown here, and the dialog stays open.
        handling.showFailure = result == kResultDuplicate || result < 0 || result > kLastHandledFailure;
        break;
    }
    return handling;
}

bool EndDialogForRequestResult(CDialog* dialog, int result)
{
    const RequestResultHandling handling = HandleRequestResult(result);
    if (handling.endCode != 0 && dialog != nullptr)
        dialog->EndDialog(handling.endCode);
    if (handling.showFailure) {
        if (result == kResultDuplicate)
            ShowInputErrorMessage(dialog, kDuplicateMessage, 0);
        else
            ShowInputErrorMessage(dialog, kFailedSendMessage, 0,
                                  qmt_platform::FromQString(QString::number(result)));
    }
    return handling.notDone;
}

void ShowInputErrorMessage(CDialog* dialog, int textId, int controlId, const std::u16string& first,
                           const std::u16string& second)
{
    QStringList arguments;
    if (!second.empty())
        arguments << qmt_platform::ToQString(first) << qmt_platform::ToQString(second);
    else if (!first.empty())
        arguments << qmt_platform::ToQString(first);
    qmt_platform::MessageBoxById(textId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                                 dialog, arguments);
    if (dialog == nullptr || controlId == 0)
        return;
    QWidget* control = dialog->GetDlgItem(controlId);
    if (control != nullptr && control->isEnabled())
        control->setFocus();
}
