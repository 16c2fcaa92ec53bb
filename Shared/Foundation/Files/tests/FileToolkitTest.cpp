/*
 * Checks the file toolkit against the real file system: each fixture test gets a folder of its
 * own, while the two plain tests need none. Tables of cases feed one call and compare its result,
 * or the code and errno value of the exception it raised. Writer tests then list the folder,
 * hidden names included, to see that no temporary file stayed. Some tests change process-wide
 * state, a signal handler or a size limit, and put it back before they compare results.
 */
#include "FileToolkit.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using ftk::CAtomicFileWriter;
using ftk::CFile;
using ftk::CFileTkException;

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
class FileToolkit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vm_files_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Make(const std::string& name, const std::string& content = "")
    {
        const fs::path path = m_folder / fs::u8path(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Content(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Names in the folder, to find temporary files left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // The iterator promises no order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_folder;
};

// Runs the action and returns the exception it raised.
template <typename Action> CFileTkException Failure(Action action)
{
    try {
        action();
    } catch (const CFileTkException& e) {
        return e;
    }
    // ADD_FAILURE does not stop the test, so something must be returned; -1 is no Code, and a
    // caller's check of the code fails too. Other exception types pass through uncaught.
    ADD_FAILURE() << "no exception";
    return CFileTkException(-1, 0);
}

TEST(DecodeText, ChoosesTheEncodingByTheByteOrderMark)
{
    using namespace std::string_literals;
    const std::u16string bad(1, char16_t(0xFFFD));
    // The s suffix keeps NUL bytes that a plain literal would end at. Literals are split after an
    // escape where the next letter is a hex digit: "\xFEA" would be read as one escape.
    const struct
    {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"", u""},
        {"\xFF\xFE"
         "A\0B\0"s,
         u"AB"},
        {"\xFE\xFF\0A\0B"s, u"AB"},
        {"\xEF\xBB\xBF"
         "AB",
         u"AB"},
        {"AB", u"AB"},
        // A mark alone, or a mark and an odd byte, is an empty text.
        {"\xFF\xFE", u""},
        {"\xFE\xFF", u""},
        {"\xFF\xFE"
         "A",
         u""},
        {"\xEF\xBB\xBF", u""},
        {"\xFF\xFE"
         "A\0B"s,
         u"A"},
        // UTF-16 code units are taken as they stand, unpaired surrogates too.
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, u"\U0001F600"},
        {"\xFE\xFF\xD8\x00\0A"s, std::u16string{char16_t(0xD800), u'A'}},
        // Only the first UTF-8 mark is skipped; without a mark it is UTF-8.
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "A",
         u"\uFEFFA"},
        {"A\0B\0"s, u"A\0B\0"s},
        {"\xC3\xA4", u"\u00E4"},
        {"\xEF\xBB", bad},
        {"\xFF", bad},
        {"a\xFF"
         "b",
         u"a" + bad + u"b"},
    };
    // In the surrogate case 3D D8 becomes D83D and 00 DE becomes DE00, together U+1F600.
    for (const auto& c : cases) {
        EXPECT_EQ(ftk::DecodeText(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

TEST_F(FileToolkit, FileExistsOnlyForRegularFiles)
{
    const fs::path file = Make("file.txt", "x");
    const fs::path umlaut = Make("\xC3\xA4rger.txt", "x");
    fs::create_directory(m_folder / "folder");
    fs::create_symlink(file, m_folder / "link-to-file");
    fs::create_symlink(m_folder / "folder", m_folder / "link-to-folder");
    fs::create_symlink(m_folder / "missing", m_folder / "dangling");

    using namespace std::string_literals;
    // The last path goes on after a NUL. Cut at the NUL it would name file.txt, which exists, so
    // false here shows that the path was refused and not shortened.
    const struct
    {
        std::u16string path;
        bool exists;
    } cases[] = {
        {file.u16string(), true},
        {umlaut.u16string(), true},
        {fs::path(m_folder / "link-to-file").u16string(), true},
        {fs::path(m_folder / "folder").u16string(), false},
        {fs::path(m_folder / "link-to-folder").u16string(), false},
        {fs::path(m_folder / "dangling").u16string(), false},
        {fs::path(m_folder / "missing").u16string(), false},
        {fs::path(m_folder / "missing" / "file.txt").u16string(), false},
        {fs::path(file / "below-a-file").u16string(), false},
        {u"", false},
        {file.u16string() + u"\0.other"s, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ftk::FileExists(c.path), c.exists) << fs::path(c.path).string();
    }
}

TEST_F(FileToolkit, ReadsWholeFiles)
{
    EXPECT_EQ(ftk::ReadFileBytes(fs::path(Make("a.bin", std::string("A\0B", 3))).u16string()),
              std::string("A\0B", 3));
    // An empty file gets a buffer of 1 byte; the first read returns 0, which is short, and the
    // loop ends.
    EXPECT_EQ(ftk::ReadFileBytes(fs::path(Make("empty.bin")).u16string()), "");
    // Files that report no size are read to their end.
    EXPECT_NE(ftk::ReadFileBytes(u"/proc/self/status").find("Pid:"), std::string::npos);
    // With SIZE_MAX the limit plus one would wrap to 0, and the buffer must still grow.
    EXPECT_NE(ftk::ReadFileBytes(u"/proc/self/status", SIZE_MAX).find("Pid:"), std::string::npos);
    const std::string large(100000, 'x');
    EXPECT_EQ(ftk::ReadFileBytes(fs::path(Make("large.bin", large)).u16string()), large);
}

TEST_F(FileToolkit, BytesThatArriveInPiecesAreReadToTheirEnd)
{
    // A pipe hands out only what has arrived: a read that comes back short
    // while its writer is still at work is no end of the file.
    const fs::path pipe = m_folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // If the reader gave up early, the second write would raise SIGPIPE and end the test program;
    // ignored, it only fails and the comparison below reports it.
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    // Opening a pipe waits for the other end, so writer and reader need a thread each.
    std::thread writer([&pipe] {
        const int handle = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        if (handle < 0)
            return;
        (void)!::write(handle, "first piece;", 12);
        // The second piece once the reader has taken the first.
        int waiting = 1;
        // FIONREAD tells how many bytes still wait in the pipe; at 0 the reader has taken the
        // first piece and has to wait for more.
        while (::ioctl(handle, FIONREAD, &waiting) == 0 && waiting > 0)
            std::this_thread::yield();
        (void)!::write(handle, "second piece", 12);
        ::close(handle);
    });
    // The pipe reports size 0, so the buffer grows through 1, 2, 4, 8 and 16 bytes. The first 12
    // bytes end inside the step to 16, and there Read() must go on waiting rather than return
    // short. The end comes when the writer closes its side.
    const std::string bytes = ftk::ReadFileBytes(pipe.u16string());
    writer.join();
    std::signal(SIGPIPE, oldHandler);
    EXPECT_EQ(bytes, "first piece;second piece");
}

TEST_F(FileToolkit, ReadFailuresCarryTheStepAndTheSystemError)
{
    fs::create_directory(m_folder / "folder");
    // Eleven bytes against a limit of 10 fail on the reported size; /proc/self/status reports 0
    // and fails only once 11 bytes have been read.
    const fs::path big = Make("big.bin", std::string(11, 'x'));
    const struct
    {
        const char* name;
        std::u16string path;
        std::size_t limit;
        std::int32_t code;
        int error;
    } cases[] = {
        {"missing", fs::path(m_folder / "missing").u16string(), 100, CFileTkException::OpenFailed, ENOENT},
        {"folder", fs::path(m_folder / "folder").u16string(), 100, CFileTkException::OpenFailed, EISDIR},
        {"empty path", u"", 100, CFileTkException::OpenFailed, ENOENT},
        {"beyond the limit", big.u16string(), 10, CFileTkException::SizeFailed, EFBIG},
        {"growing beyond the limit", u"/proc/self/status", 10, CFileTkException::SizeFailed, EFBIG},
    };
    for (const auto& c : cases) {
        const CFileTkException e = Failure([&] { ftk::ReadFileBytes(c.path, c.limit); });
        EXPECT_EQ(e.code, c.code) << c.name;
        EXPECT_EQ(e.lastError, static_cast<std::uint32_t>(c.error)) << c.name;
    }
    const CFileTkException missing =
        Failure([&] { ftk::ReadFileBytes(fs::path(m_folder / "missing").u16string()); });
    EXPECT_EQ(missing.GetErrorDescription(), u"No such file or directory");
    EXPECT_STREQ(missing.what(), "CFileTkException. Call GetErrorDescription() for more information.");
    // The limit is inclusive: 11 bytes pass with a limit of 11.
    EXPECT_EQ(ftk::ReadFileBytes(big.u16string(), 11), std::string(11, 'x'));
}

TEST_F(FileToolkit, ReadsAndSeeksInAnOpenFile)
{
    CFile file(fs::path(Make("data.bin", "0123456789")).u16string());
    EXPECT_EQ(file.GetSize(), 10u);
    char buffer[4] = {};
    EXPECT_EQ(file.Seek(-3, CFile::Origin::End), 7u);
    // Four bytes are asked for and three are left after position 7, so the count comes back short.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.Seek(2, CFile::Origin::Begin), 2u);
    EXPECT_EQ(file.Seek(1, CFile::Origin::Current), 3u);
    EXPECT_EQ(file.Read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "34");

    const CFileTkException e = Failure([&] { file.Seek(-1, CFile::Origin::Begin); });
    EXPECT_EQ(e.code, CFileTkException::SeekFailed);
    EXPECT_EQ(e.lastError, static_cast<std::uint32_t>(EINVAL));
}

TEST_F(FileToolkit, WritesReplaceTheFileAndKeepItsPermissions)
{
    const fs::path path = m_folder / "settings.json";
    ftk::WriteFileBytes(path.u16string(), "first");
    EXPECT_EQ(Content(path), "first");

    // 0600 differs from what a usual umask leaves of 0666, so the check below shows that the mode
    // came from the old file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ftk::WriteFileBytes(path.u16string(), std::string("A\0B", 3));
    EXPECT_EQ(Content(path), std::string("A\0B", 3));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Names(), std::vector<std::string>{"settings.json"});
}

TEST_F(FileToolkit, WritesThroughASymbolicLink)
{
    fs::create_directory(m_folder / "real");
    const fs::path target = Make("real/settings.json", "old");
    const fs::path link = m_folder / "settings.json";
    fs::create_symlink(target, link);

    ftk::WriteFileBytes(link.u16string(), "new");
    // A rename over the link's own path would have put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Content(target), "new");
}

TEST_F(FileToolkit, AnUnfinishedWriteKeepsTheOldFile)
{
    const fs::path path = Make("backup.zip", "old");
    {
        // The scope ends before the checks because it is the destructor that removes the temporary
        // file.
        CAtomicFileWriter writer(path.u16string());
        writer.Write("new", 3);
        // Destroyed without Commit.
    }
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"backup.zip"});
}

TEST_F(FileToolkit, AFailedWriteKeepsTheOldFile)
{
    const fs::path path = Make("backup.zip", "old");
    // A file size limit makes the write fail the way a full disk does.
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // Going over the limit sends SIGXFSZ, which ends the process by default; ignored, the write
    // fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    // Only the soft limit is lowered, so it can be raised again without privileges. Of the 100
    // bytes the first write takes 10, and the next one, for the other 90, fails.
    limited.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const CFileTkException e = Failure([&] { ftk::WriteFileBytes(path.u16string(), std::string(100, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(e.code, CFileTkException::WriteFailed);
    EXPECT_EQ(e.lastError, static_cast<std::uint32_t>(EFBIG));
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"backup.zip"});
}

TEST_F(FileToolkit, WriteFailuresCarryTheStep)
{
    fs::create_directory(m_folder / "folder");
    const fs::path file = Make("file.txt", "x");
    const struct
    {
        const char* name;
        std::u16string path;
        int error;
    } cases[] = {
        {"missing folder", fs::path(m_folder / "missing" / "a.txt").u16string(), ENOENT},
        {"a folder", fs::path(m_folder / "folder").u16string(), EISDIR},
        {"below a file", fs::path(file / "a.txt").u16string(), ENOTDIR},
        {"empty path", u"", ENOENT},
    };
    // These cases fail in the writer's constructor, before a byte is written, hence OpenFailed and
    // not WriteFailed.
    for (const auto& c : cases) {
        const CFileTkException e = Failure([&] { ftk::WriteFileBytes(c.path, "data"); });
        EXPECT_EQ(e.code, CFileTkException::OpenFailed) << c.name;
        EXPECT_EQ(e.lastError, static_cast<std::uint32_t>(c.error)) << c.name;
    }
    EXPECT_EQ(Content(file), "x");
}

TEST_F(FileToolkit, AFailedReplaceIsReportedAndLeavesNothingBehind)
{
    // The target became a folder while the file was written: the rename
    // fails, and the writer says so instead of losing the bytes unnoticed.
    const fs::path path = m_folder / "report.csv";
    {
        // The constructor refuses a target that is a folder, so the folder is made only after it
        // has run.
        CAtomicFileWriter writer(path.u16string());
        writer.Write("data", 4);
        fs::create_directory(path);
        const CFileTkException e = Failure([&] { writer.Commit(); });
        // rename() does not put a file over a folder and sets EISDIR. The temporary file is still
        // there at this point; the writer's destructor removes it at the end of the scope, before
        // the names are listed.
        EXPECT_EQ(e.code, CFileTkException::WriteFailed);
        EXPECT_EQ(e.lastError, static_cast<std::uint32_t>(EISDIR));
    }
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(Names(), std::vector<std::string>{"report.csv"});
}

TEST_F(FileToolkit, BytesWrittenAgainInPlaceKeepTheEndOfTheFile)
{
    const fs::path path = m_folder / "archive.zip";
    CAtomicFileWriter writer(path.u16string());
    writer.Write("header:????;data", 16);
    // The four question marks are bytes 7 to 10. Had the position moved, ";end" would land at byte
    // 11 over ";dat" instead of at byte 16.
    writer.WriteAt(7, "1234", 4);
    writer.Write(";end", 4);
    writer.Commit();
    EXPECT_EQ(Content(path), "header:1234;data;end");
}

TEST_F(FileToolkit, AScratchFileIsReadBackAndLeavesNothingBehind)
{
    const fs::path target = m_folder / "export.csv";
    {
        ftk::CScratchFile scratch(target.u16string());
        EXPECT_TRUE(Names().empty()) << "the scratch file's name is gone at once";
        const std::string bytes(100000, 'x');
        scratch.Write(bytes.data(), bytes.size());
        scratch.Write("end", 3);
        scratch.Rewind();
        // The buffer is larger than the 100003 bytes written, so Read() has to stop at the end by
        // itself, and its count cuts the text to size.
        std::string back(100010, '\0');
        back.resize(scratch.Read(back.data(), back.size()));
        EXPECT_EQ(back, bytes + "end");
        EXPECT_EQ(scratch.Read(back.data(), 1), 0u);
    }
    EXPECT_TRUE(Names().empty());
    // The file named need not exist but its folder must: here the folder is missing.
    const CFileTkException e =
        Failure([&] { ftk::CScratchFile(fs::path(m_folder / "missing" / "a").u16string()); });
    EXPECT_EQ(e.code, CFileTkException::OpenFailed);
    EXPECT_EQ(e.lastError, static_cast<std::uint32_t>(ENOENT));
}

TEST(CFileTkException, DescribesErrorsTheSystemHasNoTextFor)
{
    // 99999 is 0x1869f and has no system message, so the fallback text is built from it.
    const CFileTkException e(CFileTkException::ReadFailed, 99999);
    // Compared with the bare number, so renumbering the codes would fail here.
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.GetErrorDescription(), u"<FormatMessage failed with error code 99999/0x1869f>");
    EXPECT_EQ(CFileTkException(CFileTkException::OpenFailed, EACCES).GetErrorDescription(),
              u"Permission denied");
}

} // namespace
