#pragma once
// Compression of zip entries (raw deflate, as zip method 8 stores it) and the
// checked reading of an entry's data back from an archive.

#include "LocalFileHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ztk {

// The largest uncompressed entry that is read by default. Backup entries are
// JSON chunks far below it; a header that declares more is taken for damage
// instead of a reason to allocate that much memory.
inline constexpr std::uint32_t kMaxUncompressedEntrySize = 256u * 1024 * 1024;

// The most bytes that `compressedSize` bytes of deflate data can inflate to.
// Every deflate symbol takes at least one bit and yields at most 258 bytes
// only as a length-and-distance pair of at least two bits: 1032 bytes per
// compressed byte. A header that declares more lies, and is refused before
// its declared size is allocated.
inline constexpr std::uint64_t kDeflateMaxRatio = 1032;
constexpr std::uint64_t LargestInflatedSize(std::uint64_t compressedSize)
{
    return compressedSize * kDeflateMaxRatio;
}

// The raw deflate stream (no zlib or gzip wrapper; level 6, 15-bit window,
// memory level 8, default strategy) of `length` bytes, compressed in one
// call. Empty when zlib fails or the input does not fit a zip entry (4 GiB);
// a successful result is never empty, even for empty input.
std::vector<std::uint8_t> CompressData(const void* data, std::size_t length);

// The uncompressed bytes of one entry whose compressed data is `data` of
// `compressedSize` bytes. `method` 0 copies, 8 inflates; any other raises
// CZipException 5. The result must have exactly `uncompressedSize` bytes and
// the deflate stream must end there, else CZipException 4; a declared size
// above `maxUncompressedSize`, above what the compressed bytes can inflate to
// (LargestInflatedSize), or unlike the compressed size of a stored entry
// raises CZipException 4 before anything is allocated. A CRC-32 that differs from `crc` raises
// CZipException 7.
std::vector<std::uint8_t> UncompressEntry(std::uint16_t method, std::uint32_t crc, const std::uint8_t* data,
                                          std::size_t compressedSize, std::uint32_t uncompressedSize,
                                          std::uint32_t maxUncompressedSize = kMaxUncompressedEntrySize);

// Reads the entry whose local header starts at `localHeaderOffset` of the
// open file of `fileSize` bytes: the header (CLocalFileHeader::Read), then
// its compressed data, which must lie inside the file (else CZipException 1),
// then UncompressEntry with the header's method, CRC and sizes. `header`
// receives the local header when not null.
std::vector<std::uint8_t> ReadEntryData(int file, std::uint64_t fileSize, std::uint32_t localHeaderOffset,
                                        std::uint32_t maxUncompressedSize = kMaxUncompressedEntrySize,
                                        CLocalFileHeader* header = nullptr);

} // namespace ztk
