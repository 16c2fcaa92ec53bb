/*
 * Writes small zip archives record by record and reads archives back, next to helpers for
 * temporary folders, whole files and shell commands. BuildArchive collects local headers and data
 * in one string and the central directory in another, then joins them and closes with the end
 * record. Entries goes the opposite way: end record first, then the directory, then the data
 * behind each local header.
 */
#include "ZipFixture.h"

#include <CentralDirectoryFileHeader.h>
#include <Compression.h>
#include <EndOfCentralDirectoryRecord.h>
#include <Unicode.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <zlib.h>

namespace backup_test {

namespace {

// Zip numbers are little-endian, so the low byte goes first, whatever the byte order of the
// machine.
void Put16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Low half first: 0x04034B50 comes out as the bytes 50 4B 03 04, the "PK" signature of a local
// header.
void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

std::string BuildArchive(const std::vector<FixtureEntry>& entries)
{
    std::string out;
    std::string directory;
    for (const FixtureEntry& entry : entries) {
        std::string data = entry.text;
        // With another method the text goes in unpacked, while the headers still state the method
        // given.
        if (entry.method == 8) {
            const auto packed = ztk::CompressData(entry.text.data(), entry.text.size());
            data.assign(packed.begin(), packed.end());
        }
        // A zip CRC covers the unpacked text, so it is taken from entry.text and not from the
        // deflated data.
        const auto crc = static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0),
                                                            reinterpret_cast<const Bytef*>(entry.text.data()),
                                                            static_cast<uInt>(entry.text.size())));
        // Must be taken before the local header is appended, because the directory entry points at
        // the header's first byte.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        // The run of fields from "version needed" to the extra field length is the same in both
        // headers. Writing it in one place also puts a lying CRC or size into both.
        const auto shared = [&](std::string& record) {
            Put16(record, 20);
            Put16(record, 0);
            Put16(record, entry.method);
            Put16(record, 0x6000);                   // 12:00
            // The year counts from 1980 in the bits above 9, the month starts at bit 5: 44 is
            // 2024, 5 is May, 1 the day.
            Put16(record, (44 << 9) | (5 << 5) | 1); // 2024-05-01
            Put32(record, entry.crc.value_or(crc));
            Put32(record, entry.compressedSize.value_or(static_cast<std::uint32_t>(data.size())));
            Put32(record, entry.uncompressedSize.value_or(static_cast<std::uint32_t>(entry.text.size())));
            Put16(record, static_cast<std::uint32_t>(entry.name.size()));
            Put16(record, 0);
        };
        Put32(out, 0x04034B50);
        shared(out);
        out += entry.name;
        out += data;

        Put32(directory, 0x02014B50);
        Put16(directory, 20);
        shared(directory);
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory += entry.name;
    }
    // The directory starts where the entries end, so this is read before it is appended.
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    // The count is written twice, for this disk and for the whole archive, which are the same
    // here.
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

// `extra` lands behind the closed schedule object and before the last brace, so it has to bring
// its own leading comma.
std::string Description(int fileCount, const std::string& extra)
{
    return R"({"app": "vm","backup_note": "Before the summer plan","backup_time": "2024-05-01 22:30:00",)"
           R"("description": "Velmora 6 Database Backup","file_count": )" +
           std::to_string(fileCount) + R"(,"schedule": {"api_id": "abc","id": 4,"name": "Ward 3"})" + extra +
           "}";
}

CTempFolder::CTempFolder()
{
    // mkdtemp replaces the X's in place, which needs a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vm-backup-test-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

CTempFolder::~CTempFolder()
{
    // The error_code overloads report instead of throwing, as an exception must not leave a
    // destructor.
    std::error_code ignored;
    // Gives the owner full rights on the folder first, since a folder made read-only by a test
    // could not be emptied.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::u16string CTempFolder::WideFile(const std::string& name) const
{
    return qmt_unicode_lib::Utf8ToWide(File(name));
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A file that cannot be opened or has no readable end record gives an empty list and leaves
// `endRecordCount` untouched.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& path, int* endRecordCount)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return entries;
    const auto size = static_cast<std::uint64_t>(std::filesystem::file_size(path));
    ztk::CEndOfCentralDirectoryRecord end;
    if (!end.Read(fd, size)) {
        ::close(fd);
        return entries;
    }
    if (endRecordCount)
        *endRecordCount = end.totalCentralDirectoryRecords;
    std::uint64_t offset = end.centralDirectoryOffset;
    for (int i = 0; i < end.centralDirectoryRecordsOnThisDisk; ++i) {
        ztk::CCentralDirectoryFileHeader header;
        header.Read(fd, offset);
        // 46 bytes is the fixed part of a directory header. With a name of 8 bytes and no extra
        // field or comment the next one starts 54 bytes on.
        offset += 46 + header.fileNameLength + header.extraFieldLength + header.fileCommentLength;
        const auto bytes = ztk::ReadEntryData(fd, size, header.localHeaderOffset);
        entries.emplace_back(std::string(header.fileName.begin(), header.fileName.end()),
                             std::string(bytes.begin(), bytes.end()));
    }
    ::close(fd);
    return entries;
}

int Run(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    // system() returns a wait status, not the exit code; a shell that did not exit normally gives
    // -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace backup_test
