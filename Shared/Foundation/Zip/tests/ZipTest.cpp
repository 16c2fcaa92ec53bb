/*
 * Checks the zip records, the raw deflate functions and the archive writer by putting real bytes
 * into files in temporary folders and reading them back through file descriptors. WriteArchive
 * builds an archive by hand from the record types and ReadArchive walks one from its end record,
 * so that the writer under test and the reader are each held against an independent partner, and
 * the `unzip` program gives a further opinion. Damage is tested by patching or cutting intact
 * bytes and comparing the code that ZipCode takes from the exception. The tests need POSIX calls,
 * `unzip` on the path and a working directory that holds `data/made-by-zip.zip`.
 */
#include "CentralDirectoryFileHeader.h"
#include "Compression.h"
#include "EndOfCentralDirectoryRecord.h"
#include "LocalFileHeader.h"
#include "ZipException.h"
#include "ZipWriter.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A temporary folder removed with the test.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp writes the unique name over the six X in the buffer it is given, so the pattern
        // has to be a writable string that outlives the call.
        std::string pattern = (fs::temp_directory_path() / "vm-zip-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(m_path); }
    // Replaces a file of the same name, which lets the table tests below reuse one name for every
    // case. The stream is a temporary that closes at the end of its statement, so the bytes are in
    // the file before the path is returned.
    fs::path Write(const std::string& name, const Bytes& bytes) const
    {
        const fs::path path = m_path / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

private:
    fs::path m_path;
};

// An open read-only file, closed with the test.
class OpenFile
{
public:
    // The size is taken once, here. A file that is replaced or grows afterwards needs a new
    // OpenFile, which is why the tests open an archive only after Finish.
    explicit OpenFile(const fs::path& path)
        : m_fd(::open(path.c_str(), O_RDONLY)), m_size(fs::file_size(path))
    {
    }
    ~OpenFile() { ::close(m_fd); }
    int fd() const { return m_fd; }
    std::uint64_t size() const { return m_size; }

private:
    int m_fd;
    std::uint64_t m_size;
};

// The inner call, with no buffer, returns zlib's starting value 0. Empty data also ends with 0,
// the CRC that an empty entry carries.
std::uint32_t Crc(const Bytes& data)
{
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
}

void Append(Bytes& out, const Bytes& part)
{
    out.insert(out.end(), part.begin(), part.end());
}

// A name and its uncompressed bytes: what WriteArchive takes and what ReadArchive gives back, so
// that the two lists can be compared one by one.
struct Entry
{
    std::string name;
    Bytes data;
};

// Writes an archive the way the backup writer does: local header and raw
// deflate data per entry, then the central directory and the end record.
Bytes WriteArchive(const std::vector<Entry>& entries, const Bytes& comment = {})
{
    // The bytes are gathered from offset 0, so the size of this buffer is always the file offset
    // of whatever is appended next.
    Bytes archive;
    std::vector<ztk::CCentralDirectoryFileHeader> central;
    for (const auto& entry : entries) {
        const Bytes compressed = ztk::CompressData(entry.data.data(), entry.data.size());
        ztk::CLocalFileHeader local;
        // MS-DOS time keeps the hour in the top five bits, 12 << 11 = 0x6000. The date keeps the
        // years since 1980 from bit 9, the month from bit 5 and the day below: (45 << 9) | (1 <<
        // 5) | 1 = 0x5A21.
        local.lastModificationTime = 0x6000; // 12:00:00
        local.lastModificationDate = 0x5A21; // 2025-01-01
        local.crc32 = Crc(entry.data);
        local.compressedSize = static_cast<std::uint32_t>(compressed.size());
        local.uncompressedSize = static_cast<std::uint32_t>(entry.data.size());
        local.fileName = ToBytes(entry.name);

        // The central header repeats the local values and adds where the local header lies; a
        // reader that starts from the end record finds the entry through that offset.
        ztk::CCentralDirectoryFileHeader header;
        header.lastModificationTime = local.lastModificationTime;
        header.lastModificationDate = local.lastModificationDate;
        header.crc32 = local.crc32;
        header.compressedSize = local.compressedSize;
        header.uncompressedSize = local.uncompressedSize;
        header.fileName = local.fileName;
        // Must be taken before the local header is appended. The first entry gets 0, the second 30
        // + name length + compressed size of the first.
        header.localHeaderOffset = static_cast<std::uint32_t>(archive.size());
        central.push_back(header);

        Append(archive, local.ToBytes());
        Append(archive, compressed);
    }
    ztk::CEndOfCentralDirectoryRecord end;
    // Taken before the central headers go in, because the size computed below is the growth of the
    // archive since this point.
    end.centralDirectoryOffset = static_cast<std::uint32_t>(archive.size());
    for (const auto& header : central) {
        Append(archive, header.ToBytes());
    }
    end.centralDirectorySize = static_cast<std::uint32_t>(archive.size() - end.centralDirectoryOffset);
    // The archive lies on a single disk, so the count for this disk and the total are the same.
    end.centralDirectoryRecordsOnThisDisk = static_cast<std::uint16_t>(entries.size());
    end.totalCentralDirectoryRecords = end.centralDirectoryRecordsOnThisDisk;
    end.comment = comment;
    Append(archive, end.ToBytes());
    return archive;
}

// Reads every entry the way the backup reader does: end record, central
// directory, then each entry through its local header.
std::vector<Entry> ReadArchive(const OpenFile& file)
{
    ztk::CEndOfCentralDirectoryRecord end;
    // Read answers false, without raising, when no end record is found; here that becomes the code
    // of a truncated archive so that callers see one kind of failure.
    if (!end.Read(file.fd(), file.size())) {
        throw ztk::CZipException(ztk::kZipTruncated);
    }
    std::vector<Entry> entries;
    std::uint64_t offset = end.centralDirectoryOffset;
    for (int i = 0; i < end.totalCentralDirectoryRecords; ++i) {
        ztk::CCentralDirectoryFileHeader header;
        header.Read(file.fd(), offset);
        // Central headers follow each other without padding, each as long as its fixed part and
        // its three variable parts. A header named "description.json" without extra field or
        // comment takes 46 + 16 = 62 bytes.
        offset += ztk::CCentralDirectoryFileHeader::kFixedSize + header.fileNameLength +
                  header.extraFieldLength + header.fileCommentLength;
        // Only the offset of the local header is handed on. The data's place depends on the local
        // header's own name and extra field, whose lengths may differ from those in the central
        // header.
        entries.push_back({std::string(header.fileName.begin(), header.fileName.end()),
                           ztk::ReadEntryData(file.fd(), file.size(), header.localHeaderOffset)});
    }
    return entries;
}

// The C++ standard fixes the output of mt19937 for a given seed, so a seed gives the same bytes on
// every run and platform. Each byte is the low eight bits of one draw.
Bytes RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out(count);
    for (auto& b : out) {
        b = static_cast<std::uint8_t>(random());
    }
    return out;
}

// Returns the code of the CZipException that the action raises, or -1 when it raises nothing; the
// tables use -1 for intact input. Any other exception passes through and fails the test.
int ZipCode(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ztk::CZipException& e) {
        return e.code;
    }
    return -1;
}

// Compares with zlib's own raw deflate at level 6, window 15, memory level 8.
void ExpectDeflatedAtLevelSix(std::string text)
{
    z_stream stream{};
    // The negative window size asks zlib for a raw stream, without its header and checksum.
    ASSERT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst case for these settings, so the single deflate call with
    // Z_FINISH has room to reach the end of the stream.
    Bytes expected(deflateBound(&stream, static_cast<uLong>(text.size())));
    stream.next_in = reinterpret_cast<Bytef*>(text.data());
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = expected.data();
    stream.avail_out = static_cast<uInt>(expected.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; cutting it to the bytes written makes the
    // comparison cover the length as well as the content.
    expected.resize(stream.total_out);
    deflateEnd(&stream);
    EXPECT_EQ(ztk::CompressData(text.data(), text.size()), expected);
}

} // namespace

TEST(ZipException, MessageCarriesCodeAndText)
{
    // Codes 1 to 7 shown here carry a fixed text. Code 8 takes its text from the system error, and
    // with error 0, or for the unknown code 42, the message stops after the number, its full stop
    // and a space.
    const struct
    {
        std::int32_t code;
        int systemError;
        std::string message;
    } cases[] = {
        {1, 0,
         "CZipException. Error: 1. Possible reasons: Zip archive truncated or damaged / Not enough content "
         "provided / Zip archive contains no files."},
        {4, 0, "CZipException. Error: 4. Uncompression failed."},
        {5, 0, "CZipException. Error: 5. Compression method not supported."},
        {7, 0,
         "CZipException. Error: 7. CRC mismatch between data before compression and after uncompression."},
        {8, 0, "CZipException. Error: 8. "},
        {8, ENOENT, "CZipException. Error: 8. No such file or directory"},
        {42, 0, "CZipException. Error: 42. "},
    };
    for (const auto& c : cases) {
        const ztk::CZipException e(c.code, c.systemError);
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

TEST(ZipArchive, WrittenArchivePassesUnzipAndReadsBack)
{
    std::string json;
    for (int i = 0; i < 20000; ++i) {
        json += "{\"id\":" + std::to_string(i) + ",\"name\":\"Zoë\"},";
    }
    // The entries differ in what they ask of the compressor: a short text, nothing at all, a long
    // repetitive text with non-ASCII letters, and random bytes that do not shrink. The slash in a
    // name checks that it is kept as written.
    const std::vector<Entry> entries = {
        {"description.json", ToBytes("{\"version\":6}")},
        {"empty.json", {}},
        {"chunks/0001.json", ToBytes(json)},
        {"random.bin", RandomBytes(70000, 7)},
    };
    TempFolder folder;
    const fs::path path = folder.Write("written.zip", WriteArchive(entries, ToBytes("backup")));

    // `-t` inflates every entry and checks its CRC without extracting; the exit status is 0 only
    // when all is well. The quotes keep a temporary path with spaces in one piece.
    const std::string command = "unzip -t -qq '" + path.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "unzip -t rejected the archive";

    // The temporary OpenFile lives until the end of this statement, which is enough because the
    // entries hold their own copies of the data.
    const auto read = ReadArchive(OpenFile(path));
    ASSERT_EQ(read.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(read[i].name, entries[i].name);
        EXPECT_EQ(read[i].data, entries[i].data) << entries[i].name;
    }
}

// The archive writer: whole entries and a streamed one fed in pieces of any
// size (text that deflates well, random bytes that do not, an empty piece),
// read back through the local headers, which a streamed entry has written
// again with its CRC and sizes; unzip agrees.
TEST(ZipWriter, WholeAndStreamedEntriesReadBack)
{
    std::string text;
    for (int i = 0; i < 60000; ++i)
        text += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7) + "</v></c></row>";
    const Bytes noise = RandomBytes(300000, 11);
    TempFolder folder;
    // An empty file already stands at the target, so Finish has to replace a file here and not
    // merely create one.
    const fs::path path = folder.Write("written.zip", {});
    {
        ztk::CZipWriter writer(path.u16string(), 1735732800); // 2025-01-01 12:00 UTC
        writer.AddEntry("first.xml", "<first/>");
        writer.BeginEntry("streamed.xml");
        std::size_t at = 0;
        // The pieces grow as 1, 4, 13, 40, 121 and so on, so that tiny and large writes meet in
        // one entry; std::min cuts the last one to what is left of the text.
        for (std::size_t piece = 1; at < text.size(); piece = piece * 3 + 1) {
            const std::size_t count = std::min(piece, text.size() - at);
            writer.WriteEntry(std::string_view(text).substr(at, count));
            at += count;
        }
        writer.WriteEntry({});
        // The noise goes into the same entry as the text, so the entry read back must equal the
        // two joined, with one CRC over both.
        writer.WriteEntry(std::string_view(reinterpret_cast<const char*>(noise.data()), noise.size()));
        writer.EndEntry();
        // An entry that ends without a single write must still hold a valid deflate stream that
        // inflates to nothing.
        writer.BeginEntry("empty.xml");
        writer.EndEntry();
        writer.Append(ztk::PackEntry("last.xml", "<last/>"));
        writer.Finish();
    }
    const std::string command = "unzip -t -qq '" + path.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "unzip -t rejected the archive";
    Bytes streamed = ToBytes(text);
    Append(streamed, noise);
    const auto read = ReadArchive(OpenFile(path));
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].name, "first.xml");
    EXPECT_EQ(read[0].data, ToBytes("<first/>"));
    EXPECT_EQ(read[1].name, "streamed.xml");
    // Compared with == inside EXPECT_TRUE, so that a mismatch does not print megabytes of bytes.
    EXPECT_TRUE(read[1].data == streamed);
    EXPECT_EQ(read[2].name, "empty.xml");
    EXPECT_TRUE(read[2].data.empty());
    EXPECT_EQ(read[3].data, ToBytes("<last/>"));
}

// An archive left unfinished, or added to out of turn, replaces nothing and
// leaves no file; the entries a zip archive holds are counted.
TEST(ZipWriter, AnUnfinishedArchiveKeepsTheOlderFileAndTheEntriesAreBounded)
{
    TempFolder folder;
    const fs::path path = folder.Write("older.zip", ToBytes("older"));
    {
        // This writer goes out of scope with entry "b" still open and without a finished archive;
        // the checks after the block look at what its destructor leaves behind.
        ztk::CZipWriter writer(path.u16string(), 0);
        writer.AddEntry("a", "a");
        writer.BeginEntry("b");
        // Between BeginEntry and EndEntry the writer refuses both another entry and Finish, since
        // either would put bytes in the middle of the open entry's data.
        EXPECT_THROW(writer.AddEntry("c", "c"), std::logic_error);
        EXPECT_THROW(writer.Finish(), std::logic_error);
    }
    // The temporary file lies beside the target, so a count of one means that only the older
    // archive is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
    std::ifstream older(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");

    ztk::CZipWriter writer(path.u16string(), 0);
    // Packed once and appended again and again: Append takes the entry by const reference and
    // leaves it as it was. The repeated name is accepted too.
    const ztk::PackedEntry entry = ztk::PackEntry("e", "e");
    for (std::size_t i = 0; i < ztk::kMaxZipEntries; ++i)
        writer.Append(entry);
    // The loop has filled the archive with 65535 entries, the most that the 16-bit count in the
    // end record can hold; this would be number 65536. The refusal leaves the writer usable, as
    // the Finish below and the count read back show.
    EXPECT_THROW(writer.Append(entry), ztk::CZipTooLarge);
    writer.Finish();
    ztk::CEndOfCentralDirectoryRecord end;
    const OpenFile file(path);
    ASSERT_TRUE(end.Read(file.fd(), file.size()));
    EXPECT_EQ(end.totalCentralDirectoryRecords, ztk::kMaxZipEntries);
}

// Every entry carries the archive's moment in UTC as its MS-DOS date and
// time (two-second steps), in its local and its central header, whatever the
// time zone; a moment before 1980 becomes 1980-01-01 00:00.
TEST(ZipWriter, EntriesCarryTheirMomentAsUtcDosDateAndTime)
{
    const char* zone = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned. Afterwards `zone` serves
    // only to tell whether the variable was set at all.
    const std::string kept = zone != nullptr ? zone : "";
    ::setenv("TZ", "UTC-2", 1);
    ::tzset();
    // In POSIX notation "UTC-2" lies two hours east of UTC. A writer that used local time would
    // store 14:00 for the first case and the next day, 01:59:59, for the second.
    const struct
    {
        std::time_t moment;
        std::uint16_t date;
        // Hours from bit 11, minutes from bit 5, then the seconds halved: 59 / 2 gives 29, so an
        // odd second is rounded down.
        std::uint16_t time;
    } cases[] = {
        {1735732800, (45 << 9) | (1 << 5) | 1, 12 << 11},                     // 2025-01-01 12:00:00
        {1721087999, (44 << 9) | (7 << 5) | 15, (23 << 11) | (59 << 5) | 29}, // 2024-07-15 23:59:59
        {0, (1 << 5) | 1, 0},                                                 // 1970: 1980-01-01
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const fs::path path = folder.Write("dated.zip", {});
        {
            ztk::CZipWriter writer(path.u16string(), c.moment);
            writer.AddEntry("whole", "whole");
            // A streamed entry's local header is written a second time when it ends, so its date
            // and time have to survive that rewriting.
            writer.BeginEntry("streamed");
            writer.WriteEntry("streamed");
            writer.EndEntry();
            writer.Finish();
        }
        const OpenFile file(path);
        ztk::CEndOfCentralDirectoryRecord end;
        ASSERT_TRUE(end.Read(file.fd(), file.size()));
        std::uint64_t offset = end.centralDirectoryOffset;
        for (int i = 0; i < end.totalCentralDirectoryRecords; ++i) {
            ztk::CCentralDirectoryFileHeader central;
            central.Read(file.fd(), offset);
            // Serialising the header just read gives its length in the file, because its name,
            // extra field and comment are all written again.
            offset += central.ToBytes().size();
            ztk::CLocalFileHeader local;
            local.Read(file.fd(), central.localHeaderOffset);
            EXPECT_EQ(central.lastModificationDate, c.date) << c.moment;
            EXPECT_EQ(central.lastModificationTime, c.time) << c.moment;
            EXPECT_EQ(local.lastModificationDate, c.date) << c.moment;
            EXPECT_EQ(local.lastModificationTime, c.time) << c.moment;
        }
    }
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was not set is removed again and not set to an empty text, which is a
    // different state.
    if (zone != nullptr)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// An entry of more than 4 GiB, packed or streamed, is refused before any
// header that would carry its size cut to 32 bits is written. The streamed
// bytes are pages of zeros that take no memory.
TEST(ZipWriter, EntriesBeyondFourGiBAreRefused)
{
    // 4294967296 bytes, one more than kMaxZipSize; cut to 32 bits this size would read as 0.
    constexpr std::size_t kBeyond = std::size_t(1) << 32;
    TempFolder folder;
    const fs::path path = folder.Write("large.zip", {});
    ztk::CZipWriter writer(path.u16string(), 0);
    ztk::PackedEntry packed = ztk::PackEntry("claims", "x");
    // Only the claimed size is raised, while the stream still holds one byte: Append must judge by
    // the size field and not by the length of the compressed data.
    packed.size = kBeyond;
    EXPECT_THROW(writer.Append(packed), ztk::CZipTooLarge);

    // Reading untouched anonymous pages gives zeros without setting memory aside for each, and
    // MAP_NORESERVE asks for no swap to back them. Only 4 GiB of address space is needed.
    void* zeros = ::mmap(nullptr, kBeyond, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(zeros, MAP_FAILED);
    writer.BeginEntry("streamed");
    writer.WriteEntry("ab");
    // The piece of 4294967294 bytes is within the limit by itself; with the two bytes already
    // written the entry reaches 4294967296. The limit therefore has to be checked against the
    // running total.
    EXPECT_THROW(writer.WriteEntry(std::string_view(static_cast<const char*>(zeros), kBeyond - 2)),
                 ztk::CZipTooLarge);
    ::munmap(zeros, kBeyond);
}

// The fixture was made with `zip -D -n .bin -z`: a deflated and a stored
// entry, extra fields of different lengths in local and central headers,
// and an archive comment.
TEST(ZipArchive, ReadsArchiveMadeByZipWithStoredEntryAndComment)
{
    // The path is relative, so the test must run in the folder that holds `data`.
    const OpenFile file("data/made-by-zip.zip");
    ztk::CEndOfCentralDirectoryRecord end;
    ASSERT_TRUE(end.Read(file.fd(), file.size()));
    EXPECT_EQ(std::string(end.comment.begin(), end.comment.end()), "archive comment made by zip");

    std::string notes;
    for (int i = 0; i < 200; ++i) {
        notes += "Velmora zip fixture line\n";
    }
    Bytes raw;
    // Every byte value four times over, 1024 bytes in all, so that a stored entry is seen to pass
    // through unchanged.
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 256; ++b) {
            raw.push_back(static_cast<std::uint8_t>(b));
        }
    }
    const auto entries = ReadArchive(file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "notes.txt");
    EXPECT_EQ(entries[0].data, ToBytes(notes));
    EXPECT_EQ(entries[1].name, "raw.bin");
    EXPECT_EQ(entries[1].data, raw);
}

TEST(EndOfCentralDirectoryRecord, FindsTheRecordThatEndsTheFile)
{
    // A comment that holds a signature of its own: its record would not end
    // at the end of the file, so the real one is found.
    Bytes trickyComment(100, 'c');
    const Bytes stray = {0x50, 0x4B, 0x05, 0x06};
    // The four signature bytes at 40 in the comment are followed by plain letters, so the comment
    // length read from there does not lead to the end of the file.
    std::copy(stray.begin(), stray.end(), trickyComment.begin() + 40);
    ztk::CEndOfCentralDirectoryRecord withComment;
    withComment.totalCentralDirectoryRecords = 3;
    withComment.centralDirectoryOffset = 1234;
    withComment.comment = trickyComment;

    const Bytes emptyRecord = ztk::CEndOfCentralDirectoryRecord().ToBytes();
    // An end record is 22 bytes and its comment at most 65535, so it cannot start more than 65557
    // bytes before the end; with 70000 bytes in front, the search does not reach the start of the
    // file.
    Bytes prefixed = RandomBytes(70000, 3); // longer than the searched tail
    Append(prefixed, withComment.ToBytes());
    Bytes cutShort = withComment.ToBytes();
    // The record still declares 100 bytes of comment while 99 remain, so it must not be accepted.
    cutShort.pop_back(); // the comment no longer reaches the end
    ztk::CEndOfCentralDirectoryRecord withLongestComment = withComment;
    withLongestComment.comment.assign(65535, 'c');
    Bytes longestBehindOthers = RandomBytes(100, 5);
    Append(longestBehindOthers, withLongestComment.ToBytes());
    // A whole empty record inside the comment ends 38 bytes before the file.
    ztk::CEndOfCentralDirectoryRecord withRecordInComment = withComment;
    const Bytes emptyInside = ztk::CEndOfCentralDirectoryRecord().ToBytes();
    // The inner record declares no comment although 38 bytes follow it. A search backwards from
    // the end meets it first and must pass over it to the outer record, which has 3 entries.
    std::copy(emptyInside.begin(), emptyInside.end(), withRecordInComment.comment.begin() + 40);

    const struct
    {
        const char* name;
        Bytes file;
        bool found;
        std::uint16_t records;
        std::size_t commentLength;
    } cases[] = {
        {"empty record alone", emptyRecord, true, 0, 0},
        {"comment with stray signature", withComment.ToBytes(), true, 3, 100},
        {"comment holding a whole record", withRecordInComment.ToBytes(), true, 3, 100},
        {"behind 70000 other bytes", prefixed, true, 3, 100},
        {"the longest comment, behind other bytes", longestBehindOthers, true, 3, 65535},
        {"21 bytes", Bytes(emptyRecord.begin(), emptyRecord.end() - 1), false, 0, 0},
        {"comment cut short", cutShort, false, 0, 0},
        {"no signature", Bytes(500, 0), false, 0, 0},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const OpenFile file(folder.Write("end.zip", c.file));
        ztk::CEndOfCentralDirectoryRecord end;
        EXPECT_EQ(end.Read(file.fd(), file.size()), c.found) << c.name;
        // Where no record is found only the answer false is checked; the fields are compared for
        // found records alone.
        if (c.found) {
            EXPECT_EQ(end.totalCentralDirectoryRecords, c.records) << c.name;
            EXPECT_EQ(end.comment.size(), c.commentLength) << c.name;
        }
    }
}

TEST(EndOfCentralDirectoryRecord, FailedReadRaisesFileError)
{
    TempFolder folder;
    const fs::path path = folder.Write("write-only.zip", Bytes(100, 0));
    // Reading from a descriptor opened only for writing fails in the system call itself. This
    // separates a file error, which raises, from a file without an end record, which answers
    // false.
    const int fd = ::open(path.c_str(), O_WRONLY);
    ztk::CEndOfCentralDirectoryRecord end;
    EXPECT_EQ(ZipCode([&] { end.Read(fd, 100); }), ztk::kZipFileError);
    ::close(fd);
}

TEST(CentralDirectoryFileHeader, NewHeaderAndRoundTrip)
{
    ztk::CCentralDirectoryFileHeader header;
    const Bytes fresh = header.ToBytes();
    ASSERT_EQ(fresh.size(), 46u);
    // The signature, version 2.0 as maker and as the version needed, no flags, and method 8,
    // deflate; numbers are stored with the low byte first.
    const Bytes expectedStart = {0x50, 0x4B, 0x01, 0x02, 20, 0, 20, 0, 0, 0, 8, 0};
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), fresh.begin()));
    EXPECT_TRUE(std::all_of(fresh.begin() + 12, fresh.end(), [](std::uint8_t b) { return b == 0; }));

    // No name, but an extra field and a comment: each part is kept by itself.
    header.crc32 = 0xDEADBEEF;
    header.compressedSize = 77;
    header.uncompressedSize = 99;
    header.localHeaderOffset = 0x01020304;
    // Fields that a new header leaves at their defaults, each with its own
    // value, so that each is read from and written to its own place.
    header.versionMadeBy = 0x031E;
    header.diskNumberStart = 0x0B0A;
    header.internalFileAttributes = 0x0D0C;
    header.externalFileAttributes = 0x81A40000;
    header.extraField = {1, 2, 3};
    header.fileComment = ToBytes("note");
    TempFolder folder;
    // The ten bytes in front make the header start at offset 10, so a Read that ignored its offset
    // would fail.
    Bytes file = RandomBytes(10, 1);
    Append(file, header.ToBytes());
    const OpenFile open(folder.Write("central.bin", file));

    ztk::CCentralDirectoryFileHeader read;
    read.Read(open.fd(), 10);
    EXPECT_EQ(read.crc32, 0xDEADBEEFu);
    EXPECT_EQ(read.compressedSize, 77u);
    EXPECT_EQ(read.uncompressedSize, 99u);
    EXPECT_EQ(read.localHeaderOffset, 0x01020304u);
    EXPECT_EQ(read.versionMadeBy, 0x031E);
    EXPECT_EQ(read.versionNeededToExtract, 20);
    EXPECT_EQ(read.diskNumberStart, 0x0B0A);
    EXPECT_EQ(read.internalFileAttributes, 0x0D0C);
    EXPECT_EQ(read.externalFileAttributes, 0x81A40000u);
    // A round trip alone cannot notice two fields swapped alike in Read and in ToBytes. Looking at
    // the raw bytes pins their places: the maker's version at 4, the disk number at 34, the
    // internal attributes at 36.
    const Bytes written = header.ToBytes();
    // The parentheses around the braced lists are needed, since the preprocessor would otherwise
    // split the macro's arguments at their commas.
    EXPECT_EQ((Bytes{written[4], written[5], written[34], written[35], written[36], written[37]}),
              (Bytes{0x1E, 0x03, 0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(read.fileNameLength, 0);
    EXPECT_TRUE(read.fileName.empty());
    EXPECT_EQ(read.extraField, (Bytes{1, 2, 3}));
    EXPECT_EQ(read.fileComment, ToBytes("note"));
    EXPECT_EQ(read.ToBytes(), header.ToBytes());
}

TEST(LocalFileHeader, NewHeaderAndRoundTrip)
{
    // A new local header asks for version 2.0 and deflate, as the archives
    // the backup writes do.
    ztk::CLocalFileHeader header;
    const Bytes fresh = header.ToBytes();
    ASSERT_EQ(fresh.size(), 30u);
    // Unlike the central header this one has no maker's version, so the flags and method 8 follow
    // the version needed directly.
    const Bytes expectedStart = {0x50, 0x4B, 0x03, 0x04, 20, 0, 0, 0, 8, 0};
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), fresh.begin()));

    // Name and extra field are kept apart when read back.
    header.crc32 = 0x01020304;
    header.fileName = ToBytes("chunk.json");
    header.extraField = {7, 8, 9, 10};
    TempFolder folder;
    // As with the central header, bytes in front check that Read starts at the offset it is given.
    Bytes file = RandomBytes(5, 2);
    Append(file, header.ToBytes());
    const OpenFile open(folder.Write("local.bin", file));

    ztk::CLocalFileHeader read;
    read.Read(open.fd(), 5);
    EXPECT_EQ(read.versionNeededToExtract, 20);
    EXPECT_EQ(read.crc32, 0x01020304u);
    EXPECT_EQ(read.fileName, ToBytes("chunk.json"));
    EXPECT_EQ(read.extraField, (Bytes{7, 8, 9, 10}));
    EXPECT_EQ(read.ToBytes(), header.ToBytes());
}

TEST(ZipRecords, DamagedHeadersRaiseTheirCodes)
{
    ztk::CLocalFileHeader local;
    local.fileName = ToBytes("a.json");
    const Bytes localBytes = local.ToBytes();
    Bytes badLocalSignature = localBytes;
    badLocalSignature[0] = 'X';
    Bytes nameCut = localBytes;
    // The whole header is 30 + 6 = 36 bytes, so 33 leave the fixed part intact and only half of
    // the name.
    nameCut.resize(33);
    Bytes badCentral = ztk::CCentralDirectoryFileHeader().ToBytes();
    badCentral[3] = 0x09;
    ztk::CCentralDirectoryFileHeader named;
    named.fileName = ToBytes("a.json");
    Bytes centralNameCut = named.ToBytes();
    // 46 + 6 = 52 bytes cut to 48: the fixed part is complete and promises six letters, of which
    // two are there.
    centralNameCut.resize(48);

    TempFolder folder;
    // An offset at or past the end, where nothing can be read, gives the file error. A header that
    // begins but is cut short or carries a wrong signature counts as truncated.
    const struct
    {
        const char* name;
        Bytes file;
        std::uint64_t offset;
        bool central;
        int code;
    } cases[] = {
        {"local header at the end of the file", localBytes, localBytes.size(), false, ztk::kZipFileError},
        {"local header past the end of the file", localBytes, 1000, false, ztk::kZipFileError},
        {"10 bytes of local header", Bytes(localBytes.begin(), localBytes.begin() + 10), 0, false,
         ztk::kZipTruncated},
        {"local name cut short", nameCut, 0, false, ztk::kZipTruncated},
        {"wrong local signature", badLocalSignature, 0, false, ztk::kZipTruncated},
        {"wrong central signature", badCentral, 0, true, ztk::kZipTruncated},
        {"central header cut short", Bytes(badCentral.begin(), badCentral.begin() + 45), 0, true,
         ztk::kZipTruncated},
        {"central name cut short", centralNameCut, 0, true, ztk::kZipTruncated},
    };
    for (const auto& c : cases) {
        const OpenFile file(folder.Write("header.bin", c.file));
        const int code = ZipCode([&] {
            if (c.central) {
                ztk::CCentralDirectoryFileHeader().Read(file.fd(), c.offset);
            } else {
                ztk::CLocalFileHeader().Read(file.fd(), c.offset);
            }
        });
        EXPECT_EQ(code, c.code) << c.name;
    }

    ztk::CLocalFileHeader tooLong;
    // The length of a name is a 16-bit field, so 70000 letters cannot be described; ToBytes has to
    // raise and not write a length cut to 4464.
    tooLong.fileName.resize(70000, 'n');
    EXPECT_EQ(ZipCode([&] { tooLong.ToBytes(); }), ztk::kZipNotInitialized);
}

TEST(Compression, RawDeflateRoundTrips)
{
    // Even no input gives a stream, since deflate needs a final block to mark its end; the longest
    // form that block takes, an empty stored one, is five bytes.
    const Bytes empty = ztk::CompressData(nullptr, 0);
    ASSERT_FALSE(empty.empty());
    EXPECT_LE(empty.size(), 5u);
    EXPECT_TRUE(ztk::UncompressEntry(8, 0, empty.data(), empty.size(), 0).empty());

    // A short repeating text, bytes that do not compress and a long run of one byte, so that
    // matches, incompressible data and extreme ratios are all inflated again.
    for (const Bytes& input : {ToBytes("abcabcabcabcabc"), RandomBytes(300000, 11), Bytes(1 << 20, 'x')}) {
        const Bytes compressed = ztk::CompressData(input.data(), input.size());
        ASSERT_FALSE(compressed.empty());
        // Raw deflate: no zlib header (0x78) in front.
        EXPECT_NE(compressed[0], 0x78);
        const auto size = static_cast<std::uint32_t>(input.size());
        EXPECT_EQ(ztk::UncompressEntry(8, Crc(input), compressed.data(), compressed.size(), size), input);
    }
}

// The stream is zlib's raw deflate at level 6 with a 15-bit window and
// memory level 8, as "zip -6" writes it: byte for byte, not only one that
// inflates again.
TEST(Compression, DeflatesAtLevelSix)
{
    std::string json;
    for (int i = 0; i < 5000; ++i)
        json += "{\"id\":" + std::to_string(i * 7919 % 10007) + ",\"name\":\"Employee " + std::to_string(i) +
                "\"},";
    // Data that does not compress fills deflate's buffer of symbols, whose
    // size the memory level sets, and so shows where its blocks end.
    const Bytes noise = RandomBytes(100000, 5);
    for (const std::string& text : {json, std::string(noise.begin(), noise.end())}) {
        // Adds the text's size to a failure message, which would otherwise point into the shared
        // helper without telling the two inputs apart.
        SCOPED_TRACE(text.size());
        ExpectDeflatedAtLevelSix(text);
    }
}

TEST(Compression, TheMostCompressibleDataStaysWithinTheInflationBound)
{
    // Runs of one byte compress best: zlib comes close to the bound, never past it.
    for (const std::size_t length : {std::size_t(1), std::size_t(258), std::size_t(4) << 20}) {
        // A single byte, 258 bytes, which is the longest match deflate can code, and 4 MiB, where
        // the fixed cost of the stream hardly counts.
        const Bytes input(length, 0);
        const Bytes compressed = ztk::CompressData(input.data(), input.size());
        ASSERT_FALSE(compressed.empty());
        // The bound may be generous but never too low: UncompressEntry refuses a declared size
        // above it, so a low bound would reject honest entries.
        EXPECT_LE(length, ztk::LargestInflatedSize(compressed.size())) << length;
    }
    EXPECT_EQ(ztk::LargestInflatedSize(0), 0u);
}

TEST(Compression, DamagedEntriesRaiseTheirCodes)
{
    const Bytes data = ToBytes(std::string(5000, 'a') + "end of entry");
    const Bytes packed = ztk::CompressData(data.data(), data.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    const std::uint32_t crc = Crc(data);
    Bytes corrupt = packed;
    corrupt[0] ^= 0xFF; // an invalid block type

    // `declared` is the size the entry claims and `cap` the most the caller accepts. Each case
    // departs from the intact one in one respect; where the claim itself is to be refused for the
    // data's sake, the cap is raised to 0xFFFFFFFF so that it cannot be the cause.
    const struct
    {
        const char* name;
        std::uint16_t method;
        std::uint32_t crc;
        Bytes compressed;
        std::uint32_t declared;
        std::uint32_t cap;
        int code;
    } cases[] = {
        {"intact", 8, crc, packed, size, size, -1},
        {"stored intact", 0, crc, data, size, size, -1},
        {"CRC damaged", 8, crc ^ 1, packed, size, size, ztk::kZipCrcMismatch},
        {"stored CRC damaged", 0, crc + 1, data, size, size, ztk::kZipCrcMismatch},
        {"stream cut short", 8, crc, Bytes(packed.begin(), packed.end() - 3), size, size,
         ztk::kZipUncompressionFailed},
        {"no data at all", 8, crc, {}, size, size, ztk::kZipUncompressionFailed},
        {"declared size too small", 8, crc, packed, size - 1, size, ztk::kZipUncompressionFailed},
        {"declared size too large", 8, crc, packed, size + 1, size + 1, ztk::kZipUncompressionFailed},
        {"declared size above the cap", 8, crc, packed, size, size - 1, ztk::kZipUncompressionFailed},
        {"corrupt deflate data", 8, crc, corrupt, size, size, ztk::kZipUncompressionFailed},
        {"stored sizes differ", 0, crc, data, size + 1, size + 1, ztk::kZipUncompressionFailed},
        {"declared size beyond what the data can inflate to", 8, crc, packed,
         std::uint32_t(ztk::LargestInflatedSize(packed.size()) + 1), 0xFFFFFFFFu,
         ztk::kZipUncompressionFailed},
        {"stored size claims far more than stored", 0, crc, data, 249u << 20, 0xFFFFFFFFu,
         ztk::kZipUncompressionFailed},
        {"unknown method", 12, crc, packed, size, size, ztk::kZipMethodNotSupported},
    };
    for (const auto& c : cases) {
        const int code = ZipCode([&] {
            // The comparison is reached only when nothing is raised, so it checks the content of
            // the two intact cases; for the others the code alone decides.
            EXPECT_EQ(ztk::UncompressEntry(c.method, c.crc, c.compressed.data(), c.compressed.size(),
                                           c.declared, c.cap),
                      data);
        });
        EXPECT_EQ(code, c.code) << c.name;
    }
}

TEST(Compression, DamagedArchivesRaiseTheirCodes)
{
    const std::vector<Entry> entries = {{"schedule.json", ToBytes(std::string(20000, 'q') + "tail")}};
    const Bytes archive = WriteArchive(entries);
    // 30 bytes of fixed header and the 13 letters of "schedule.json" put the data at 43, as
    // WriteArchive adds no extra field.
    const std::size_t dataStart = ztk::CLocalFileHeader::kFixedSize + entries[0].name.size();

    // Each fault patches one spot of an intact archive.
    Bytes truncated(archive.begin(), archive.begin() + dataStart + 5);
    Bytes sizePastEnd = archive;
    // The compressed size stands at 18, low byte first, so its third byte 0x10 adds 16 << 16,
    // which is 1 MiB, to an entry whose whole file is far smaller.
    sizePastEnd[18 + 2] = 0x10; // compressed size now far beyond the file
    Bytes oversized = archive;
    oversized[22 + 3] = 0x7F; // uncompressed size near 2 GiB
    Bytes crcDamaged = archive;
    // XOR with a value other than zero changes the byte whatever it held, so the CRC at 14 is
    // certain to be wrong.
    crcDamaged[14] ^= 0x55;
    Bytes oversizedUnknownMethod = oversized;
    // Both the method at 8 and the uncompressed size are now wrong; the expected code shows that
    // the method has to be checked before the size.
    oversizedUnknownMethod[8] = 12; // the method is what is wrong first
    // Puts the 32-bit size together from its four bytes, to find exactly where the entry's data
    // ends.
    const std::size_t compressedSize = archive[18] | archive[19] << 8 | archive[20] << 16 | archive[21] << 24;
    // Cut right behind the data, without central directory or end record: ReadEntryData needs only
    // the local header and its data, and data that touches the end of the file is still whole.
    const Bytes endsWithTheData(archive.begin(), archive.begin() + dataStart + compressedSize);
    const Bytes oneByteShort(archive.begin(), archive.begin() + dataStart + compressedSize - 1);

    const struct
    {
        const char* name;
        Bytes file;
        int code;
    } cases[] = {
        {"data that ends at the end of the file", endsWithTheData, -1},
        {"data one byte short of its size", oneByteShort, ztk::kZipTruncated},
        {"truncated in the data", truncated, ztk::kZipTruncated},
        {"compressed size past the end", sizePastEnd, ztk::kZipTruncated},
        {"oversized entry", oversized, ztk::kZipUncompressionFailed},
        {"CRC damaged", crcDamaged, ztk::kZipCrcMismatch},
        {"oversized entry of an unknown method", oversizedUnknownMethod, ztk::kZipMethodNotSupported},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const OpenFile file(folder.Write("damaged.zip", c.file));
        EXPECT_EQ(ZipCode([&] { ztk::ReadEntryData(file.fd(), file.size(), 0); }), c.code) << c.name;
    }

    const OpenFile intact(folder.Write("intact.zip", archive));
    ztk::CLocalFileHeader header;
    // The last argument receives the local header that was read on the way. It comes after the
    // size cap, so the cap has to be given explicitly here.
    EXPECT_EQ(ztk::ReadEntryData(intact.fd(), intact.size(), 0, ztk::kMaxUncompressedEntrySize, &header),
              entries[0].data);
    EXPECT_EQ(std::string(header.fileName.begin(), header.fileName.end()), "schedule.json");
}
