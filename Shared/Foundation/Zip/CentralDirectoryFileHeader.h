#pragma once
// One entry of a zip archive's central directory: where the entry's local
// header is, its method, CRC and sizes, and its name. Names are kept as the
// bytes of the archive; they are never used as file paths.

#include <cstdint>
#include <vector>

namespace ztk {

class CCentralDirectoryFileHeader
{
public:
    static constexpr std::uint32_t kSignature = 0x02014B50;
    static constexpr std::size_t kFixedSize = 46;

    // A new header: version made by and needed 20, method 8 (deflate),
    // everything else 0 and no name.
    CCentralDirectoryFileHeader() = default;
    virtual ~CCentralDirectoryFileHeader() = default;

    // Takes the fixed fields from 46 raw bytes; a wrong signature raises
    // CZipException 1. The variable parts are left as they are.
    void FromBytes(const std::uint8_t* bytes);

    // Reads the header at `offset` of the open file with its name, extra
    // field and comment. A failed seek or read raises CZipException 8, a
    // short read or a wrong signature CZipException 1.
    void Read(int file, std::uint64_t offset);

    // The 46 bytes followed by name, extra field and comment; the three length
    // fields are written from the parts themselves. A part longer than 65535
    // bytes raises CZipException 2.
    std::vector<std::uint8_t> ToBytes() const;

    std::uint32_t signature = kSignature;
    std::uint16_t versionMadeBy = 20;
    std::uint16_t versionNeededToExtract = 20;
    std::uint16_t generalPurposeFlags = 0;
    std::uint16_t compressionMethod = 8;
    std::uint16_t lastModificationTime = 0;
    std::uint16_t lastModificationDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t fileNameLength = 0;
    std::uint16_t extraFieldLength = 0;
    std::uint16_t fileCommentLength = 0;
    std::uint16_t diskNumberStart = 0;
    std::uint16_t internalFileAttributes = 0;
    std::uint32_t externalFileAttributes = 0;
    std::uint32_t localHeaderOffset = 0;
    std::vector<std::uint8_t> fileName;
    std::vector<std::uint8_t> extraField;
    std::vector<std::uint8_t> fileComment;
};

} // namespace ztk
