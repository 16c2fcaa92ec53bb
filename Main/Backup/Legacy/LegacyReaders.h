#pragma once
// The readers of the four older backup formats, for the restore:
//
//   type 1  format 2, line text of the predecessor product
//   type 2  format 3, line text of this product
//   type 3  format 4, line text of the predecessor product
//   type 4  format 4, line text of this product
//   type 5  format 5, XML (plain or zipped) of the predecessor product
//   type 6  format 5, XML (plain or zipped) of this product
//
// Format 4 and format 5 readers serve both of their types: the file's header
// says which product wrote it, and GetInfo sets the reader's type from it.
//
// Every reader turns the file's records into detached items of the data
// module and uploads them in slices. Read() parses and checks the whole file
// before the restore's first request, so a damaged file never reaches the
// service.
//
// What a reader raises (qmt_backup::CRestoreBackupException):
//   NotABackup   only when the file does not carry the format's header
//                (detection then tries the next format);
//   DamagedFile  for every later fault: a record, a zip entry, the XML or
//                the group tree;
//   RuntimeError for a text that cannot be decoded.
// A file that cannot be opened raises ftk::CFileTkException.

#include <array>
#include <cstdint>
#include <memory>
#include <qmt_backup.h>
#include <qmt_data.h>
#include <string>
#include <vector>

namespace qmt_backup {

// What the readers take from the program: the data object whose collections
// make the detached items, the settings and the texts of the resource
// library. The defaults are those of an unset configuration.
struct LegacyReaderContext
{
    qmt_data::IData* data = nullptr;
    // "RestoreLegacyBackupCodepage": the code page of the line-text files'
    // texts (0: the ANSI code page).
    std::uint32_t codePage = 0;
    // "BackupRestoreMaxItemCountPerRequest"; a value below 1 is refused.
    std::int32_t maxItemsPerRequest = 25000;
    // "BackupRestoreWorkingTimeModelNameHoursPrecision": decimals (p >= 0) or
    // significant digits (p < 0) of the hours in working-time model names.
    std::int32_t hoursPrecision = 2;
    // The user's decimal separator and first day of the week (0 Monday).
    std::u16string decimalSeparator = u".";
    int firstDayOfWeek = 0;
    // Strings 1000 to 1006 (Monday to Sunday) and 1007 (holiday).
    std::array<std::u16string, 8> dayNames = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                              u"Friday", u"Saturday", u"Sunday",    u"Holiday"};
    // Strings 4070 to 4076, the working-time model names (%1-style inserts):
    // [0] daily (%1 daily hours, %2 days), [1] weekly subtracting holidays and
    // [2] weekly (%1 weekly, %2 daily hours, %3 days), [4] monthly
    // subtracting holidays and [5] monthly (%1 monthly, %2 daily, %3 days),
    // [6] total (%1 total, %2 daily, %3 days); [3] is not used.
    std::array<std::u16string, 7> modelNames = {u"%1 h daily (%2)",
                                                u"%1 h weekly, %2 h daily, less holidays (%3)",
                                                u"%1 h weekly, %2 h daily (%3)",
                                                u"",
                                                u"%1 h monthly, %2 h daily, less holidays (%3)",
                                                u"%1 h monthly, %2 h daily (%3)",
                                                u"%1 h in total, %2 h daily (%3)"};
    // String 4060, a group without a name (%1 its id).
    std::u16string defaultGroupName = u"Group %1";
    // String 4061, a custom shift without a name (%1 its id).
    std::u16string defaultCustomShiftName = u"Custom shift %1";
};

// The reader of a backup type 1 to 6, or null for any other type (and for a
// context without a data object).
std::unique_ptr<CRestoreBackupBase> CreateLegacyRestoreBackup(const std::u16string& path, std::int32_t type,
                                                              const LegacyReaderContext& context);

// Texts about what a legacy reader left out after Read() (the reader's
// LeftOut(), which the restore driver logs and reports); null for a reader
// of another format.
const std::vector<std::u16string>* GetLegacyOmissions(const CRestoreBackupBase& reader);

} // namespace qmt_backup
