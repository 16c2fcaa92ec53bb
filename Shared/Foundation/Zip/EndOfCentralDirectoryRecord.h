#pragma once
// The end-of-central-directory record that closes every zip archive: where
// the central directory is, how many entries it has, and the archive comment.

#include <cstdint>
#include <vector>

namespace ztk {

class CEndOfCentralDirectoryRecord
{
public:
    static constexpr std::uint32_t kSignature = 0x06054B50;
    static constexpr std::size_t kFixedSize = 22;
    // The record plus the longest comment and one byte: the most that has to
    // be searched at the end of a file.
    static constexpr std::size_t kSearchSize = kFixedSize + 65535 + 1;

    virtual ~CEndOfCentralDirectoryRecord() = default;

    // Looks for the record at the end of the open file `file` of `fileSize`
    // bytes: the last signature whose record with its comment ends exactly at
    // the end of the file. True and the fields filled when found; false for a
    // file of 21 bytes or less or without such a record. A failed seek or
    // read raises CZipException 8.
    bool Read(int file, std::uint64_t fileSize);

    // The 22 bytes of the record followed by the comment (its length field
    // written from the comment).
    std::vector<std::uint8_t> ToBytes() const;

    std::uint32_t signature = kSignature;
    std::uint16_t numberOfThisDisk = 0;
    std::uint16_t centralDirectoryStartDisk = 0;
    std::uint16_t centralDirectoryRecordsOnThisDisk = 0;
    std::uint16_t totalCentralDirectoryRecords = 0;
    std::uint32_t centralDirectorySize = 0;
    std::uint32_t centralDirectoryOffset = 0;
    std::uint16_t commentLength = 0;
    std::vector<std::uint8_t> comment;
};

} // namespace ztk
