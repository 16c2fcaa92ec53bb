#pragma once
// Puts the readers of the older backup formats into the restore's table of
// readers (types 1 to 6). Each reader made from the table gets a context
// read at that moment: the data object of the restore, the settings
// "RestoreLegacyBackupCodepage", "BackupRestoreMaxItemCountPerRequest" and
// "BackupRestoreWorkingTimeModelNameHoursPrecision", the user's decimal
// separator and first day of the week, and the texts of the resource
// library (an empty text keeps the reader's built-in default).

#include <functional>
#include <string>

namespace qmt_backup {

using LegacyTextSource = std::function<std::u16string(int id)>;

void RegisterLegacyRestoreReaders(LegacyTextSource texts);

} // namespace qmt_backup
