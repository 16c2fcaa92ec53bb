#include "EndOfCentralDirectoryRecord.h"

#include "ZipIo.h"

#include <algorithm>

namespace ztk {

using detail::Get16;
using detail::Get32;
using detail::Put16;
using detail::Put32;

bool CEndOfCentralDirectoryRecord::Read(int file, std::uint64_t fileSize)
{
    if (fileSize < kFixedSize) {
        return false;
    }
    const std::size_t blockSize = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kSearchSize));
    std::vector<std::uint8_t> block(blockSize);
    detail::Seek(file, fileSize - blockSize);
    if (detail::ReadUpTo(file, block.data(), blockSize) != blockSize) {
        // The file is shorter than its size said: nothing ends at that end.
        return false;
    }

    // Backwards from the last place where a record fits, so that the record
    // nearest the end wins; a signature inside a comment is passed over
    // because its own record would not end at the end of the file.
    for (std::size_t pos = blockSize - kFixedSize + 1; pos-- > 0;) {
        const std::uint8_t* p = block.data() + pos;
        if (Get32(p) != kSignature) {
            continue;
        }
        const std::uint16_t length = Get16(p + 20);
        if (pos + kFixedSize + length != blockSize) {
            continue;
        }
        signature = kSignature;
        numberOfThisDisk = Get16(p + 4);
        centralDirectoryStartDisk = Get16(p + 6);
        centralDirectoryRecordsOnThisDisk = Get16(p + 8);
        totalCentralDirectoryRecords = Get16(p + 10);
        centralDirectorySize = Get32(p + 12);
        centralDirectoryOffset = Get32(p + 16);
        commentLength = length;
        comment.assign(p + kFixedSize, p + kFixedSize + length);
        return true;
    }
    return false;
}

std::vector<std::uint8_t> CEndOfCentralDirectoryRecord::ToBytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(kFixedSize + comment.size());
    Put32(out, signature);
    Put16(out, numberOfThisDisk);
    Put16(out, centralDirectoryStartDisk);
    Put16(out, centralDirectoryRecordsOnThisDisk);
    Put16(out, totalCentralDirectoryRecords);
    Put32(out, centralDirectorySize);
    Put32(out, centralDirectoryOffset);
    Put16(out, detail::PartLength(comment));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
}

} // namespace ztk
