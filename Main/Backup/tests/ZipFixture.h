#pragma once
// Backups of the current format assembled byte by byte from the zip record
// layout, so that a test can state exactly what lies in the file: a stored
// or deflated entry, a CRC or size that lies, a file cut short.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace backup_test {

struct FixtureEntry
{
    FixtureEntry(std::string entryName, std::string entryText, std::uint16_t entryMethod = 8,
                 std::optional<std::uint32_t> lyingCrc = {},
                 std::optional<std::uint32_t> lyingCompressed = {},
                 std::optional<std::uint32_t> lyingUncompressed = {})
        : name(std::move(entryName)), text(std::move(entryText)), method(entryMethod), crc(lyingCrc),
          compressedSize(lyingCompressed), uncompressedSize(lyingUncompressed)
    {
    }

    std::string name;
    std::string text;
    std::uint16_t method = 8; // 0 stored, 8 deflated
    // Lies written into both headers in place of the true values.
    std::optional<std::uint32_t> crc;
    std::optional<std::uint32_t> compressedSize;
    std::optional<std::uint32_t> uncompressedSize;
};

// The archive's bytes: the entries, the central directory, the end record.
std::string BuildArchive(const std::vector<FixtureEntry>& entries);

// A description entry of app "vm" for `fileCount` data entries of the
// schedule 4 ("abc"), with the given extra members (", \"k\": v").
std::string Description(int fileCount, const std::string& extra = {});

// A folder of its own under /tmp, removed with the object.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::u16string WideFile(const std::string& name) const;

private:
    std::string m_path;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Entry names and texts in archive order, read through the central
// directory with the zip toolkit; `endRecordCount` receives the end
// record's total.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& path,
                                                         int* endRecordCount = nullptr);

// Exit status of a shell command (its output is dropped).
int Run(const std::string& command);

} // namespace backup_test
