#pragma once
// The organisation dialogs by the main window's command that opens them:
// the one place the main window asks, so that its command table only names
// the commands.

#include <MasterDataListDlg.h>
#include <cstdint>

class QWidget;

namespace qmt_settings {
class ISettings;
}

namespace qmt_organisation {

// The main window's commands of the organisation dialogs.
inline constexpr int kCommandHolidays = 32789;
inline constexpr int kCommandSurchargeTypes = 32835;
inline constexpr int kCommandWorkplaces = 32839;
inline constexpr int kCommandLeaveTypes = 32849;
inline constexpr int kCommandShiftTypes = 32848;
inline constexpr int kCommandShiftCycles = 32846;
inline constexpr int kCommandShiftRequirements = 32840;
inline constexpr int kCommandWorkingTimeModels = 32842;

// The messages by which the views ask the main window to open the item
// dialog of a shift type (6224) or a leave type (6225) given by address.
inline constexpr unsigned kMessageEditShiftType = 6224;
inline constexpr unsigned kMessageEditLeaveType = 6225;

// The id of the item a views message names, when the address is one of the
// live items of the message's collection (found by comparing addresses, so
// that a stale address is never read); 0 for anything else.
std::int32_t ItemIdOfViewMessage(unsigned message, std::uintptr_t item, qmt_data::IData* data);

// Opens the item dialog of the message's kind for the item with that id, as
// the data holds it now (after a refresh); IDCANCEL when it is gone.
int RunViewItemDialog(unsigned message, std::int32_t id, const qmt_masterdata::MasterDataServices& services,
                      bool readOnly, QWidget* parent);

// Whether the command opens an organisation dialog.
bool IsOrganisationCommand(int command);

// Runs the command's dialog modally; its end code (IDCANCEL for a command
// that is not one of these).
int RunOrganisationDialog(int command, const qmt_masterdata::MasterDataServices& services, bool readOnly,
                          QWidget* parent);

// Marks the keys that the organisation dialogs keep in the configuration
// file (their sizes and the lists' show-hidden switches); the main window
// calls it among its save-settings callbacks.
void MarkOrganisationSettingsToSave(qmt_settings::ISettings* settings);

} // namespace qmt_organisation
