/*
 * Builds the whole message of a zip error in the constructor, so that what() has nothing to
 * allocate and can be noexcept.
 */
#include "ZipException.h"

#include <cstring>

namespace ztk {
namespace {

// kZipFileError has no case here because the constructor takes its text from errno instead. An
// unknown code gives an empty text, so the message then ends after the number.
const char* CodeText(std::int32_t code)
{
    switch (code) {
    case kZipNotAnArchive:
        return "File is not a valid zip archive.";
    case kZipTruncated:
        return "Possible reasons: Zip archive truncated or damaged / Not enough content provided / Zip "
               "archive "
               "contains no files.";
    case kZipNotInitialized:
        return "Header structure not (correctly) initialized.";
    case kZipCompressionFailed:
        return "Compression failed.";
    case kZipUncompressionFailed:
        return "Uncompression failed.";
    case kZipMethodNotSupported:
        return "Compression method not supported.";
    case kZipDiskSpanning:
        return "Disk spanning not supported.";
    case kZipCrcMismatch:
        return "CRC mismatch between data before compression and after uncompression.";
    default:
        return "";
    }
}

} // namespace

CZipException::CZipException(std::int32_t code, int systemError) : code(code)
{
    m_message = "CZipException. Error: " + std::to_string(code) + ". ";
    if (code == kZipFileError) {
        if (systemError != 0) {
            m_message += std::strerror(systemError);
        }
    } else {
        m_message += CodeText(code);
    }
}

// The pointer belongs to this object's string and is valid only while the exception lives.
const char* CZipException::what() const noexcept
{
    return m_message.c_str();
}

} // namespace ztk
