/*
 * Loads all entries of a zip archive into memory, checks the description among them and passes the
 * numbered data entries to the service one by one. GetInfo and Open each read the file anew
 * through ReadDescription, which fills the entry map, the file count, the schedule id and the
 * note. Upload and GetScheduleId work only from these fields, so one of the two must have run
 * before. Failures are thrown as CRestoreBackupException with a code for their kind.
 */
#include "TestBackupReader.h"

#include <CentralDirectoryFileHeader.h>
#include <Compression.h>
#include <EndOfCentralDirectoryRecord.h>
#include <Unicode.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

using qmt_backup::CRestoreBackupException;

namespace qmt_rest::test {

CTestBackupReader::CTestBackupReader(std::u16string backupPath, std::int32_t backupType)
    : CRestoreBackupBase(std::move(backupPath), backupType)
{
}

// Returns a copy of the entry's bytes. ReadDescription also calls it just for the exception that a
// missing name raises.
std::string CTestBackupReader::Entry(const std::string& name)
{
    const auto found = m_entries.find(name);
    if (found == m_entries.end())
        throw CRestoreBackupException(CRestoreBackupException::DamagedFile, u"missing entry");
    return found->second;
}

void CTestBackupReader::ReadDescription()
{
    // A second read must not find entries left from the first.
    m_entries.clear();
    const std::string file = qmt_unicode_lib::WideToUtf8(path, false);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"cannot open");
    struct stat info
    {
    };
    ::fstat(fd, &info);
    // The descriptor has no owner object, so any exception is caught to close it and then passed
    // on.
    try {
        ztk::CEndOfCentralDirectoryRecord end;
        // A usable archive needs at least two entries: the description and one data entry.
        if (!end.Read(fd, static_cast<std::uint64_t>(info.st_size)) ||
            end.centralDirectoryRecordsOnThisDisk < 2)
            throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"no archive");
        std::uint64_t offset = end.centralDirectoryOffset;
        for (int i = 0; i < end.centralDirectoryRecordsOnThisDisk; ++i) {
            ztk::CCentralDirectoryFileHeader header;
            header.Read(fd, offset);
            // A central directory header has 46 fixed bytes followed by three fields of variable
            // length. With the name "velmora.json" (12 bytes) and no extra field or comment, the
            // next header starts 58 bytes on.
            offset += 46 + header.fileNameLength + header.extraFieldLength + header.fileCommentLength;
            const auto bytes =
                ztk::ReadEntryData(fd, static_cast<std::uint64_t>(info.st_size), header.localHeaderOffset);
            m_entries[std::string(header.fileName.begin(), header.fileName.end())] =
                std::string(bytes.begin(), bytes.end());
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (!m_entries.count("velmora.json"))
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"no description");
    // With exceptions switched off, malformed JSON gives a discarded value, which is not an object
    // and so fails the next test.
    const auto description = nlohmann::json::parse(Entry("velmora.json"), nullptr, false);
    if (!description.is_object() || !description.contains("app") || !description.contains("file_count") ||
        !description.contains("schedule"))
        throw CRestoreBackupException(CRestoreBackupException::DamagedFile, u"bad description");
    const std::string app = description["app"].is_string() ? description["app"].get<std::string>() : "";
    // The application name must fit the type this reader was made for: "vm" goes with 8 and "qv"
    // with 7. Any other name gives 0, which matches neither.
    if ((app == "vm" ? 8 : app == "qv" ? 7 : 0) != type)
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"other application");
    // A count that is not a number becomes 0 and is refused below.
    m_fileCount = description["file_count"].is_number() ? description["file_count"].get<int>() : 0;
    m_scheduleId = description["schedule"].value("id", -1);
    const std::string note = description.value("backup_note", "");
    m_note = qmt_unicode_lib::Utf8ToWide(note.data(), note.size(), false);
    if (m_fileCount < 1)
        throw CRestoreBackupException(CRestoreBackupException::DamagedFile, u"no data entries");
    // The results are not needed; the lookup throws if a number is missing. A count of 3 requires
    // "1.json" to "3.json", so a gap is found before anything is uploaded.
    for (int k = 1; k <= m_fileCount; ++k)
        Entry(std::to_string(k) + ".json");
}

// Only the note comes from the archive; the date and the minutes are fixed values.
void CTestBackupReader::GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note)
{
    ReadDescription();
    date = 1;
    minutes = 0;
    note = m_note;
}

void CTestBackupReader::Open()
{
    ReadDescription();
    ReportProgress(1);
}

void CTestBackupReader::Upload(std::int32_t restoreId)
{
    for (int k = 1; k <= m_fileCount; ++k) {
        // The result is stored in lastResult before the test, so it is still there after the
        // exception.
        lastResult = rest->UploadRestoreData(restoreId, Entry(std::to_string(k) + ".json"));
        if (lastResult != 0)
            throw CRestoreBackupException(CRestoreBackupException::ServerCallFailed, u"");
        // Multiplying before dividing keeps the integer steps: four files report 23, 47, 70 and
        // 94.
        ReportProgress(94 * k / m_fileCount);
    }
}

std::unique_ptr<qmt_backup::CRestoreBackupBase> MakeTestBackupReader(const std::u16string& path,
                                                                     std::int32_t type)
{
    if (type != 7 && type != 8)
        return nullptr;
    return std::make_unique<CTestBackupReader>(path, type);
}

} // namespace qmt_rest::test
