/*
 * Reads a zip archive's central directory and then proves that directory, entries and end record
 * together cover the file byte for byte. ReadArchiveDirectory comes first and throws on headers
 * that leave their bounds; ArchiveLayoutFault takes its result with the same end record and relies
 * on those bounds in its subtractions. Faults of layout come back as text, while structures that
 * cannot be read raise exceptions. BytesAfterArchive and MissingEndText serve the other case, in
 * which no end record closes the file.
 */
#include "ArchiveLayout.h"

#include <LocalFileHeader.h>
#include <Unicode.h>
#include <ZipException.h>
#include <algorithm>
#include <unistd.h>

namespace qmt_backup_io {

namespace {

std::u16string Decimal(std::uint64_t number)
{
    return qmt_unicode_lib::Utf8ToWide(std::to_string(number));
}

// "1 byte", "12 bytes".
std::u16string Bytes(std::uint64_t count)
{
    return Decimal(count) + (count == 1 ? u" byte" : u" bytes");
}

// Decodes a stored name as UTF-8 for messages only; the checks below compare the raw bytes.
std::u16string Name(const std::vector<std::uint8_t>& bytes)
{
    return qmt_unicode_lib::Utf8ToWide(std::string(bytes.begin(), bytes.end()));
}

// Reads a little-endian number at any alignment: 01 02 03 04 gives 0x04030201. The casts come
// before the shifts because a byte would otherwise be promoted to a signed int, and << 24 could
// reach its sign bit.
std::uint32_t Get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

std::vector<ztk::CCentralDirectoryFileHeader> ReadArchiveDirectory(int file, std::uint64_t fileSize,
                                                                   const ztk::CEndOfCentralDirectoryRecord& end)
{
    // The directory must lie in front of the end record; its headers are
    // read within it, never past it.
    const std::uint64_t endRecordOffset = fileSize - ztk::CEndOfCentralDirectoryRecord::kFixedSize - end.commentLength;
    // Widened to 64 bits, so that the sums below cannot wrap around as 32-bit offsets would.
    const std::uint64_t directoryOffset = end.centralDirectoryOffset;
    if (directoryOffset > endRecordOffset)
        throw ztk::CZipException(ztk::kZipTruncated);
    std::vector<ztk::CCentralDirectoryFileHeader> headers;
    headers.reserve(end.centralDirectoryRecordsOnThisDisk);
    std::uint64_t offset = directoryOffset;
    for (std::uint32_t i = 0; i < end.centralDirectoryRecordsOnThisDisk; ++i) {
        // The fixed part must fit before it is read. The variable lengths are known only after the
        // read, so the header's whole extent is checked below.
        if (offset + ztk::CCentralDirectoryFileHeader::kFixedSize > endRecordOffset)
            throw ztk::CZipException(ztk::kZipTruncated);
        ztk::CCentralDirectoryFileHeader header;
        header.Read(file, offset);
        offset += ztk::CCentralDirectoryFileHeader::kFixedSize + header.fileNameLength + header.extraFieldLength +
                  header.fileCommentLength;
        // Local headers lie in front of the directory, so an offset at or behind its start is
        // refused. A header that ends exactly at the end record is still allowed.
        if (offset > endRecordOffset || header.localHeaderOffset >= directoryOffset)
            throw ztk::CZipException(ztk::kZipTruncated);
        headers.push_back(std::move(header));
    }
    return headers;
}

std::u16string ArchiveLayoutFault(int file, std::uint64_t fileSize, const ztk::CEndOfCentralDirectoryRecord& end,
                                  const std::vector<ztk::CCentralDirectoryFileHeader>& headers)
{
    std::vector<const ztk::CCentralDirectoryFileHeader*> byName;
    for (const auto& header : headers)
        byName.push_back(&header);
    // Sorting pointers brings equal names next to each other and leaves the caller's directory
    // order alone. Names are compared as bytes, so "A.json" and "a.json" count as two names.
    std::sort(byName.begin(), byName.end(), [](const auto* a, const auto* b) { return a->fileName < b->fileName; });
    for (std::size_t i = 1; i < byName.size(); ++i)
        if (byName[i]->fileName == byName[i - 1]->fileName)
            return u"The archive holds two entries named \"" + Name(byName[i]->fileName) + u"\".";

    const std::uint64_t endRecordOffset = fileSize - ztk::CEndOfCentralDirectoryRecord::kFixedSize - end.commentLength;
    std::uint64_t directorySize = 0;
    for (const auto& header : headers)
        directorySize += ztk::CCentralDirectoryFileHeader::kFixedSize + header.fileNameLength +
                         header.extraFieldLength + header.fileCommentLength;
    if (end.totalCentralDirectoryRecords != headers.size() || end.centralDirectorySize != directorySize)
        return u"The archive's end record counts " + Decimal(end.totalCentralDirectoryRecords) + u" entries in " +
               Decimal(end.centralDirectorySize) + u" bytes; its directory lists " + Decimal(headers.size()) +
               u" in " + Decimal(directorySize) + u".";
    // The subtraction cannot go below zero for headers from ReadArchiveDirectory, which refuses a
    // directory that runs past the end record.
    if (end.centralDirectoryOffset + directorySize != endRecordOffset)
        return u"The archive holds " + Bytes(endRecordOffset - end.centralDirectoryOffset - directorySize) +
               u" that no entry owns, between its directory and its end.";

    // The entries, in the order they lie in the file, must fill it from its
    // start to the directory without a gap.
    std::vector<const ztk::CCentralDirectoryFileHeader*> byOffset;
    for (const auto& header : headers)
        byOffset.push_back(&header);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const auto* a, const auto* b) { return a->localHeaderOffset < b->localHeaderOffset; });
    // The offset at which the next entry has to start. An entry at 0 with a local header of 36
    // bytes and 100 bytes of data moves it to 136; a next entry at 140 leaves 4 bytes unowned, one
    // at 130 overlaps.
    std::uint64_t expected = 0;
    for (const auto* header : byOffset) {
        const std::u16string entry = u"The archive's entry \"" + Name(header->fileName) + u"\"";
        if (header->localHeaderOffset != expected)
            return header->localHeaderOffset > expected
                       ? u"The archive holds " + Bytes(header->localHeaderOffset - expected) +
                             u" that no entry owns, in front of the entry \"" + Name(header->fileName) + u"\"."
                       : entry + u" overlaps the entry in front of it.";
        ztk::CLocalFileHeader local;
        local.Read(file, header->localHeaderOffset);
        if (local.fileName != header->fileName)
            return entry + u" is named \"" + Name(local.fileName) + u"\" in its own header.";
        if (local.compressionMethod != header->compressionMethod || local.crc32 != header->crc32 ||
            local.compressedSize != header->compressedSize || local.uncompressedSize != header->uncompressedSize)
            return entry + u" declares another method, CRC or size in its own header than in the directory.";
        // The header's length comes from the local header itself, since its extra field may differ
        // in length from the directory's. The compressed size was found equal in both just above.
        expected = header->localHeaderOffset + local.Size() + local.compressedSize;
    }
    // Without entries `expected` is still 0, so the directory of an empty archive must start the
    // file.
    if (expected != end.centralDirectoryOffset)
        return expected < end.centralDirectoryOffset
                   ? u"The archive holds " + Bytes(end.centralDirectoryOffset - expected) +
                         u" that no entry owns, after its last entry."
                   : u"The archive's last entry reaches into its directory.";
    return {};
}

std::uint64_t BytesAfterArchive(int file, std::uint64_t fileSize)
{
    // Only the tail is searched, or the whole file when it is shorter than the search size.
    const auto block = static_cast<std::size_t>(
        std::min<std::uint64_t>(fileSize, ztk::CEndOfCentralDirectoryRecord::kSearchSize));
    std::vector<std::uint8_t> bytes(block);
    if (block < ztk::CEndOfCentralDirectoryRecord::kFixedSize ||
        ::pread(file, bytes.data(), block, static_cast<off_t>(fileSize - block)) != static_cast<ssize_t>(block))
        return 0;
    // The last end record whose comment ends in front of the file's end.
    for (std::size_t at = block - ztk::CEndOfCentralDirectoryRecord::kFixedSize + 1; at-- > 0;) {
        if (Get32(bytes.data() + at) != ztk::CEndOfCentralDirectoryRecord::kSignature)
            continue;
        // The comment length is the record's last two-byte field. The search starts a whole fixed
        // record before the block's end, so these bytes are inside the block.
        const std::size_t comment = bytes[at + 20] | static_cast<std::size_t>(bytes[at + 21]) << 8;
        const std::size_t ends = at + ztk::CEndOfCentralDirectoryRecord::kFixedSize + comment;
        // In a block of 100 bytes, a record at 50 without a comment ends at 72, so 28 bytes follow
        // it. A candidate that reaches the block's end or beyond is passed over and the search
        // goes on towards the front.
        if (ends < block)
            return block - ends;
    }
    return 0;
}

std::u16string MissingEndText(int file, std::uint64_t fileSize)
{
    if (const std::uint64_t after = BytesAfterArchive(file, fileSize); after != 0)
        return u"The backup's zip archive is followed by " + Bytes(after) + u" that no entry owns.";
    return u"The backup is cut short: the end of its zip archive is missing.";
}

} // namespace qmt_backup_io
