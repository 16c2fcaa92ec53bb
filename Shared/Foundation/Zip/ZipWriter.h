#pragma once
// The writing of a zip archive: entries one after the other, each with its
// local header and raw deflate data, then the central directory and the end
// record, into a temporary file beside the target that replaces it only when
// the archive is finished (ftk::CAtomicFileWriter): a failure keeps an older
// file. An entry is either packed whole (PackEntry, which touches nothing but
// its input and so may run on another thread) or streamed: its bytes are
// deflated as they come and its local header is written again with its CRC
// and sizes when it ends, so that an entry of any size holds no more than
// the compressor's buffers in memory.
//
// There is no Zip64: more than 65535 entries, or an entry, offset or archive
// beyond 4 GiB raise CZipTooLarge before anything that would lie is written.

#include "CentralDirectoryFileHeader.h"

#include <FileToolkit.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ztk {

// The archive would pass what a zip archive without Zip64 holds.
class CZipTooLarge : public std::length_error
{
public:
    using std::length_error::length_error;
};

// The most a zip archive without Zip64 holds: bytes of an entry, of an
// offset, of the archive; entries.
inline constexpr std::uint64_t kMaxZipSize = 0xFFFFFFFFull;
inline constexpr std::size_t kMaxZipEntries = 0xFFFF;

// An entry's bytes packed for an archive: the CRC-32 and size of the bytes
// and their raw deflate stream.
struct PackedEntry
{
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::vector<std::uint8_t> compressed;
};

// Raises CZipTooLarge for bytes beyond 4 GiB, CZipException 3 when zlib fails.
PackedEntry PackEntry(std::string name, std::string_view bytes);

class CZipWriter
{
public:
    // Creates the temporary file beside `path` (ftk::CFileTkException when it
    // cannot be made); every entry carries `modified` as its date and time.
    CZipWriter(std::u16string_view path, std::time_t modified);
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Appends a packed entry.
    void Append(const PackedEntry& entry);
    // Packs and appends the bytes.
    void AddEntry(std::string name, std::string_view bytes);

    // A streamed entry: begun, its bytes written in any number of pieces,
    // ended. No other entry may be added meanwhile (std::logic_error).
    void BeginEntry(std::string name);
    void WriteEntry(std::string_view bytes);
    void EndEntry();

    // The central directory and the end record; then the archive replaces
    // the target. Nothing may be added afterwards.
    void Finish();

private:
    struct Stream;

    // The local header of an entry at the current end of the archive; the
    // central header that will point to it.
    CCentralDirectoryFileHeader& StartEntry(std::string name, std::uint32_t crc, std::uint64_t compressedSize,
                                            std::uint64_t size);
    void WriteBytes(const void* data, std::size_t count);
    // Writes what the compressor has made; `finish` ends its stream.
    void Deflate(const std::uint8_t* data, std::size_t count, bool finish);

    ftk::CAtomicFileWriter m_file;
    std::uint16_t m_date = 0;
    std::uint16_t m_time = 0;
    std::uint64_t m_offset = 0;
    std::vector<CCentralDirectoryFileHeader> m_headers;
    std::unique_ptr<Stream> m_stream; // the streamed entry, while it is open
};

} // namespace ztk
