#pragma once
// The restore of a backup into the open schedule on the service, over the
// REST client's three restore requests (start, one upload per slice,
// finish): format detection over the table of readers, the progress window
// with its optional cancel button, and the driver that runs a reader.
//
// Outcomes: 0 restored, 1 failed (logged), 2 cancelled by the user, 3 no
// schedule open, 4 not allowed or the start request failed, 5 a slice was
// refused, 6 the finish request failed, 7 the file cannot be read, 8 a zip
// error, 9 no backup of a known format, 11 a damaged backup, 12 the backup
// needs a newer data module. The service stages the restore: nothing
// reaches the schedule before the finish request.

#include <RestAPI.h>
#include <cstdint>
#include <qmt_backup.h>
#include <string>
#include <vector>

namespace qmt_backup_io {

// What a restore or a format detection has to tell the planner besides its
// outcome.
struct RestoreReport
{
    // Why the file was refused or the restore failed: the reader's detail
    // ("Repeated employee ID: 101"), the zip or file error; empty when there
    // is nothing to add to the outcome's message.
    std::u16string reason;
    // What a successful restore left out of the file or restored changed
    // (the reader's LeftOut(), at most kMaxLeftOutTexts), what matters most
    // first (a whole item or part of the file left out, then a record, then
    // a value restored otherwise), and how many such texts there were in all.
    std::vector<std::u16string> leftOut;
    std::size_t leftOutCount = 0;
};

// Detects the backup type of a file with the client's readers (types 8, 6,
// 4, 2, 1 in that order): 0, or the outcome 7, 9, 11 or 12 (with its reason
// in `report` when one is given).
int ReadBackupFileInfo(qmt_rest::CRestAPI& client, const std::u16string& path, std::int32_t& type,
                       std::uint32_t& date, std::int32_t& minutes, std::u16string& note,
                       RestoreReport* report = nullptr);

// Opens and reads the backup, starts the restore, uploads its slices and
// finishes it; returns the outcome. The reader's `lastResult` holds the
// result of the last request. What a successful restore left out is logged
// (one line each) and, like the reason of a failure, put in `report`.
int RunRestore(qmt_rest::CRestAPI& client, qmt_backup::CRestoreBackupBase& reader, std::int32_t* minimumDate,
               qmt_backup::RestoreProgressCallback progress, void* context, RestoreReport* report = nullptr);

// The whole restore of the file (type 0 detects the format) with the
// toolkit's progress window ("RestoreBackupShowProgressWindow"; its cancel
// button unless "RestoreBackupAllowCancel" is off) or the wait cursor; `restResult` receives the result of the last request
// (left as the caller set it when none ran).
int RestoreBackup(qmt_rest::CRestAPI& client, const std::u16string& path, std::int32_t* minimumDate,
                  int* restResult, std::int32_t type, RestoreReport* report = nullptr);

// The driver for CRestAPI::restoreDriver: the three functions above.
qmt_rest::IRestoreDriver& RestoreDriver();

} // namespace qmt_backup_io
