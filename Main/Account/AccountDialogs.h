#pragma once
// The account dialogs by the main window's command that opens them, with
// what the main window does around each: the one place it asks, so that its
// command table only names the commands.

#include <string>

class QWidget;

namespace qmt_data {
class IData;
}
namespace qmt_rest {
class CRestAPI;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_account {

// The main window's commands of the account dialogs.
inline constexpr int kCommandCreateSchedule = 32977;
inline constexpr int kCommandEditSchedule = 32975;
inline constexpr int kCommandDeleteSchedule = 32974;
inline constexpr int kCommandTransferSchedule = 32978;
inline constexpr int kCommandUserProfile = 32826;
inline constexpr int kCommandChangePassword = 32937;
inline constexpr int kCommandDeleteAccount = 32990;
inline constexpr int kCommandBackup = 32960;
inline constexpr int kCommandCollaborators = 32979;
inline constexpr int kCommandChangeLog = 32962;
inline constexpr int kCommandUserRights = 32976;

// Whether the command opens one of these dialogs.
bool IsAccountCommand(int command);

// What the main window does next.
struct AccountCommandOutcome
{
    // The end code of the dialog, or the result of a request the command
    // made before it (for the main window's result handling).
    int endCode = 2;
    bool isRequestResult = false;
    // Open this schedule (a created schedule the user asked to open).
    std::u16string openApiId;
};

// What the dialogs work with.
struct AccountServices
{
    qmt_rest::CRestAPI* rest = nullptr;
    qmt_settings::ISettings* settings = nullptr;
    qmt_data::IData* data = nullptr; // holds the open schedule (backup)
    std::u16string programVersion;
    std::u16string dataModuleVersion;
};

// Runs the command's dialog modally. Before it: the schedule settings read
// the open schedule's record again and the client keeps it in place of the
// one it held (event 10), the profile reads the user's record. After
// it: a schedule deleted, left or made inactive is closed; a deleted account
// has been logged out by the client.
AccountCommandOutcome RunAccountCommand(int command, const AccountServices& services, QWidget* parent);

// The menu text of the delete command: deleting an own schedule, or leaving
// another's (string ids).
int DeleteScheduleMenuStringId(qmt_rest::CRestAPI& rest);

} // namespace qmt_account
