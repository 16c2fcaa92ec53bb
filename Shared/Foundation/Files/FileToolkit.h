#pragma once
// ftk: the small file toolkit behind the program's own file work (reading
// configuration files, writing and reading backup archives, testing for
// files) on POSIX files.
//
// Every failure raises CFileTkException with the code of the step that
// failed and the system's error number and text. Files are written to a
// temporary file in the target's folder that is renamed over the target
// only when everything was written: a failed write keeps the old file.
// Paths are wide texts, passed to the system as UTF-8.

#include "StringToolkit.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace ftk {

class CFileTkException : public std::exception
{
public:
    // What failed.
    enum Code : std::int32_t
    {
        OpenFailed = 0,   // opening or creating the file
        SizeFailed = 1,   // getting the file size (or a file beyond the caller's limit)
        ReadFailed = 2,   // reading
        WriteFailed = 3,  // writing (an error, or fewer bytes written than asked)
        SeekFailed = 4,   // moving the file position
        DecodeFailed = 5, // decoding the text (DecodeText)
    };

    // Takes the error number from errno.
    explicit CFileTkException(std::int32_t code);
    CFileTkException(std::int32_t code, int errorNumber);

    // Always the same text: callers show GetErrorDescription().
    const char* what() const noexcept override;
    // The system's message for lastError, or
    // "<FormatMessage failed with error code N/0xH>" when it has none.
    const std::u16string& GetErrorDescription() const { return description; }

    std::int32_t code;
    std::uint32_t lastError; // the errno value
    std::u16string description;
};

// The text of a file's bytes, by its byte-order mark: FF FE is UTF-16
// little-endian, FE FF big-endian (an odd last byte is ignored); otherwise
// UTF-8, with a leading EF BB BF skipped and invalid sequences turned into
// U+FFFD. Empty bytes, or bytes that hold only a mark, give an empty text.
std::u16string DecodeText(std::string_view bytes);

// True only when the path names an existing regular file, following
// symbolic links. Missing files, directories, bad names and paths through a
// non-directory give false.
bool FileExists(std::u16string_view path);

// A file opened for reading.
class CFile
{
public:
    enum class Origin
    {
        Begin,
        Current,
        End
    };

    // Raises OpenFailed.
    explicit CFile(std::u16string_view path);

    // Raises SizeFailed.
    std::uint64_t GetSize() const;
    // Reads up to `count` bytes; fewer only at the end of the file. Raises
    // ReadFailed.
    std::size_t Read(void* buffer, std::size_t count);
    // Moves the position and returns the new one. Raises SeekFailed.
    std::uint64_t Seek(std::int64_t offset, Origin origin);

private:
    stk::CHandleGuard m_handle;
};

// Writes a file as a whole: the bytes go to a temporary file in the target's
// folder, and Commit() renames it over the target. Destroying the writer
// without Commit() removes the temporary file and leaves the target as it
// was. A target that exists keeps its permissions; a symbolic link is
// followed, so the file it points to is replaced.
class CAtomicFileWriter
{
public:
    // Raises OpenFailed.
    explicit CAtomicFileWriter(std::u16string_view path);
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Raises WriteFailed.
    void Write(const void* data, std::size_t count);
    // Writes over bytes already written at `offset` (a header whose sizes
    // are known only after what follows it); the end of the file stays where
    // it was. Raises WriteFailed.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t count);
    // Flushes the bytes to the disk and replaces the target. Raises
    // WriteFailed; the target is then unchanged.
    void Commit();

private:
    std::string m_target;
    std::string m_temporary;
    stk::CHandleGuard m_handle;
};

// Bytes kept on the disk for a while rather than in memory: a file of its own
// in the folder of `beside` (where the file they are for will be written, so
// that they stay on its file system), written from its start and then read
// back from it. Its name is removed as soon as it is made: nothing is left
// behind, whatever becomes of the program.
class CScratchFile
{
public:
    // Raises OpenFailed.
    explicit CScratchFile(std::u16string_view beside);
    ~CScratchFile();
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;

    // Appends the bytes. Raises WriteFailed.
    void Write(const void* data, std::size_t count);
    // Reads from the start from now on. Raises SeekFailed.
    void Rewind();
    // Reads up to `count` bytes; fewer only at the end. Raises ReadFailed.
    std::size_t Read(void* buffer, std::size_t count);

private:
    stk::CHandleGuard m_handle;
};

// The whole file. A file larger than `maxBytes` raises SizeFailed (EFBIG).
inline constexpr std::size_t kDefaultMaxFileSize = std::size_t(256) << 20;
std::string ReadFileBytes(std::u16string_view path, std::size_t maxBytes = kDefaultMaxFileSize);

// Replaces the file with the bytes (through CAtomicFileWriter).
void WriteFileBytes(std::u16string_view path, std::string_view bytes);

} // namespace ftk
