/*
 * Runs the account dialogs for the main window. RunAccountCommand turns a command number into one
 * modal dialog, after checking for an open schedule and making the requests that dialog needs, and
 * reports the end as an AccountCommandOutcome. Ended and RequestFailed build that outcome, and its
 * isRequestResult flag tells a dialog's end code from the result of a failed request. Requests
 * made ahead of a dialog run under a wait cursor that is gone before the dialog opens.
 * IsAccountCommand lists the same commands as the switch in RunAccountCommand, so a new command
 * has to go into both.
 */
#include "AccountDialogs.h"

#include "CollaboratorsDlg.h"
#include "PasswordConfirmationDlgs.h"
#include "ScheduleChangeLogDlg.h"
#include "ScheduleBackupDlg.h"
#include "ScheduleDlg.h"
#include "UpdatePasswordDlg.h"
#include "UserProfileDlg.h"
#include "UserRightsDlg.h"

#include <ApiRecords.h>
#include <MessageBox.h>
#include <RequestWait.h>
#include <RestAPI.h>
#include <qmt_rest_api.h>

using namespace qmt_platform;

namespace qmt_account {

namespace {

constexpr int DeleteOwnScheduleStringId = 815;
constexpr int LeaveScheduleStringId = 816;

AccountCommandOutcome Ended(int endCode)
{
    AccountCommandOutcome outcome;
    outcome.endCode = endCode;
    return outcome;
}

// The same number can be a dialog's end code or a request result, so the flag must be set here for
// the caller to read it rightly. A missing client or schedule comes through here too, with 5 and
// no request made.
AccountCommandOutcome RequestFailed(int result)
{
    AccountCommandOutcome outcome;
    outcome.endCode = result;
    outcome.isRequestResult = true;
    return outcome;
}

// The open schedule's collaborators, with the logged-in user's record
// refreshed on request, under the wait cursor.
int ReadCollaborators(qmt_rest::CRestAPI& rest, qmt_rest_api::IApiSchedule& open, bool refreshUser,
                      qmt_rest::CollaboratorList& records)
{
    qmt_rest::CWaitCursor wait;
    return rest.GetCollaborators(open.GetApiId(), records, refreshUser, -1);
}

// The empty API id makes this the dialog for a new schedule, where EditOpenSchedule passes the
// open one's. openApiId is filled only after IDOK with the user's wish to open it; otherwise it
// stays empty and there is nothing to open.
AccountCommandOutcome CreateSchedule(qmt_rest::CRestAPI& rest, QWidget* parent)
{
    CScheduleDlg dialog(&rest, {}, parent);
    AccountCommandOutcome outcome = Ended(dialog.DoModal());
    if (outcome.endCode == IDOK && dialog.m_openCreatedSchedule)
        outcome.openApiId = dialog.m_createdApiId;
    return outcome;
}

AccountCommandOutcome EditOpenSchedule(qmt_rest::CRestAPI& rest, QWidget* parent)
{
    qmt_rest_api::IApiSchedule* open = rest.GetOpenSchedule();
    if (open == nullptr)
        return RequestFailed(5);
    // A copy of the id, because KeepOpenScheduleRecord below puts another record in place of the
    // one open points to; open is not used after this line.
    const std::u16string apiId = open->GetApiId();
    // The settings are read again: someone may have changed them meanwhile.
    qmt_rest_api::IApiSchedule* record = nullptr;
    int result;
    {
        // The block ends the wait cursor before the dialog can appear.
        qmt_rest::CWaitCursor wait;
        result = rest.GetSchedule(apiId.c_str(), false, false, true, &record);
    }
    // A record that comes back with an error result is released here. Success without a record is
    // reported as 5, since result 0 would read as no failure.
    if (result != 0 || record == nullptr) {
        if (record != nullptr)
            record->Release();
        return RequestFailed(result != 0 ? result : 5);
    }
    // The client keeps the fresh record (the title follows it even when the
    // dialog is cancelled); the dialog is filled from it, after which its
    // self-hosted connection, password included, does not stay in memory.
    qmt_rest::CApiSchedule* kept = rest.KeepOpenScheduleRecord(record);
    if (kept == nullptr)
        return RequestFailed(5);
    CScheduleDlg dialog(&rest, apiId, parent);
    // Settings and id are copied out before ClearSelfHostedConnection empties the connection in
    // the kept record; in the other order the dialog would start without it.
    dialog.m_settings = ScheduleSettingsFromRecord(*kept);
    dialog.m_scheduleId = kept->GetID();
    kept->ClearSelfHostedConnection();
    AccountCommandOutcome outcome = Ended(dialog.DoModal());
    // A cancelled dialog leaves the schedule open even if notActive was changed in it.
    if (outcome.endCode == IDOK && dialog.m_settings.notActive)
        rest.CloseSchedule();
    return outcome;
}

} // namespace

bool IsAccountCommand(int command)
{
    switch (command) {
    case kCommandCreateSchedule:
    case kCommandEditSchedule:
    case kCommandDeleteSchedule:
    case kCommandTransferSchedule:
    case kCommandUserProfile:
    case kCommandChangePassword:
    case kCommandDeleteAccount:
    case kCommandBackup:
    case kCommandCollaborators:
    case kCommandChangeLog:
    case kCommandUserRights:
        return true;
    default:
        return false;
    }
}

int DeleteScheduleMenuStringId(qmt_rest::CRestAPI& rest)
{
    // With no schedule open the text is the one for deleting an own schedule.
    qmt_rest_api::IApiSchedule* open = rest.GetOpenSchedule();
    return open == nullptr || open->IsOwnedByCurrentUser() ? DeleteOwnScheduleStringId : LeaveScheduleStringId;
}

AccountCommandOutcome RunAccountCommand(int command, const AccountServices& services, QWidget* parent)
{
    if (services.rest == nullptr)
        return RequestFailed(5);
    qmt_rest::CRestAPI& rest = *services.rest;
    qmt_settings::ISettings* settings = services.settings;
    switch (command) {
    case kCommandCreateSchedule:
        return CreateSchedule(rest, parent);
    case kCommandEditSchedule:
        return EditOpenSchedule(rest, parent);
    case kCommandDeleteSchedule: {
        qmt_rest_api::IApiSchedule* open = rest.GetOpenSchedule();
        if (open == nullptr)
            return RequestFailed(5);
        int endCode;
        // Ownership picks the dialog: the owner deletes the schedule, anyone else only ends their
        // collaboration. After IDOK in either one the schedule is closed.
        if (open->IsOwnedByCurrentUser()) {
            CDeleteScheduleDlg dialog(&rest, parent);
            endCode = dialog.DoModal();
        } else {
            CDeleteScheduleCollaborationDlg dialog(&rest, parent);
            endCode = dialog.DoModal();
        }
        if (endCode == IDOK)
            rest.CloseSchedule();
        return Ended(endCode);
    }
    case kCommandTransferSchedule: {
        qmt_rest_api::IApiSchedule* open = rest.GetOpenSchedule();
        if (open == nullptr)
            return RequestFailed(5);
        CTransferScheduleOwnershipDlg dialog(&rest, parent);
        // Keeping the present owner is offered, and preset to 1, only when the schedule has a
        // collaborator record; without one both members are off.
        const bool collaborator = open->GetCollaborator() != nullptr;
        dialog.m_offerKeepOwner = collaborator;
        dialog.m_keepOwner = collaborator ? 1 : 0;
        return Ended(dialog.DoModal());
    }
    case kCommandUserProfile: {
        int result;
        {
            qmt_rest::CWaitCursor wait;
            result = rest.RefreshUser();
        }
        if (result != 0)
            return RequestFailed(result);
        CUserProfileDlg dialog(&rest, parent);
        return Ended(dialog.DoModal());
    }
    case kCommandChangePassword: {
        CUpdatePasswordDlg dialog(&rest, settings, parent);
        return Ended(dialog.DoModal());
    }
    case kCommandDeleteAccount: {
        CDeleteUserDlg dialog(&rest, parent);
        return Ended(dialog.DoModal());
    }
    case kCommandCollaborators: {
        qmt_rest_api::IApiSchedule* open = rest.GetOpenSchedule();
        if (open == nullptr)
            return RequestFailed(5);
        qmt_rest::CollaboratorList records;
        if (const int result = ReadCollaborators(rest, *open, true, records); result != 0)
            return RequestFailed(result);
        // The record pointers move to the dialog. Clearing the list afterwards makes sure it holds
        // none of them, as a moved-from vector is only promised to be in some valid state.
        std::vector<qmt_rest_api::IApiScheduleCollaborator*> taken = std::move(records.items);
        records.items.clear();
        CCollaboratorsDlg dialog(&rest, settings, open, std::move(taken), parent);
        return Ended(dialog.DoModal());
    }
    case kCommandChangeLog: {
        qmt_rest_api::IApiSchedule* open = rest.GetOpenSchedule();
        if (open == nullptr)
            return RequestFailed(5);
        // The collaborators name who made each change.
        qmt_rest::CollaboratorList records;
        if (const int result = ReadCollaborators(rest, *open, false, records); result != 0)
            return RequestFailed(result);
        // Unlike in the collaborators command, the pointers stay in records, which is declared
        // before the dialog and so outlives it.
        CScheduleChangeLogDlg dialog(&rest, settings, services.data, records.items, parent);
        return Ended(dialog.DoModal());
    }
    case kCommandUserRights: {
        qmt_rest_api::IApiSchedule* open = rest.GetOpenSchedule();
        if (open == nullptr)
            return RequestFailed(5);
        // Only the owner and the admins change rights.
        if (!open->IsCurrentUserOwnerOrAdmin())
            return Ended(IDCANCEL);
        qmt_rest::CollaboratorList records;
        if (const int result = ReadCollaborators(rest, *open, false, records); result != 0)
            return RequestFailed(result);
        CUserRightsDlg dialog(&rest, settings, services.data, open, records.items, parent);
        return Ended(dialog.DoModal());
    }
    case kCommandBackup: {
        if (rest.GetOpenSchedule() == nullptr)
            return RequestFailed(5);
        CScheduleBackupDlg dialog(&rest, settings, services.data,
                                  {services.programVersion, services.dataModuleVersion}, parent);
        return Ended(dialog.DoModal());
    }
    default:
        return Ended(IDCANCEL);
    }
}

} // namespace qmt_account
