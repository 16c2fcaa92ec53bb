#pragma once
// The rules of the restore dialog that need no window: which message a
// result shows, which end code a request result gives, where the file
// chooser starts next time, and the default minimum date.

#include <DayNumber.h>
#include <cstddef>
#include <string>
#include <string_view>

namespace qmt_backup_io {

// String ids of the restore dialog's messages.
enum RestoreMessage : int
{
    kOpenBackupFilterStringId = 6451,
    kOpenBackupTitleStringId = 6452,
    kConfirmRestoreStringId = 6455,
    kConfirmRestoreFromStringId = 6456,
    kRestoredStringId = 6470,
    kRestoreCancelledStringId = 6471,
    kRestoredLeavingOutStringId = 6472,
    kMoreLeftOutStringId = 6473,
    kCannotReadStringId = 6480,
    kNotABackupStringId = 6481,
    kDamagedBackupStringId = 6482,
    kRestoreFailedStringId = 6483,
    kNewerProgramStringId = 6484,
    // The messages above with the reason as %2.
    kCannotReadBecauseStringId = 6485,
    kDamagedBackupBecauseStringId = 6486,
    kRestoreFailedBecauseStringId = 6487,
    kNewerProgramBecauseStringId = 6488,
};

// The most texts of what a restore left out that its message lists; the
// log holds them all.
inline constexpr std::size_t kLeftOutTextsShown = 15;

// The message for a file that could not be loaded (format detection's result).
int LoadFailureMessage(int result);
// The message for a restore that failed with `result` (not 0 and not 2).
int RestoreFailureMessage(int result);
// The message that also names the reason, for a message of a file that
// could not be loaded or restored (the same id when it has no such form).
int MessageWithReason(int stringId);
// The dialog's end code for the last request result of a failed restore: a
// lost login, a missing schedule or one to reopen; 0 keeps the dialog open.
int EndCodeForRequestResult(int requestResult);
// The path up to and including its last slash (or backslash); empty when it
// has none.
std::u16string FolderOfPath(std::u16string_view path);
// 1 January of the current year.
DayNumber FirstDayOfThisYear();

} // namespace qmt_backup_io
