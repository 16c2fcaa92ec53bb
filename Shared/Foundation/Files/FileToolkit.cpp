/*
 * Reads whole files, replaces files in one step and keeps scratch data on disk, through POSIX
 * descriptors. A wide path is first checked and turned into UTF-8; the bytes then go through loops
 * that absorb interrupted and partial calls. Writing starts in a temporary file beside the target,
 * which Commit() syncs and renames over it; a temporary name that is still set tells the
 * destructor to clean up. Errors travel through errno to CFileTkException, so code that makes
 * another call first has to save errno.
 */
#include "FileToolkit.h"

#include "Unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ftk {
namespace {

// The path as the system takes it. A NUL inside the path would make the
// system name a different file, so such a path is refused.
bool ToSystemPath(std::u16string_view path, std::string& systemPath)
{
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos)
        return false;
    systemPath = qmt_unicode_lib::WideToUtf8(path, false);
    return true;
}

std::string SystemPathOrThrow(std::u16string_view path, std::int32_t code)
{
    std::string systemPath;
    // An empty path gets ENOENT, the number open() itself gives for an empty name, and a path with
    // a NUL gets EINVAL. Both are passed by hand because no system call has run yet and errno
    // would hold something old.
    if (!ToSystemPath(path, systemPath))
        throw CFileTkException(code, path.empty() ? ENOENT : EINVAL);
    return systemPath;
}

// Writes everything or fails; a write that makes no progress counts as a
// failure (a full disk reports itself that way on some file systems).
bool WriteAll(int handle, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(handle, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 leaves errno alone, yet callers build their exception from
            // errno, so a number has to be put there.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads until `count` bytes arrived or the file ended; the bytes read.
// Raises ReadFailed.
std::size_t ReadAll(int handle, char* buffer, std::size_t count)
{
    std::size_t total = 0;
    while (total < count) {
        const ssize_t got = ::read(handle, buffer + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CFileTkException(CFileTkException::ReadFailed);
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

// Works on the text alone: "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x". The
// root needs its own case because cutting at slash 0 would leave an empty name.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a file of a new name in the folder of `target` (".<name>.tmp-" and
// eight random letters and digits), so that a rename stays on one file
// system; created with 0666 so that the umask decides its mode. Its name goes
// to `temporary`. Raises OpenFailed.
int CreateFileBeside(const std::string& target, int access, std::string& temporary)
{
    const std::string folder = FolderOf(target);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    const std::string name = target.substr(target.rfind('/') + 1);
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 35);
    int handle = -1;
    for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 8; ++i) {
            const unsigned d = digit(device);
            suffix.push_back(static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10)));
        }
        temporary = folder + "/." + name + ".tmp-" + suffix;
        // O_EXCL makes the call fail with EEXIST when the name is taken, so an existing file is
        // never opened here; the loop then draws a new suffix.
        handle = ::open(temporary.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (handle < 0) {
        const int error = errno;
        temporary.clear();
        throw CFileTkException(CFileTkException::OpenFailed, error);
    }
    return handle;
}

} // namespace

// --- exception --------------------------------------------------------------

CFileTkException::CFileTkException(std::int32_t failedStep) : CFileTkException(failedStep, errno) {}

CFileTkException::CFileTkException(std::int32_t failedStep, int errorNumber)
    : code(failedStep), lastError(static_cast<std::uint32_t>(errorNumber)),
      description(stk::GetSystemErrorMessage(errorNumber))
{
    if (description.empty()) {
        char text[80];
        std::snprintf(text, sizeof text, "<FormatMessage failed with error code %u/0x%x>", lastError,
                      lastError);
        description = qmt_unicode_lib::Utf8ToWide(text, std::char_traits<char>::length(text), false);
    }
}

const char* CFileTkException::what() const noexcept
{
    return "CFileTkException. Call GetErrorDescription() for more information.";
}

// --- text and existence -----------------------------------------------------

std::u16string DecodeText(std::string_view bytes)
{
    // char may be signed, and 0xFF would then compare as -1 and match no mark.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 &&
        ((byteAt(0) == 0xFF && byteAt(1) == 0xFE) || (byteAt(0) == 0xFE && byteAt(1) == 0xFF))) {
        const bool bigEndian = byteAt(0) == 0xFE;
        std::u16string text;
        text.reserve(bytes.size() / 2 - 1);
        // Starts after the mark and needs a full pair, so of FF FE 41 00 42 the pair 41 00 becomes
        // U+0041 and the odd 42 is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned first = byteAt(i);
            const unsigned second = byteAt(i + 1);
            text.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
        }
        return text;
    }
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF)
        bytes.remove_prefix(3);
    try {
        return qmt_unicode_lib::Utf8ToWide(bytes.data(), bytes.size(), true);
    } catch (const qmt_unicode_lib::CUnicodeException&) {
        throw CFileTkException(CFileTkException::DecodeFailed, EILSEQ);
    }
}

bool FileExists(std::u16string_view path)
{
    std::string systemPath;
    struct stat status
    {
    };
    return ToSystemPath(path, systemPath) && ::stat(systemPath.c_str(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

// --- reading ----------------------------------------------------------------

CFile::CFile(std::u16string_view path)
{
    const std::string systemPath = SystemPathOrThrow(path, CFileTkException::OpenFailed);
    int handle;
    do {
        handle = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
        throw CFileTkException(CFileTkException::OpenFailed);
    // A member that is already built is destroyed even when the constructor throws, so the guard
    // gets the handle before the checks below.
    m_handle = stk::CHandleGuard(handle);
    // A folder opens for reading on POSIX; it is not a file.
    struct stat status
    {
    };
    if (::fstat(handle, &status) != 0)
        throw CFileTkException(CFileTkException::OpenFailed);
    if (S_ISDIR(status.st_mode))
        throw CFileTkException(CFileTkException::OpenFailed, EISDIR);
}

std::uint64_t CFile::GetSize() const
{
    struct stat status
    {
    };
    if (::fstat(m_handle.Get(), &status) != 0)
        throw CFileTkException(CFileTkException::SizeFailed);
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t CFile::Read(void* buffer, std::size_t count)
{
    return ReadAll(m_handle.Get(), static_cast<char*>(buffer), count);
}

std::uint64_t CFile::Seek(std::int64_t offset, Origin origin)
{
    const int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(m_handle.Get(), static_cast<off_t>(offset), whence);
    if (position < 0)
        throw CFileTkException(CFileTkException::SeekFailed);
    return static_cast<std::uint64_t>(position);
}

std::string ReadFileBytes(std::u16string_view path, std::size_t maxBytes)
{
    CFile file(path);
    const std::uint64_t size = file.GetSize();
    if (size > maxBytes)
        throw CFileTkException(CFileTkException::SizeFailed, EFBIG);
    // Read to the end rather than trust the size: files of /proc report 0,
    // and a file may grow while we read it.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t total = 0;
    for (;;) {
        total += file.Read(bytes.data() + total, bytes.size() - total);
        // Read() comes back short only at the end of the file. The buffer's spare byte makes that
        // show in one pass: a 10-byte file fills 10 of 11.
        if (total < bytes.size())
            break;
        if (total > maxBytes)
            throw CFileTkException(CFileTkException::SizeFailed, EFBIG);
        // One byte beyond the limit is enough to tell that the file is too large.
        const std::size_t probe = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
        // Each round at most doubles the buffer. With a reported size of 0 and a limit of 10 it
        // holds 1, 2, 4, 8 and then 11 bytes, and a full 11 raises EFBIG above. A limit of
        // SIZE_MAX takes no + 1, which would wrap to 0.
        bytes.resize(std::min(bytes.size() * 2, probe));
    }
    bytes.resize(total);
    return bytes;
}

// --- writing ----------------------------------------------------------------

CAtomicFileWriter::CAtomicFileWriter(std::u16string_view path)
    : m_target(SystemPathOrThrow(path, CFileTkException::OpenFailed))
{
    // Replace the file a symbolic link points to, not the link.
    if (char* resolved = ::realpath(m_target.c_str(), nullptr)) {
        // realpath() fails for a target that does not exist yet, and the path then stays as given.
        // On success it allocates the text, which has to be released with free().
        m_target = resolved;
        std::free(resolved);
    }
    struct stat existing
    {
    };
    const bool exists = ::stat(m_target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw CFileTkException(CFileTkException::OpenFailed, EISDIR);

    const int handle = CreateFileBeside(m_target, O_WRONLY, m_temporary);
    m_handle = stk::CHandleGuard(handle);
    // The new file would otherwise keep the mode the umask left it. The mask drops the file type:
    // 0100600 becomes 0600.
    if (exists && ::fchmod(handle, existing.st_mode & 07777) != 0) {
        // A destructor does not run for an object whose constructor throws, so the temporary file
        // is removed here; errno is kept first because unlink() may change it.
        const int error = errno;
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        throw CFileTkException(CFileTkException::OpenFailed, error);
    }
}

// m_temporary is emptied once Commit() has renamed the file. When Commit() failed before that, it
// still names the file, which is then removed here.
CAtomicFileWriter::~CAtomicFileWriter()
{
    stk::CloseHandleIfValid(m_handle);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

// Commit() gives up the handle, so a later call raises EBADF. A failure may leave part of the
// bytes in the temporary file and is not remembered, so the caller must not go on to Commit()
// after one.
void CAtomicFileWriter::Write(const void* data, std::size_t count)
{
    if (m_handle.Get() < 0)
        throw CFileTkException(CFileTkException::WriteFailed, EBADF);
    if (!WriteAll(m_handle.Get(), static_cast<const char*>(data), count))
        throw CFileTkException(CFileTkException::WriteFailed);
}

void CAtomicFileWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t count)
{
    if (m_handle.Get() < 0)
        throw CFileTkException(CFileTkException::WriteFailed, EBADF);
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
        // pwrite() leaves the file position alone, so the next Write() goes on where the last one
        // ended; the offset is therefore advanced by hand below.
        const ssize_t written = ::pwrite(m_handle.Get(), bytes, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw CFileTkException(CFileTkException::WriteFailed, written == 0 ? ENOSPC : errno);
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
}

void CAtomicFileWriter::Commit()
{
    if (m_handle.Get() < 0)
        throw CFileTkException(CFileTkException::WriteFailed, EBADF);
    // The bytes must reach the disk before the rename: otherwise a crash could leave the target's
    // name on a file without its contents.
    if (::fsync(m_handle.Get()) != 0)
        throw CFileTkException(CFileTkException::WriteFailed);
    // The guard lets go before close(), because Linux frees the descriptor even when close()
    // reports an error, and a second close could hit a descriptor reused elsewhere.
    const int handle = m_handle.Release();
    if (::close(handle) != 0)
        throw CFileTkException(CFileTkException::WriteFailed);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throw CFileTkException(CFileTkException::WriteFailed);
    m_temporary.clear();
    // Make the rename itself durable; a failure here loses nothing that the
    // caller could act on.
    const int folder = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

CScratchFile::CScratchFile(std::u16string_view beside)
{
    std::string name;
    // O_RDWR because the one descriptor both writes and reads back. `beside` itself need not
    // exist, only its folder; the file lives on without a name until the descriptor is closed.
    m_handle = stk::CHandleGuard(
        CreateFileBeside(SystemPathOrThrow(beside, CFileTkException::OpenFailed), O_RDWR, name));
    ::unlink(name.c_str());
}

CScratchFile::~CScratchFile() = default;

void CScratchFile::Write(const void* data, std::size_t count)
{
    if (!WriteAll(m_handle.Get(), static_cast<const char*>(data), count))
        throw CFileTkException(CFileTkException::WriteFailed);
}

// Writing and reading share one position: without this call after the last Write(), Read() would
// start at the end and return 0.
void CScratchFile::Rewind()
{
    if (::lseek(m_handle.Get(), 0, SEEK_SET) < 0)
        throw CFileTkException(CFileTkException::SeekFailed);
}

std::size_t CScratchFile::Read(void* buffer, std::size_t count)
{
    return ReadAll(m_handle.Get(), static_cast<char*>(buffer), count);
}

void WriteFileBytes(std::u16string_view path, std::string_view bytes)
{
    CAtomicFileWriter writer(path);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
}

} // namespace ftk
