/*
 * Supplies the legacy reader tests with input files and with a comparable text form of what a
 * reader made. Fixtures are read from a data folder relative to the working directory, changed in
 * memory by line number, and written to a temporary folder whose path goes back into the rig's
 * reader. After the read, the created items become lines of key and JSON, which tests compare
 * whole or filter by key. Zip archives are built in memory, with optional false checksums and
 * sizes.
 */
#include "LegacyTestSupport.h"

#include <CentralDirectoryFileHeader.h>
#include <Compression.h>
#include <EndOfCentralDirectoryRecord.h>
#include <LocalFileHeader.h>
#include <Unicode.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

namespace legacy_test {

std::unique_ptr<qmt_backup::CRestoreBackupBase> Rig::Reader(const std::string& file, std::int32_t type)
{
    // A bare name means a fixture, while a name with a slash is taken as it is, so paths from
    // WriteTempFile work here too.
    const std::string path = file.find('/') == std::string::npos ? "data/" + file : file;
    return qmt_backup::CreateLegacyRestoreBackup(qmt_unicode_lib::Utf8ToWide(path), type, context);
}

std::string ItemLines(const qmt_backup::CRestoreBackupBase& reader)
{
    // The cast is to a reference, so a reader that does not derive from the legacy base throws
    // std::bad_cast instead of giving an empty listing.
    const auto& legacy = dynamic_cast<const qmt_backup::CRestoreBackupLegacyBase&>(reader);
    std::string out;
    for (const auto& [key, items] : legacy.Changes().created)
        for (qmt_data::IItem* item : items)
            out += Narrow(key) + " " + Narrow(item->ToJSONString(0)) + "\n";
    return out;
}

std::vector<std::string> ItemsOf(const qmt_backup::CRestoreBackupBase& reader, const std::string& key)
{
    std::vector<std::string> lines;
    std::istringstream in(ItemLines(reader));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + " ", 0) == 0)
            lines.push_back(line.substr(key.size() + 1));
    return lines;
}

std::string ReadDataFile(const std::string& file)
{
    // Binary mode keeps carriage returns, which the tests' search texts and the line replacements
    // rely on.
    std::ifstream in("data/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WriteTempFile(const std::string& name, const std::string& bytes)
{
    // The process id keeps test processes that run at the same time out of each other's files;
    // within one process a repeated name overwrites the earlier file.
    const auto folder =
        std::filesystem::temp_directory_path() / ("vm_backup_legacy_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
}

std::string WithLines(const std::string& fixture, const std::map<std::size_t, std::string>& replacements)
{
    const std::string text = ReadDataFile(fixture);
    std::string out;
    // Numbers count the lines of the original text, so a replacement of several lines does not
    // shift the later ones. A number past the end has no effect.
    std::size_t line = 1, start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const auto replacement = replacements.find(line);
        // The line feed is not part of what is replaced, but a carriage return before it is, so a
        // replacement must bring its own. A last line without a line feed gains one.
        out += (replacement != replacements.end() ? replacement->second : text.substr(start, end - start)) +
               "\n";
        start = end == std::string::npos ? text.size() : end + 1;
        ++line;
    }
    return out;
}

std::string Format4WithSecondEmployee(std::int32_t id)
{
    std::string record =
        "-\n" + std::to_string(id) +
        "\n2\nE-301\nOther\nOlive\nOO\nMs\nElm Road 1\n98766\nCapital\n555-0301\nClerk\n\n\n\n\n"
        "1\n2446129\n2456000\n0\n1\n8\n40\n160\n1 1 1 1 1 0 0 0\n-";
    for (const char* section :
         {"Leave entitlements", "Memberships", "Restrictions", "Cycle assignments", "Changed shifts",
          "Fixed shifts", "Absences", "Notes", "Bookings", "Overtimes"})
        record += "\n" + std::string(section) + "\n0";
    // Line 173 counts the employees, line 334 ends the first one's last record.
    return WithLines("format4.bak", {{173, "2"}, {334, record}});
}

std::string Narrow(const std::u16string& text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

void KeepActual(const std::string& expected, const std::string& lines)
{
    if (const char* folder = std::getenv("VM_LEGACY_ACTUAL_DIR")) {
        // The folder is not created here; if it is missing, nothing is written and the test goes
        // on.
        std::ofstream out(std::string(folder) + "/" + expected, std::ios::binary | std::ios::trunc);
        out << lines;
    }
}

std::string MakeZip(const std::vector<ZipEntry>& entries)
{
    std::vector<std::uint8_t> archive;
    std::vector<std::uint8_t> directory;
    for (const ZipEntry& entry : entries) {
        std::vector<std::uint8_t> data(entry.bytes.begin(), entry.bytes.end());
        if (entry.method == 8)
            data = ztk::CompressData(entry.bytes.data(), entry.bytes.size());
        // The checksum covers the uncompressed bytes, whichever method stores them.
        const auto crc = static_cast<std::uint32_t>(::crc32(
            0, reinterpret_cast<const Bytef*>(entry.bytes.data()), static_cast<uInt>(entry.bytes.size())));
        ztk::CLocalFileHeader local;
        local.compressionMethod = entry.method;
        local.crc32 = crc + entry.crcDelta;
        // The sum is signed so that a delta can lower the size: 10 bytes with a delta of -4
        // declare 6. Only the declared number changes; the data is still written whole.
        local.compressedSize =
            static_cast<std::uint32_t>(static_cast<std::int64_t>(data.size()) + entry.compressedSizeDelta);
        local.uncompressedSize = static_cast<std::uint32_t>(static_cast<std::int64_t>(entry.bytes.size()) +
                                                            entry.uncompressedSizeDelta);
        local.fileName.assign(entry.name.begin(), entry.name.end());
        ztk::CCentralDirectoryFileHeader central;
        // The directory record copies the local header's values, false ones included, so the two
        // agree with each other.
        central.compressionMethod = local.compressionMethod;
        central.crc32 = local.crc32;
        central.compressedSize = local.compressedSize;
        central.uncompressedSize = local.uncompressedSize;
        central.fileName = local.fileName;
        // Must be taken before this entry is appended, while the archive's size is still the
        // position of its local header; the first entry gets 0.
        central.localHeaderOffset = static_cast<std::uint32_t>(archive.size());
        const auto header = local.ToBytes();
        archive.insert(archive.end(), header.begin(), header.end());
        archive.insert(archive.end(), data.begin(), data.end());
        const auto record = central.ToBytes();
        directory.insert(directory.end(), record.begin(), record.end());
    }
    ztk::CEndOfCentralDirectoryRecord end;
    end.centralDirectoryRecordsOnThisDisk = static_cast<std::uint16_t>(entries.size());
    end.totalCentralDirectoryRecords = static_cast<std::uint16_t>(entries.size());
    end.centralDirectorySize = static_cast<std::uint32_t>(directory.size());
    // The directory's offset is the archive's size before the directory is appended, so this has
    // to come before the insert.
    end.centralDirectoryOffset = static_cast<std::uint32_t>(archive.size());
    archive.insert(archive.end(), directory.begin(), directory.end());
    const auto tail = end.ToBytes();
    archive.insert(archive.end(), tail.begin(), tail.end());
    return std::string(archive.begin(), archive.end());
}

} // namespace legacy_test
