/*
 * Writes a zip archive from front to back and closes it with the central directory. An entry is
 * either packed whole and appended with its sizes known, or streamed through BeginEntry,
 * WriteEntry and EndEntry, in which case its local header is first written with zeros and later
 * overwritten. m_offset counts the bytes written so far, and m_headers collects one central header
 * per entry for Finish. A set m_stream means that a streamed entry is open; it must be ended
 * before another entry or Finish.
 */
#include "ZipWriter.h"

#include "Compression.h"
#include "EndOfCentralDirectoryRecord.h"
#include "LocalFileHeader.h"
#include "ZipException.h"

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace ztk {

namespace {

constexpr const char* kEntryTooLarge = "An entry of the archive would exceed the 4 GiB a zip entry takes.";
constexpr const char* kArchiveTooLarge = "The archive would exceed the 4 GiB a zip archive takes.";

// The compressor's output is written in pieces of this size.
constexpr std::size_t kDeflateBuffer = 64 * 1024;

// MS-DOS date and time of a UTC moment (two-second steps, years from 1980).
void DosDateTime(std::time_t moment, std::uint16_t& date, std::uint16_t& time)
{
    std::tm utc{};
    // tm_year counts from 1900, so 80 is 1980, the first year a DOS date can hold.
    if (gmtime_r(&moment, &utc) == nullptr || utc.tm_year < 80) {
        date = (1 << 5) | 1; // 1980-01-01
        time = 0;
        return;
    }
    // 2024-03-15 gives 44 << 9 | 3 << 5 | 15 = 22639. For the time, second 31 is stored as 15 and
    // reads back as 30.
    date = static_cast<std::uint16_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
    time = static_cast<std::uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
}

// The CRC-32 of the bytes on from `crc` (zlib counts at most 4 GiB a call).
uLong Crc(uLong crc, const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    while (count > 0) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(count, std::numeric_limits<uInt>::max()));
        crc = ::crc32(crc, bytes, chunk);
        bytes += chunk;
        count -= chunk;
    }
    return crc;
}

// StartEntry and EndEntry both build the local header here. Its length depends only on the name,
// which stays the same, so the rewritten header covers exactly the first one.
ztk::CLocalFileHeader LocalHeaderOf(const CCentralDirectoryFileHeader& central)
{
    CLocalFileHeader local;
    local.compressionMethod = central.compressionMethod;
    local.lastModificationTime = central.lastModificationTime;
    local.lastModificationDate = central.lastModificationDate;
    local.crc32 = central.crc32;
    local.compressedSize = central.compressedSize;
    local.uncompressedSize = central.uncompressedSize;
    local.fileName = central.fileName;
    return local;
}

} // namespace

// The state of the one open streamed entry. It cannot be copied, since two copies would both end
// the same zlib state.
struct CZipWriter::Stream
{
    Stream()
    {
        // The parameters of CompressData: a streamed entry deflates as a
        // packed one does.
        if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw CZipException(kZipCompressionFailed);
    }
    ~Stream() { deflateEnd(&stream); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    z_stream stream{};
    std::size_t header = 0;       // of the entry in m_headers
    std::uint64_t localOffset = 0; // of its local header
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // Both sizes are 64 bits wide so that a sum beyond the 32-bit fields is still seen and can be
    // refused.
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::vector<std::uint8_t> out = std::vector<std::uint8_t>(kDeflateBuffer);
};

// Uses no state of a writer, so packing can be done apart from the Append that writes the result.
PackedEntry PackEntry(std::string name, std::string_view bytes)
{
    if (bytes.size() > kMaxZipSize)
        throw CZipTooLarge(kEntryTooLarge);
    PackedEntry packed;
    packed.name = std::move(name);
    packed.size = bytes.size();
    packed.crc = static_cast<std::uint32_t>(Crc(::crc32(0L, Z_NULL, 0), bytes.data(), bytes.size()));
    packed.compressed = CompressData(bytes.data(), bytes.size());
    // Even empty input deflates to some bytes, so an empty result can only be a failure.
    if (packed.compressed.empty())
        throw CZipException(kZipCompressionFailed);
    // Data that does not compress comes out slightly larger than it went in, so the limit is
    // tested again.
    if (packed.compressed.size() > kMaxZipSize)
        throw CZipTooLarge(kEntryTooLarge);
    return packed;
}

CZipWriter::CZipWriter(std::u16string_view path, std::time_t modified) : m_file(path)
{
    DosDateTime(modified, m_date, m_time);
}

CZipWriter::~CZipWriter() = default;

void CZipWriter::WriteBytes(const void* data, std::size_t count)
{
    // Tested before writing, so m_offset never passes kMaxZipSize and a refused piece leaves the
    // file as it was.
    if (m_offset + count > kMaxZipSize)
        throw CZipTooLarge(kArchiveTooLarge);
    m_file.Write(data, count);
    m_offset += count;
}

CCentralDirectoryFileHeader& CZipWriter::StartEntry(std::string name, std::uint32_t crc,
                                                    std::uint64_t compressedSize, std::uint64_t size)
{
    if (m_stream)
        throw std::logic_error("An entry was added to a zip archive while another was written.");
    if (m_headers.size() >= kMaxZipEntries)
        throw CZipTooLarge("The archive would hold more than 65535 entries, more than a zip archive takes.");
    if (compressedSize > kMaxZipSize || size > kMaxZipSize)
        throw CZipTooLarge(kEntryTooLarge);
    CCentralDirectoryFileHeader central;
    central.lastModificationTime = m_time;
    central.lastModificationDate = m_date;
    central.crc32 = crc;
    central.compressedSize = static_cast<std::uint32_t>(compressedSize);
    central.uncompressedSize = static_cast<std::uint32_t>(size);
    central.fileName.assign(name.begin(), name.end());
    // Taken before the header is written, while m_offset is still the place where it will start.
    central.localHeaderOffset = static_cast<std::uint32_t>(m_offset);
    const std::vector<std::uint8_t> header = LocalHeaderOf(central).ToBytes();
    // The offset of every entry, and of the directory after the last, must
    // fit 32 bits.
    if (m_offset + header.size() + compressedSize > kMaxZipSize)
        throw CZipTooLarge(kArchiveTooLarge);
    WriteBytes(header.data(), header.size());
    return m_headers.emplace_back(std::move(central));
}

void CZipWriter::Append(const PackedEntry& entry)
{
    StartEntry(entry.name, entry.crc, entry.compressed.size(), entry.size);
    WriteBytes(entry.compressed.data(), entry.compressed.size());
}

void CZipWriter::AddEntry(std::string name, std::string_view bytes)
{
    Append(PackEntry(std::move(name), bytes));
}

void CZipWriter::BeginEntry(std::string name)
{
    // Created first, so that a zlib failure is thrown before anything of the entry is written.
    auto stream = std::make_unique<Stream>();
    stream->localOffset = m_offset;
    StartEntry(std::move(name), 0, 0, 0);
    stream->header = m_headers.size() - 1;
    // Set last: StartEntry refuses to run while m_stream is set, and if it throws, no entry counts
    // as open.
    m_stream = std::move(stream);
}

void CZipWriter::Deflate(const std::uint8_t* data, std::size_t count, bool finish)
{
    z_stream& z = m_stream->stream;
    // The body runs at least once, because EndEntry calls with no input just to finish the stream.
    do {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(count, std::numeric_limits<uInt>::max()));
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = chunk;
        data += chunk;
        count -= chunk;
        // Only the last chunk may finish the stream; deflate takes no further input after
        // Z_FINISH.
        const int flush = finish && count == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // A full buffer may mean that more output waits, so deflate is called again: 150000
        // waiting bytes leave as 65536, 65536 and 18928. Space left over means that the chunk was
        // taken in whole. Z_BUF_ERROR is no failure here, as it only says that nothing was left to
        // do.
        do {
            z.next_out = m_stream->out.data();
            z.avail_out = static_cast<uInt>(m_stream->out.size());
            result = deflate(&z, flush);
            if (result == Z_STREAM_ERROR)
                throw CZipException(kZipCompressionFailed);
            const std::size_t made = m_stream->out.size() - z.avail_out;
            WriteBytes(m_stream->out.data(), made);
            m_stream->compressedSize += made;
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    } while (count > 0);
}

void CZipWriter::WriteEntry(std::string_view bytes)
{
    if (!m_stream)
        throw std::logic_error("Bytes were written to a zip entry that is not open.");
    // Without input deflate could make no progress, so an empty piece changes nothing.
    if (bytes.empty())
        return;
    m_stream->size += bytes.size();
    if (m_stream->size > kMaxZipSize)
        throw CZipTooLarge(kEntryTooLarge);
    m_stream->crc = Crc(m_stream->crc, bytes.data(), bytes.size());
    Deflate(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false);
}

void CZipWriter::EndEntry()
{
    if (!m_stream)
        throw std::logic_error("A zip entry was ended that is not open.");
    // Writes what zlib still holds back, so compressedSize is final only after this call.
    Deflate(nullptr, 0, true);
    CCentralDirectoryFileHeader& central = m_headers[m_stream->header];
    central.crc32 = static_cast<std::uint32_t>(m_stream->crc);
    central.compressedSize = static_cast<std::uint32_t>(m_stream->compressedSize);
    central.uncompressedSize = static_cast<std::uint32_t>(m_stream->size);
    const std::vector<std::uint8_t> header = LocalHeaderOf(central).ToBytes();
    // Overwrites the header in place and leaves m_offset alone, since the archive does not grow.
    m_file.WriteAt(m_stream->localOffset, header.data(), header.size());
    m_stream.reset();
}

void CZipWriter::Finish()
{
    if (m_stream)
        throw std::logic_error("A zip archive was finished while an entry was written.");
    // Gathers the directory and the end record in memory for one write. Without entries only the
    // 22-byte end record is written.
    std::vector<std::uint8_t> directory;
    for (const auto& header : m_headers) {
        const std::vector<std::uint8_t> bytes = header.ToBytes();
        directory.insert(directory.end(), bytes.begin(), bytes.end());
    }
    CEndOfCentralDirectoryRecord end;
    end.centralDirectoryRecordsOnThisDisk = static_cast<std::uint16_t>(m_headers.size());
    end.totalCentralDirectoryRecords = static_cast<std::uint16_t>(m_headers.size());
    // Size and offset must be taken now: the end record is not yet appended, and m_offset still
    // marks the start of the directory.
    end.centralDirectorySize = static_cast<std::uint32_t>(directory.size());
    end.centralDirectoryOffset = static_cast<std::uint32_t>(m_offset);
    const std::vector<std::uint8_t> record = end.ToBytes();
    directory.insert(directory.end(), record.begin(), record.end());
    WriteBytes(directory.data(), directory.size());
    // Reached only when no write before it has thrown.
    m_file.Commit();
}

} // namespace ztk
