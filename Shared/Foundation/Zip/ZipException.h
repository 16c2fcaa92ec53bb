#pragma once
// The one exception of the zip toolkit. Its code says what failed; what()
// gives "CZipException. Error: <code>. <text of the code>".

#include <cstdint>
#include <exception>
#include <string>

namespace ztk {

// Codes of CZipException.
enum ZipErrorCode : std::int32_t
{
    kZipNotAnArchive = 0,        // not raised by this toolkit
    kZipTruncated = 1,           // short read, wrong signature, data past the end of the file
    kZipNotInitialized = 2,      // a record part too long for its 16-bit length field
    kZipCompressionFailed = 3,   // not raised by this toolkit
    kZipUncompressionFailed = 4, // inflating failed, did not end where declared, or is too large
    kZipMethodNotSupported = 5,  // a compression method other than stored (0) and deflate (8)
    kZipDiskSpanning = 6,        // not raised by this toolkit
    kZipCrcMismatch = 7,         // the CRC-32 of the uncompressed data differs from the header's
    kZipFileError = 8,           // a file-pointer move or a read failed
};

class CZipException : public std::exception
{
public:
    // `systemError` is the errno of a failed file call (code 8); its message
    // text is appended. 0 appends nothing.
    explicit CZipException(std::int32_t code, int systemError = 0);

    const char* what() const noexcept override;

    std::int32_t code;

private:
    std::string m_message;
};

} // namespace ztk
