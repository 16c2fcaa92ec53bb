/*
 * Provides the checked file access of the zip records, turning failed calls and short data into
 * CZipException.
 */
#include "ZipIo.h"

#include "ZipException.h"

#include <cerrno>
#include <limits>
#include <unistd.h>

namespace ztk::detail {

std::uint16_t PartLength(const std::vector<std::uint8_t>& part)
{
    // A length of 65535 still fits the field; 65536 would be cut to 0.
    if (part.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw CZipException(kZipNotInitialized);
    }
    return static_cast<std::uint16_t>(part.size());
}

void Seek(int file, std::uint64_t offset)
{
    if (::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw CZipException(kZipFileError, errno);
    }
}

std::size_t ReadUpTo(int file, std::uint8_t* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(file, buffer + done, count - done);
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so the same read is repeated.
            if (errno == EINTR) {
                continue;
            }
            throw CZipException(kZipFileError, errno);
        }
        // A read of 0 bytes is the end of the file; the caller judges from the count whether that
        // is an error.
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void ReadExactly(int file, std::uint8_t* buffer, std::size_t count)
{
    if (ReadUpTo(file, buffer, count) != count) {
        throw CZipException(kZipTruncated);
    }
}

} // namespace ztk::detail
