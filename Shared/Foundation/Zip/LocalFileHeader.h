#pragma once
// The header in front of each entry's data in a zip archive. Archives of this
// system always carry method, CRC and both sizes here (no data descriptor).

#include <cstdint>
#include <vector>

namespace ztk {

class CLocalFileHeader
{
public:
    static constexpr std::uint32_t kSignature = 0x04034B50;
    static constexpr std::size_t kFixedSize = 30;

    virtual ~CLocalFileHeader() = default;

    // Reads the header at `offset` of the open file with its name and extra
    // field. A failed seek or read, or nothing left to read at the offset,
    // raises CZipException 8; a short read or a wrong signature
    // CZipException 1.
    void Read(int file, std::uint64_t offset);

    // The 30 bytes followed by name and extra field; the length fields are
    // written from the parts. A part longer than 65535 bytes raises
    // CZipException 2.
    std::vector<std::uint8_t> ToBytes() const;

    // Bytes from the start of the header to the entry's data.
    std::uint64_t Size() const { return kFixedSize + std::uint64_t(fileNameLength) + extraFieldLength; }

    std::uint32_t signature = kSignature;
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
    std::vector<std::uint8_t> fileName;
    std::vector<std::uint8_t> extraField;
};

} // namespace ztk
