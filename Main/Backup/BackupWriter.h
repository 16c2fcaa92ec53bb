#pragma once
// WriteScheduleBackup: the whole schedule loaded in the data module as one
// backup file, a zip archive (no Zip64, spanning or encryption) of numbered
// JSON chunks followed by the description entry:
//
//     1.json ... N.json   {"<type key>": {"c": [item, ...]}, ...}
//     velmora.json        what the backup is, who made it, of which schedule
//
// Each chunk holds at most `itemsPerDataFile` items, counted over all type
// keys in the data-type table order, and is the compact text of
// CScheduleDataChanges::ToJSONChunk. The file is written to a temporary file
// in the target's folder and renamed over the target only when complete: a
// failure keeps the old file and leaves no partial one. Nothing is shown;
// the caller reports the error text.

#include <ScheduleDataChanges.h>
#include <cstdint>
#include <ctime>
#include <qmt_rest_api.h>
#include <string>
#include <vector>

namespace qmt_data {
class IData;
}

namespace qmt_backup_io {

// Called with the percentage done (0 to 100); the backup dialog shows it and
// pumps the message queue. The writer never stops on a cancel.
using BackupProgressCallback = void (*)(int percentage, void* context);

struct ScheduleBackupParameters
{
    qmt_data::IData* data = nullptr;
    std::u16string path;
    // Items per data entry; below 1 is refused.
    std::int32_t itemsPerDataFile = 25000;
    std::u16string app = u"vm";
    std::u16string creator;
    std::u16string creatorVersion;
    std::u16string dataModuleVersion;
    std::u16string dataModuleVersionRequired;
    std::u16string dataModuleVersionRequiredFull;
    qmt_rest_api::IApiSchedule* schedule = nullptr;
    std::vector<qmt_rest_api::IApiScheduleCollaborator*> collaborators;
    std::u16string backupNote;
    // Out: cleared at the start, the reason when WriteScheduleBackup fails.
    std::u16string errorText;
};

// The name of the description entry.
inline constexpr char kDescriptionEntryName[] = "velmora.json";

// Writes the backup; false with `errorText` set on any failure. Progress
// runs from 0 to 100 (collecting up to 20, the chunks up to 95).
bool WriteScheduleBackup(ScheduleBackupParameters& parameters, BackupProgressCallback progress = nullptr,
                         void* context = nullptr);

// Adds every item of the data object to the created items of `changes`:
// top-level collections (groups by ascending id), the groups' children, the
// employees' children with their assignments' exceptions, the shift cycles'
// elements. Progress 1, 3, then up to 20 over the employees.
void CollectScheduleItems(const ScheduleBackupParameters& parameters, qmt_rest::CScheduleDataChanges& changes,
                          BackupProgressCallback progress, void* context);

// The description entry's JSON text (compact, members in key order) for a
// backup of `fileCount` data entries made at `moment` (UTC).
std::u16string BuildBackupDescription(const ScheduleBackupParameters& parameters, std::int32_t fileCount,
                                      std::time_t moment);

// The number of data entries for `total` items at `perEntry` items each; an
// empty schedule still gets one entry (holding an empty set of items), so
// that its backup restores.
std::int32_t DataEntryCount(std::size_t total, std::int32_t perEntry);

} // namespace qmt_backup_io
