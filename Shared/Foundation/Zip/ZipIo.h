#pragma once
// Little-endian field access and file reads shared by the zip records.
// Internal to the zip toolkit.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ztk::detail {

inline std::uint16_t Get16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The length of a variable record part as its 16-bit field; a longer part
// raises CZipException 2 rather than writing a header that lies.
std::uint16_t PartLength(const std::vector<std::uint8_t>& part);

// The fields that local and central headers share, in the order both
// store them: version needed, flags, method, time, date, CRC-32, compressed
// and uncompressed size, then the name and extra field lengths (26 bytes).
// The two lengths are written from the parts themselves.
template <class Header> void GetSharedFields(const std::uint8_t* p, Header& header)
{
    header.versionNeededToExtract = Get16(p);
    header.generalPurposeFlags = Get16(p + 2);
    header.compressionMethod = Get16(p + 4);
    header.lastModificationTime = Get16(p + 6);
    header.lastModificationDate = Get16(p + 8);
    header.crc32 = Get32(p + 10);
    header.compressedSize = Get32(p + 14);
    header.uncompressedSize = Get32(p + 18);
    header.fileNameLength = Get16(p + 22);
    header.extraFieldLength = Get16(p + 24);
}

template <class Header> void PutSharedFields(std::vector<std::uint8_t>& out, const Header& header)
{
    Put16(out, header.versionNeededToExtract);
    Put16(out, header.generalPurposeFlags);
    Put16(out, header.compressionMethod);
    Put16(out, header.lastModificationTime);
    Put16(out, header.lastModificationDate);
    Put32(out, header.crc32);
    Put32(out, header.compressedSize);
    Put32(out, header.uncompressedSize);
    Put16(out, PartLength(header.fileName));
    Put16(out, PartLength(header.extraField));
}

// Moves the file pointer of `file` to `offset` (CZipException 8 on failure).
void Seek(int file, std::uint64_t offset);

// Reads up to `count` bytes at the file pointer, retrying partial reads;
// returns how many arrived before the end of the file. A failed read raises
// CZipException 8.
std::size_t ReadUpTo(int file, std::uint8_t* buffer, std::size_t count);

// Reads exactly `count` bytes: fewer raise CZipException 1.
void ReadExactly(int file, std::uint8_t* buffer, std::size_t count);

} // namespace ztk::detail
