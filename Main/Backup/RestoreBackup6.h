#pragma once
// CRestoreBackup6: the reader of the current backup format, the zip archive
// that WriteScheduleBackup writes (backup types 7 "qv" and 8 "vm"). It checks
// the archive and its description entry "velmora.json", reports date, time
// and note, and uploads the numbered data entries one request each.
//
// Nothing in the file is trusted: every offset and size is checked against
// the file before it is used, entries are capped in size, a stored entry
// must hold exactly its declared bytes, and Read() unpacks, CRC-checks and
// parses every data entry before the restore sends its first request, so a
// damaged backup never leaves a half-uploaded restore behind.
//
// Once the archive lists the description entry the file counts as a backup
// of this format: GetInfo then reports damage as DamagedFile instead of a
// zip error, so that format detection does not go on to other formats.

#include <CentralDirectoryFileHeader.h>
#include <JSONException.h>
#include <cstdint>
#include <map>
#include <qmt_backup.h>
#include <string>
#include <vector>

namespace qmt_backup_io {

struct DataEntrySummary;

class CRestoreBackup6 final : public qmt_backup::CRestoreBackupBase
{
public:
    // The largest description entry read; it holds a few texts and the
    // collaborator list.
    static constexpr std::uint32_t kMaxDescriptionSize = 16u << 20;
    // The largest data entry read (uncompressed).
    static constexpr std::uint32_t kMaxDataEntrySize = 256u << 20;

    // `dataModuleVersion`: the loaded data module's "ProductVersion", against
    // which "data_module_version_required" is checked.
    CRestoreBackup6(std::u16string backupPath, std::u16string dataModuleVersion);
    ~CRestoreBackup6() override;

    void GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note) override;
    void Open() override;
    // Unpacks and checks every data entry (see above): a data entry that is
    // no set of items by data type, an id that two items of a type share
    // ("Repeated employee ID: 101"), or groups that form no tree (a group
    // its own parent, a cycle of parents, a second top group) make the
    // backup damaged. Data entries past the description's count are not
    // restored; LeftOut() names them with their items.
    void Read() override;
    void Upload(std::int32_t restoreId) override;
    std::int32_t GetScheduleId() override { return m_scheduleId; }

    std::int32_t FileCount() const { return m_fileCount; }
    const std::u16string& ScheduleApiId() const { return m_scheduleApiId; }
    const std::u16string& ScheduleName() const { return m_scheduleName; }
    const std::u16string& DataModuleVersion() const { return m_backupDataModuleVersion; }

private:
    void OpenArchive();
    // Whether the file begins with the local header of a backup's first
    // entry (a data entry or the description).
    bool StartsLikeABackup() const;
    void NoteEntriesPastTheCount();
    void CheckGroupTree(const DataEntrySummary& summary);
    void CloseArchive();
    void ParseDescription();
    // The uncompressed bytes of the entry.
    std::string ReadEntry(const ztk::CCentralDirectoryFileHeader& header, std::uint32_t maxSize) const;
    std::string ReadDataEntry(std::int32_t k) const;

    std::u16string m_dataModuleVersion;
    int m_file = -1;
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_centralDirectoryOffset = 0;
    std::int32_t m_fileCount = 0;
    std::u16string m_backupDataModuleVersion;
    std::u16string m_dataModuleVersionRequired;
    std::u16string m_dataModuleVersionRequiredFull;
    std::int32_t m_scheduleId = -1;
    std::u16string m_scheduleApiId;
    std::u16string m_scheduleName;
    std::uint32_t m_date = 1;
    std::int32_t m_minutes = 0;
    std::u16string m_note;
    std::vector<ztk::CCentralDirectoryFileHeader> m_headers;
    // Entry name (bytes) to its header; an archive of this format that
    // names an entry twice is damaged.
    std::map<std::string, std::size_t> m_names;
};

// What the check of data entries learns of their items.
struct DataEntrySummary
{
    // Each item's data type and whole positive id as (type << 53 | id).
    std::vector<std::uint64_t> keys;
    std::size_t items = 0;
    // Each group's id and parent id (0 for none), and its name.
    std::vector<std::pair<std::int64_t, std::int64_t>> groupParents;
    std::map<std::int64_t, std::u16string> groupNames;
};

// Whether the text is a set of items by data type, as a data entry must be:
// empty (or only blanks), or an object whose members are item type keys,
// each an object holding only "c" with an array of objects. The text is
// read whole and strictly: well-formed UTF-8 without a control character
// inside a string, no member name twice in an object (the reader would keep
// one and drop the other unseen), nothing but blanks after the object.
// `problem` receives the reason when not.
bool IsDataEntryText(std::string_view text, std::u16string& problem);
// The same, also adding what it learns of the items to `summary` (may be
// null).
bool CheckDataEntry(std::string_view text, std::u16string& problem, DataEntrySummary* summary);
// The text of a JSON error of an entry or the description for the planner.
std::u16string JsonProblemText(const qmt_json::CJSONException& error);

} // namespace qmt_backup_io
