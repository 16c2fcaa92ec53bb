/*
 * Reads a local header from a file and lays one out as bytes. Read leaves the file pointer at the
 * entry's data, which ReadEntryData relies on.
 */
#include "LocalFileHeader.h"

#include "ZipException.h"
#include "ZipIo.h"

namespace ztk {

using detail::Get32;
using detail::Put32;

void CLocalFileHeader::Read(int file, std::uint64_t offset)
{
    std::uint8_t p[kFixedSize];
    detail::Seek(file, offset);
    const std::size_t got = detail::ReadUpTo(file, p, kFixedSize);
    if (got == 0) {
        // Nothing at all where a header should start: the offset lies at or
        // past the end of the file.
        throw CZipException(kZipFileError);
    }
    // The count is tested first, so Get32 never looks at bytes that were not read.
    if (got != kFixedSize || Get32(p) != kSignature) {
        throw CZipException(kZipTruncated);
    }
    signature = kSignature;
    detail::GetSharedFields(p + 4, *this);

    // Both parts come in one read and are split at fileNameLength: with lengths 8 and 4, bytes 0
    // to 7 are the name and 8 to 11 the extra field. Either may be empty.
    std::vector<std::uint8_t> parts(std::size_t(fileNameLength) + extraFieldLength);
    detail::ReadExactly(file, parts.data(), parts.size());
    fileName.assign(parts.begin(), parts.begin() + fileNameLength);
    extraField.assign(parts.begin() + fileNameLength, parts.end());
}

std::vector<std::uint8_t> CLocalFileHeader::ToBytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(kFixedSize + fileName.size() + extraField.size());
    Put32(out, signature);
    detail::PutSharedFields(out, *this);
    out.insert(out.end(), fileName.begin(), fileName.end());
    out.insert(out.end(), extraField.begin(), extraField.end());
    return out;
}

} // namespace ztk
