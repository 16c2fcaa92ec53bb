#pragma once
// A small reader of the current backup format (a zip archive with the
// description "velmora.json" and the data entries "1.json" ... "n.json")
// behind the backup reader interface, for the restore tests until the
// backup subsystem brings the real readers.

#include <map>
#include <memory>
#include <qmt_backup.h>
#include <string>

namespace qmt_rest::test {

class CTestBackupReader final : public qmt_backup::CRestoreBackupBase
{
public:
    CTestBackupReader(std::u16string path, std::int32_t type);
    void GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note) override;
    void Open() override;
    void Upload(std::int32_t restoreId) override;
    std::int32_t GetScheduleId() override { return m_scheduleId; }

private:
    std::string Entry(const std::string& name);
    void ReadDescription();

    std::map<std::string, std::string> m_entries;
    std::int32_t m_fileCount = 0;
    std::int32_t m_scheduleId = -1;
    std::u16string m_note;
};

// Readers for the types 7 and 8; null for the others.
std::unique_ptr<qmt_backup::CRestoreBackupBase> MakeTestBackupReader(const std::u16string& path,
                                                                     std::int32_t type);

} // namespace qmt_rest::test
