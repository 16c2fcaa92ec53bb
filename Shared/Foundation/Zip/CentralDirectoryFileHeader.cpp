/*
 * Converts a central directory entry between its bytes in the archive and its fields. Read fetches
 * the fixed part, lets FromBytes fill the fields from it, and then uses the three lengths found
 * there to fetch and split the variable parts. ToBytes writes the same layout in the same order.
 */
#include "CentralDirectoryFileHeader.h"

#include "ZipException.h"
#include "ZipIo.h"

namespace ztk {

using detail::Get16;
using detail::Get32;
using detail::Put16;
using detail::Put32;

void CCentralDirectoryFileHeader::FromBytes(const std::uint8_t* p)
{
    // Checked before a field is changed, so a wrong signature leaves the object as it was.
    if (Get32(p) != kSignature) {
        throw CZipException(kZipTruncated);
    }
    signature = kSignature;
    versionMadeBy = Get16(p + 4);
    // Covers bytes 6 to 31; the offsets go on at 32.
    detail::GetSharedFields(p + 6, *this);
    fileCommentLength = Get16(p + 32);
    diskNumberStart = Get16(p + 34);
    internalFileAttributes = Get16(p + 36);
    externalFileAttributes = Get32(p + 38);
    localHeaderOffset = Get32(p + 42);
}

void CCentralDirectoryFileHeader::Read(int file, std::uint64_t offset)
{
    std::uint8_t fixed[kFixedSize];
    detail::Seek(file, offset);
    detail::ReadExactly(file, fixed, kFixedSize);
    FromBytes(fixed);

    // The three parts lie back to back, so one read fetches them all: at most 3 * 65535 bytes.
    std::vector<std::uint8_t> parts(std::size_t(fileNameLength) + extraFieldLength + fileCommentLength);
    detail::ReadExactly(file, parts.data(), parts.size());
    const auto nameEnd = parts.begin() + fileNameLength;
    const auto extraEnd = nameEnd + extraFieldLength;
    // Assigned only after both reads. If the second one raises, the fixed fields are already new
    // while the three parts are still the old ones.
    fileName.assign(parts.begin(), nameEnd);
    extraField.assign(nameEnd, extraEnd);
    fileComment.assign(extraEnd, parts.end());
}

std::vector<std::uint8_t> CCentralDirectoryFileHeader::ToBytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(kFixedSize + fileName.size() + extraField.size() + fileComment.size());
    Put32(out, signature);
    Put16(out, versionMadeBy);
    detail::PutSharedFields(out, *this);
    Put16(out, detail::PartLength(fileComment));
    Put16(out, diskNumberStart);
    Put16(out, internalFileAttributes);
    Put32(out, externalFileAttributes);
    Put32(out, localHeaderOffset);
    // The parts must follow in the order name, extra field, comment, because Read splits them by
    // length alone.
    out.insert(out.end(), fileName.begin(), fileName.end());
    out.insert(out.end(), extraField.begin(), extraField.end());
    out.insert(out.end(), fileComment.begin(), fileComment.end());
    return out;
}

} // namespace ztk
