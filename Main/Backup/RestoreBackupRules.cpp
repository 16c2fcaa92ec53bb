/*
 * Turns the numeric results of reading and restoring a backup into message ids and dialog end
 * codes, and works out the folder and first day of the year that the dialog uses.
 */
#include "RestoreBackupRules.h"

#include <RequestResults.h>

namespace qmt_backup_io {

int LoadFailureMessage(int result)
{
    switch (result) {
    case 7:
        return kCannotReadStringId;
    case 11:
        return kDamagedBackupStringId;
    case 12:
        return kNewerProgramStringId;
    default:
        return kNotABackupStringId;
    }
}

int RestoreFailureMessage(int result)
{
    switch (result) {
    case 7:
        return kCannotReadStringId;
    // Result 8 counts as damage here, while LoadFailureMessage gives it the default message.
    case 8:
    case 11:
        return kDamagedBackupStringId;
    case 12:
        return kNewerProgramStringId;
    default:
        return kRestoreFailedStringId;
    }
}

int MessageWithReason(int stringId)
{
    switch (stringId) {
    case kCannotReadStringId:
        return kCannotReadBecauseStringId;
    case kDamagedBackupStringId:
        return kDamagedBackupBecauseStringId;
    case kRestoreFailedStringId:
        return kRestoreFailedBecauseStringId;
    case kNewerProgramStringId:
        return kNewerProgramBecauseStringId;
    default:
        // A message with no variant that names a reason comes back unchanged.
        return stringId;
    }
}

int EndCodeForRequestResult(int requestResult)
{
    return qmt_results::RuleForResult(requestResult).dialogEndCode;
}

std::u16string FolderOfPath(std::u16string_view path)
{
    // Either slash ends the folder, and it is kept: "/data/old/a.zip" gives "/data/old/". A bare
    // file name gives an empty folder.
    const std::size_t last = path.find_last_of(u"/\\");
    return last == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, last + 1));
}

DayNumber FirstDayOfThisYear()
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    return DateToDayNumber(1, 1, year);
}

} // namespace qmt_backup_io
