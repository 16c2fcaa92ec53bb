#pragma once
// What the main window reaches of the staff dialogs: the group dialog asked
// for by the views (message 6226, the group given by address), the staff
// administration by its command, and the keys the dialogs keep.

#include "StaffAdministrationDlg.h"

#include <MasterDataListDlg.h>
#include <cstdint>

namespace qmt_staff {

inline constexpr unsigned kMessageEditGroup = 6226;

// The id of the group at the address when it is one of the schedule's live
// groups (found by comparing addresses, so that a stale address is never
// read); 0 for anything else.
std::int32_t GroupIdOfViewMessage(std::uintptr_t item, qmt_data::IData* data);

// Opens the group dialog for the group with that id as the data holds it now
// (after a refresh), if the user's rights let it open, read-only without
// write access; IDCANCEL when it is gone or may not open.
int RunViewGroupDialog(std::int32_t id, const qmt_masterdata::MasterDataServices& services, QWidget* parent);

// Runs the staff administration; its end code.
int RunStaffAdministration(const qmt_masterdata::MasterDataServices& services, StaffAdministrationHooks hooks,
                           QWidget* parent);

// Marks the keys that the staff dialogs keep in the configuration file.
void MarkStaffSettingsToSave(qmt_settings::ISettings* settings);

} // namespace qmt_staff
