/*
 * Reads a backup held in one XML document into the schedule data in a single forward pass.
 * LoadDocument supplies the bytes, and ParseFile reads the description and then, unless that alone
 * is wanted, the sections in a fixed order. Next advances the XML reader and keeps m_depth and
 * m_holders in step with it; the searches and loops above it compare those depths to tell where a
 * record begins and ends. ReadItems hands each record to its record reader, which converts the
 * texts and notes those that could not be read whole. Items are kept by file ID, so referenced
 * sections must come first.
 */
#include "RestoreBackup5.h"

#include <ArchiveLayout.h>

#include <CentralDirectoryFileHeader.h>
#include <Compression.h>
#include <DayNumber.h>
#include <EndOfCentralDirectoryRecord.h>
#include <LocalFileHeader.h>
#include <FileToolkit.h>
#include <NumberText.h>
#include <RestoreReaders.h>
#include <QByteArray>
#include <QXmlStreamReader>
#include <QtText.h>
#include <ShortForms.h>
#include <Time.h>
#include <Unicode.h>
#include <ZipException.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qmt_backup {

namespace {

// Closes a POSIX file descriptor when it goes out of scope.
class CDescriptor
{
public:
    // Takes ownership of the descriptor. A negative value, as open returns on failure, is accepted
    // and not closed, so the result can be wrapped before it is checked.
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by the second close that number may belong to
    // another open file.
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// What a header read takes of a plain document.
constexpr std::size_t kHeaderBytes = 1024 * 1024;

std::u16string Text(const QStringView& view)
{
    return qmt_platform::FromQString(view.toString());
}

// The four characters XML itself counts as white space. Others, such as a no-break space, are
// content and make a number fail the whole-text checks.
bool IsBlankUnit(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The result is a view into the caller's text and is valid only as long as that text.
std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlankUnit(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankUnit(text.back()))
        text.remove_suffix(1);
    return text;
}

// ASCII digits alone, so that subtracting u'0' gives the value; digits of other scripts do not
// count.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Digits from `at` on; the position after them.
std::size_t SkipDigits(std::u16string_view text, std::size_t at)
{
    // Without a digit at `at` the position comes back unchanged, which the callers take as a
    // missing number.
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

// A whole number in the 32-bit range, blanks around it allowed.
bool IsWholeInteger(std::u16string_view text)
{
    text = Trimmed(text);
    // Steps over one sign. A second one stays in place and fails the digit check below, so "--5"
    // is refused.
    std::size_t at = !text.empty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    const std::size_t digits = at;
    at = SkipDigits(text, at);
    if (at == digits || at != text.size())
        return false;
    std::int64_t value = 0;
    // Stopping as soon as the value passes 2147483648 keeps the 64-bit sum from overflowing on a
    // long run of digits.
    for (std::size_t i = digits; i < at; ++i)
        if ((value = value * 10 + (text[i] - u'0')) > std::int64_t(INT32_MAX) + 1)
            return false;
    // The negative range reaches one further: "-2147483648" passes, "2147483648" does not.
    return text[0] == u'-' ? value <= std::int64_t(INT32_MAX) + 1 : value <= INT32_MAX;
}

// A whole decimal number in the C form (a point, an optional exponent) whose
// value a double holds.
bool IsWholeDecimal(std::u16string_view text, double value)
{
    text = Trimmed(text);
    std::size_t at = !text.empty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    const std::size_t start = at;
    at = SkipDigits(text, at);
    std::size_t digits = at - start;
    // Digits on one side of the point are enough: "5." and ".5" have one each and pass, "." has
    // none and fails.
    if (at < text.size() && text[at] == u'.') {
        const std::size_t fraction = at + 1;
        at = SkipDigits(text, fraction);
        digits += at - fraction;
    }
    if (digits == 0)
        return false;
    // Kept without the exponent for the last test, which asks whether the mantissa has a digit
    // other than 0. In "0e5" it has none, so a value of 0 is right there.
    const std::u16string_view mantissa = text.substr(start, at - start);
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        at = SkipDigits(text, exponent);
        // An exponent mark needs at least one digit after it; "1e" and "1e+" are refused.
        if (at == exponent)
            return false;
    }
    if (at != text.size())
        return false;
    // A number beyond a double's range reads as 0.
    return value != 0 || mantissa.find_first_of(u"123456789") == std::u16string_view::npos;
}

// Year, month and day as digits (three pieces between blanks, '/', '.' or
// '-', or eight digits in one): a date that takes nothing from today.
bool IsWholeDate(std::u16string_view text)
{
    text = Trimmed(text);
    const auto separator = [](char16_t c) { return IsBlankUnit(c) || c == u'/' || c == u'.' || c == u'-'; };
    std::size_t pieces = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A run of separators counts as one, so "2024 - 3 - 5" has three pieces.
        if (separator(text[at])) {
            ++at;
            continue;
        }
        const std::size_t end = SkipDigits(text, at);
        if (end == at)
            return false;
        // The first piece may be the whole date if it is eight digits long and nothing follows:
        // "20240305" passes here. "2024-03" goes on to the end of the loop with two pieces and
        // fails.
        if (++pieces == 1 && end - at == 8 && end == text.size())
            return true;
        at = end;
    }
    return pieces == 3;
}

std::u16string Decimal(std::int64_t number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Quoted(std::u16string_view text)
{
    return u"\"" + std::u16string(text) + u"\"";
}

} // namespace

// Does not return. Callers rely on that after a failed lookup, where the next statement already
// uses the iterator.
void CRestoreBackup5::Damaged(std::u16string text)
{
    throw CRestoreBackupException(CRestoreBackupException::DamagedFile, std::move(text));
}

CRestoreBackup5::CRestoreBackup5(std::u16string backupPath, const LegacyReaderContext& context)
    : CRestoreBackupLegacyBase(std::move(backupPath), 0, context)
{
}

// Defined here because the header merely declares QXmlStreamReader, and destroying the unique_ptr
// to it needs the full type.
CRestoreBackup5::~CRestoreBackup5() = default;

// The zip directory at the end of the file decides the form: without one the file is taken as the
// plain document, with one it must be an archive holding the single expected entry. infoOnly
// shortens the reading of the plain form; a zip entry is unpacked whole in either case.
QByteArray CRestoreBackup5::LoadDocument(bool infoOnly)
{
    const std::string file = qmt_unicode_lib::WideToUtf8(path, false);
    CDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw ftk::CFileTkException(ftk::CFileTkException::OpenFailed);
    struct stat info
    {
    };
    // The size is taken from the open descriptor, so it belongs to the same file that the zip
    // readers below work on.
    if (::fstat(fd.get(), &info) != 0)
        throw ftk::CFileTkException(ftk::CFileTkException::SizeFailed);
    const auto size = static_cast<std::uint64_t>(info.st_size);

    static constexpr char kEntryName[] = "velmora.bak";
    // The literal's closing zero is left off; with it the comparisons with the names in the
    // archive would fail.
    const std::vector<std::uint8_t> entryName(kEntryName, kEntryName + sizeof kEntryName - 1);
    ztk::CEndOfCentralDirectoryRecord end;
    if (!end.Read(fd.get(), size)) {
        // A file that begins with the entry of the zipped form but has no
        // directory is that form cut short, not a plain document.
        bool zipped = false;
        // An exception here means that no entry header could be read at the start. `zipped` then
        // stays false and the file goes on as a plain document.
        try {
            ztk::CLocalFileHeader first;
            first.Read(fd.get(), 0);
            zipped = first.fileName == entryName;
        } catch (const ztk::CZipException&) {
        }
        if (zipped)
            Damaged(qmt_backup_io::MissingEndText(fd.get(), size));
        if (infoOnly) {
            // The description stands at the start; a file of any size (a
            // large file of another kind too) is judged by its first bytes.
            ftk::CFile file(path);
            // Allocated at full size and then cut to the count that Read returned, so a shorter
            // file leaves no zero bytes behind its text.
            QByteArray head(static_cast<qsizetype>(kHeaderBytes), '\0');
            head.resize(static_cast<qsizetype>(file.Read(head.data(), kHeaderBytes)));
            return head;
        }
        const std::string bytes = ftk::ReadFileBytes(path);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    // An archive that is one of several volumes, or that lists no entries, cannot be this format.
    if (end.numberOfThisDisk != 0 || end.centralDirectoryRecordsOnThisDisk == 0)
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    const std::vector<ztk::CCentralDirectoryFileHeader> headers =
        qmt_backup_io::ReadArchiveDirectory(fd.get(), size, end);
    // Comes before the layout check, so that a zip file of another kind is reported as no backup
    // even if its layout is odd.
    if (std::none_of(headers.begin(), headers.end(),
                     [&](const ztk::CCentralDirectoryFileHeader& header) { return header.fileName == entryName; }))
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    // An archive that holds the entry is this format's, and what a reader
    // going by its directory would pass over (the entry twice, bytes no
    // entry owns) makes it damaged.
    std::u16string fault;
    // An exception met during the check becomes a fault text as well, so both ways of failing end
    // in the same DamagedFile below.
    try {
        fault = qmt_backup_io::ArchiveLayoutFault(fd.get(), size, end, headers);
    } catch (const ztk::CZipException& e) {
        fault = qmt_unicode_lib::Utf8ToWide(e.what());
    }
    if (!fault.empty())
        Damaged(fault);
    // Further entries beside the expected one make it another kind of archive. Tested after the
    // layout, so that the entry stored twice comes out as damaged and not as no backup.
    if (headers.size() != 1)
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    const ztk::CCentralDirectoryFileHeader& header = headers.front();
    // From here on the archive is a backup of this format: a fault of its
    // entry says that the backup is damaged, not that it is something else.
    std::vector<std::uint8_t> entry;
    try {
        entry = ztk::ReadEntryData(fd.get(), size, header.localHeaderOffset);
    } catch (const ztk::CZipException& e) {
        Damaged(qmt_unicode_lib::Utf8ToWide(e.what()));
    }
    // The entry keeps its byte-order mark, from which the XML reader takes
    // the encoding.
    return QByteArray(reinterpret_cast<const char*>(entry.data()), static_cast<qsizetype>(entry.size()));
}

// The steps follow the order of the document, because the searches run forward and cannot go back.
// With infoOnly the reading stops after the description, so a plain file cut off behind it by the
// header read is not faulted for its missing end.
void CRestoreBackup5::ParseFile(bool infoOnly)
{
    const QByteArray document = LoadDocument(infoOnly);
    // Lines for the progress, counted as the products wrote them: 16-bit
    // little-endian units.
    m_lineCount = 0;
    // Steps by whole units, so a 0x0A byte in the upper half of one is not taken for a line end,
    // and an odd last byte is ignored. UTF-8 text has no such units; the count then stays 0 and
    // ReportProgress does nothing.
    for (qsizetype at = 0; at + 1 < document.size(); at += 2)
        if (document[at] == '\n' && document[at + 1] == '\0')
            ++m_lineCount;
    m_xml = std::make_unique<QXmlStreamReader>(document);
    m_depth = 0;
    m_holders.clear();
    ReadFileInfo();
    if (!infoOnly) {
        // Workplaces and shift types must be in their maps before the cycles are read, as cycle
        // entries refer to them by ID.
        ReadItems(u"Workplaces", u"Workplace", &CRestoreBackup5::ReadWorkplace);
        ReadItems(u"Shifts", u"Shift", &CRestoreBackup5::ReadShiftType);
        ReadItems(u"Leavetypes", u"Leavetype", &CRestoreBackup5::ReadLeaveType);
        ReadItems(u"Extracharges", u"Extracharge", &CRestoreBackup5::ReadSurchargeType);
        ReadItems(u"Cycles", u"Cycle", &CRestoreBackup5::ReadShiftCycle);
        ReadItems(u"Groups", u"Group", &CRestoreBackup5::ReadGroup);
        ReadItems(u"Employees", u"Employee", &CRestoreBackup5::ReadEmployee);
        ReadItems(u"Holidays", u"Holiday", &CRestoreBackup5::ReadHoliday);
        // Runs before the groups are linked and added, so that a document broken behind its last
        // section fails first.
        ReadToTheEnd();
        LinkGroupParents();
        AddGroupsInTreeOrder();
    }
    // Next and the methods built on it use m_xml unchecked, so they may be called only while
    // ParseFile is running.
    m_xml.reset();
}

// m_depth counts the open elements. After a start tag it is that element's own depth; after an end
// tag it is already the parent's. For <a><b></b></a> the four steps leave it at 1, 2, 1 and 0. The
// depth comparisons in MoveToElement, ReadChildElements and ReadItems rest on this.
bool CRestoreBackup5::Next()
{
    // A reader that has ended or failed is not advanced again; further calls keep returning false.
    if (m_xml->atEnd())
        return false;
    const QXmlStreamReader::TokenType token = m_xml->readNext();
    switch (token) {
    // m_holders is also empty once the root has closed, so an error behind the root returns false
    // here and is picked up by ReadToTheEnd.
    case QXmlStreamReader::Invalid:
        // Before its root element the file may be of another kind; inside
        // it the document is damaged.
        if (m_holders.empty())
            return false;
        // Throws, so control does not fall through into the next case.
        NotWellFormed();
    case QXmlStreamReader::DTD:
        // The products never wrote one; refusing it keeps every entity
        // (and every expansion of one) out of the document.
        Damaged(u"Document type declarations are not accepted in backup files.");
    case QXmlStreamReader::EntityReference:
        Damaged(u"Unknown entity in backup file.");
    case QXmlStreamReader::StartElement: {
        if (++m_depth > kMaxDepth)
            Damaged(u"Elements nested too deeply in backup file.");
        // True for a direct child of the innermost holder. A section list is no holder itself, so
        // its items may share one name, while two children of one record may not.
        if (!m_holders.empty() && m_holders.back().depth == m_depth - 1) {
            auto& children = m_holders.back().children;
            const std::u16string name = Text(m_xml->name());
            if (std::find(children.begin(), children.end(), name) != children.end())
                Damaged(u"Line " + Decimal(m_xml->lineNumber()) + u": the element " + name +
                        u" stands twice in one record.");
            children.push_back(name);
        }
        // The root holds the sections, each of which is read once.
        if (m_depth == 1)
            m_holders.push_back({1, {}});
        return true;
    }
    case QXmlStreamReader::EndElement:
        // Must come before the decrement: the holder was stored with the depth of the element that
        // closes now.
        if (!m_holders.empty() && m_holders.back().depth == m_depth)
            m_holders.pop_back();
        --m_depth;
        return true;
    case QXmlStreamReader::EndDocument:
        return false;
    default:
        return true;
    }
}

void CRestoreBackup5::MoveToElement(const char16_t* name)
{
    // What the search passes over cannot be read again, so the callers ask for elements in the
    // order in which the document has them.
    while (Next()) {
        if (m_xml->isStartElement() && m_xml->name() == QStringView(name))
            return;
        // With a record at depth 3, m_scopeDepth is 3: the end of a child leaves m_depth at 3 and
        // the search goes on, the end of the record leaves 2 and stops it. While m_scopeDepth is 0
        // the test cannot hold, and the search runs through the rest of the document.
        if (m_xml->isEndElement() && m_depth < m_scopeDepth)
            break; // the record ends without the element
    }
    Damaged(u"Element " + std::u16string(name) + u" not found in CRestoreBackup5::MoveToElement.");
}

std::u16string CRestoreBackup5::ReadText(const char16_t* name, bool required)
{
    MoveToElement(name);
    // Stands for an element without text; below it is replaced by the line of the text itself.
    m_textLine = m_xml->lineNumber();
    while (Next()) {
        if (m_xml->isStartElement())
            Damaged(u"Line " + Decimal(m_xml->lineNumber()) + u": " + std::u16string(name) +
                    u" holds an element where a value belongs.");
        // Returns with the element's end tag still unread. The next search passes over it, as it
        // does not close the scope.
        if (m_xml->isCharacters()) {
            m_textLine = m_xml->lineNumber();
            return CheckedValue(Text(m_xml->text()), m_textLine);
        }
        // An element that closes without text is an empty value even when `required` is set; that
        // flag counts only when the nodes run out before the end tag.
        if (m_xml->isEndElement() && m_xml->name() == QStringView(name))
            return {};
    }
    if (required)
        Damaged(u"Text node not found for element " + std::u16string(name) +
                u" in CRestoreBackup5::ReadText.");
    return {};
}

// Expects the reader on the record's start tag and returns with its end tag consumed, by which
// time Next has removed the record's holder. White space between the children is not stored.
CRestoreBackup5::ChildMap CRestoreBackup5::ReadChildElements()
{
    const QString item = m_xml->name().toString();
    const int itemDepth = m_depth;
    ChildMap map;
    std::u16string current;
    bool textFollows = false;
    while (Next()) {
        // Values stand exactly one level below the record; anything deeper would be lost from the
        // map, so it is refused.
        if (m_xml->isStartElement() && m_depth > itemDepth + 1)
            Damaged(u"Line " + Decimal(m_xml->lineNumber()) + u": " + current +
                    u" holds an element where a value belongs.");
        if (m_xml->isStartElement()) {
            current = Text(m_xml->name());
            // A child without content stores an empty text; QXmlStreamReader
            // reports <A/> and <A></A> alike.
            map[current] = ChildValue{u"", m_xml->lineNumber()};
            textFollows = false;
        } else if (m_xml->isEndElement()) {
            // The values are checked once they are complete. A surrogate pair whose halves arrived
            // in two pieces would be refused if each piece were checked alone.
            if (m_xml->name() == item) {
                for (auto& [key, value] : map)
                    value.text = CheckedValue(std::move(value.text), value.line);
                return map;
            }
            current = Text(m_xml->name());
            textFollows = false;
        } else if (m_xml->isCharacters() && !m_xml->isWhitespace()) {
            // Text of white space alone does not get here, so a child holding nothing but blanks
            // keeps the empty text stored at its start tag.
            ChildValue& value = map[current];
            // Text split by the reader (around a character reference) is one value.
            value.text = (textFollows ? value.text : u"") + Text(m_xml->text());
            value.line = m_xml->lineNumber();
            textFollows = true;
        }
    }
    Damaged(u"Unexpected end of file in CRestoreBackup5::ReadChildElements.");
}

// Finds the list inside the current scope and runs `reader` with the XML reader standing on each
// item's start tag. A list without items is fine; a missing list makes the file damaged.
void CRestoreBackup5::ReadItems(const char16_t* listName, const char16_t* itemName, RecordReader reader)
{
    MoveToElement(listName);
    const int listDepth = m_depth;
    while (Next()) {
        // The depth test admits direct children of the list alone. A record reader may return
        // early, as for a record without a usable date; the rest of that record then passes
        // through this loop without matching.
        if (m_xml->isStartElement() && m_depth == listDepth + 1 && m_xml->name() == QStringView(itemName)) {
            m_holders.push_back({m_depth, {}});
            // Lists can nest, as Entries does inside a Cycle, so the outer scope is put back
            // afterwards. With Cycle at depth 3, Entry is at 5: the scope goes from 3 to 5 for
            // each entry and returns to 3, so the search can go on in the cycle.
            const int outerScope = std::exchange(m_scopeDepth, m_depth);
            (this->*reader)();
            m_scopeDepth = outerScope;
        } else if (m_xml->isEndElement() && m_depth == listDepth - 1 &&
                   m_xml->name() == QStringView(listName))
            return;
    }
    Damaged(u"Unexpected end of file in CRestoreBackup5::ReadItems.");
}

void CRestoreBackup5::ReadToTheEnd()
{
    while (Next()) {
    }
    // Next returns false both at the proper end and for an error behind the root element; hasError
    // tells the two apart.
    if (m_xml->hasError())
        NotWellFormed();
}

void CRestoreBackup5::NotWellFormed() const
{
    Damaged(u"Line " + Decimal(m_xml->lineNumber()) + u": the backup document is not well-formed XML (" +
            Text(m_xml->errorString()) + u").");
}

void CRestoreBackup5::ReportProgress()
{
    // Without counted lines there is no scale, and the division below would be by zero.
    if (m_lineCount == 0)
        return;
    const auto line = static_cast<std::uint64_t>(m_xml->lineNumber());
    const std::uint64_t percent = (line * 15 + m_lineCount - 1) / m_lineCount;
    CRestoreBackupBase::ReportProgress(static_cast<int>(std::min<std::uint64_t>(percent, 15)));
}

void CRestoreBackup5::ReadFileInfo()
{
    // Until the description is found, a failure means a file of another kind, so DamagedFile
    // becomes NotABackup. Faults after that point stay DamagedFile.
    try {
        MoveToElement(u"BackupFileInfo");
    } catch (const CRestoreBackupException&) {
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    }
    // Confines the three searches to the description, so that a missing Note is not taken from
    // somewhere further on.
    m_scopeDepth = m_depth;
    m_backupNote = ReadText(u"Note");
    const std::u16string created = ReadText(u"CreationDateTime");
    // 1 stands for no date, as in ToDate for an empty text. It stays in place when the creation
    // text does not have the expected length.
    m_backupDate = 1;
    m_backupTime = 0;
    // Eight characters of date, one separator and five of time: "20240305 08:30" gives "20240305"
    // and "08:30". The character between them is not checked.
    if (created.size() == 14) {
        m_backupDate = ToDate(created.substr(0, 8));
        qmt_date_time::TTime time;
        time.Parse(created.substr(9, 5));
        m_backupTime = time.minutes;
    }
    type = ReadText(u"Application").find(u"Velmora") != std::u16string::npos ? 6 : 5;
    // Back to 0, or the search for the first section would stop at the next end tag above the
    // description.
    m_scopeDepth = 0;
}

std::u16string CRestoreBackup5::CheckedValue(std::u16string text, std::int64_t line)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (unit < 0xD800 || unit > 0xDFFF)
            continue;
        // A pair is a high half (D800 to DBFF) directly followed by a low one (DC00 to DFFF). D83D
        // DE00 passes; DE00 alone, or D83D at the end of the text, does not.
        const bool pair =
            unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
        if (!pair) {
            const std::string number = std::to_string(line);
            Damaged(u"Unreadable value near line " + std::u16string(number.begin(), number.end()) + u".");
        }
        // Steps over the low half, which would count as a lone one if it were looked at by itself.
        ++at;
    }
    return text;
}

// The default is for an empty text alone; a text without a leading number gives 0. "1,25" gives 1,
// and a number out of range gives the nearest limit, so "3000000000" becomes 2147483647.
std::int32_t CRestoreBackup5::ToInt(std::u16string_view text, std::int32_t defaultValue)
{
    if (text.empty())
        return defaultValue;
    std::size_t at = 0;
    while (at < text.size() &&
           (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\r' || text[at] == u'\n'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    std::int64_t value = 0;
    // Capping at each step keeps a long run of digits from overflowing. The cap lies one above
    // INT32_MAX so that -2147483648 can still be reached; the final clamp brings a positive value
    // back into range.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min<std::int64_t>(value * 10 + (text[at] - u'0'), std::int64_t(INT32_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

double CRestoreBackup5::ToDouble(std::u16string_view text, double defaultValue)
{
    if (text.empty())
        return defaultValue;
    // The document's numbers have a point whatever locale the program runs
    // in; the C library's strtod would follow the user's (a comma in German).
    return stk::ParseLeadingDouble(text);
}

// Results below 2 mean no date: 1 for an empty text, 0 for "invalid". Callers that need a date
// test for date < 2.
std::uint32_t CRestoreBackup5::ToDate(std::u16string_view text)
{
    if (text.empty())
        return 1;
    if (text == u"invalid")
        return 0;
    return ParseDate(text, u"Y-m-d");
}

// A separator at the end adds no empty token, but one at the start or two in a row do: "a;b;"
// gives two tokens, ";a" gives an empty one and "a", and an empty text gives none. The callers'
// checks of the token count rest on this.
std::vector<std::u16string> CRestoreBackup5::Split(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string> tokens;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(separator, start);
        if (end == std::u16string_view::npos) {
            tokens.emplace_back(text.substr(start));
            break;
        }
        tokens.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// "08:00-12:00;13:00-17:00" gives two pairs. An empty text gives no parts and still returns true,
// which is how a day without a shift time is read.
bool CRestoreBackup5::ReadTimeRanges(std::u16string_view text,
                                     std::vector<std::pair<std::int32_t, std::int32_t>>& parts,
                                     std::u16string_view element, std::int64_t line)
{
    parts.clear();
    for (const std::u16string& part : Split(text, u';')) {
        const std::vector<std::u16string> times = Split(part, u'-');
        // A part with its end missing, such as "08:00-", splits into a single token and ends here.
        if (times.size() != 2)
            return false;
        qmt_date_time::TTime start, end;
        start.Parse(times[0]);
        end.Parse(times[1]);
        // Done after parsing and without stopping, so the part is still added and each time
        // without a digit gets its own note.
        for (const std::u16string& time : times)
            if (std::none_of(time.begin(), time.end(), IsDigit))
                NoteLeftOut(u"Line " + Decimal(line) + u": " + Quoted(time) + u" in " + std::u16string(element) +
                            u" is not a time of day; 00:00 was restored.", LeftOutValue);
        parts.emplace_back(start.minutes, end.minutes);
    }
    return true;
}

// Notes a text that is not a whole 32-bit number but still returns what ToInt made of it. "12abc"
// gives 12 with a note; an empty text gives the default without one.
std::int32_t CRestoreBackup5::IntValue(std::u16string_view text, std::int32_t defaultValue,
                                       std::u16string_view element, std::int64_t line)
{
    const std::int32_t value = ToInt(text, defaultValue);
    if (!text.empty() && !IsWholeInteger(text))
        NoteLeftOut(u"Line " + Decimal(line) + u": " + Quoted(text) + u" in " + std::u16string(element) +
                    u" is not a whole number; " + Decimal(value) + u" was restored.", LeftOutValue);
    return value;
}

double CRestoreBackup5::RealValue(std::u16string_view text, double defaultValue, std::u16string_view element,
                                  std::int64_t line)
{
    const double value = ToDouble(text, defaultValue);
    // The converted value goes into the check as well, since the form of the text alone does not
    // show that the number was out of range.
    if (!text.empty() && !IsWholeDecimal(text, value))
        NoteLeftOut(u"Line " + Decimal(line) + u": " + Quoted(text) + u" in " + std::u16string(element) +
                    u" is not a number; " + stk::FormatDouble(value, 15) + u" was restored.", LeftOutValue);
    return value;
}

// A result below 2 obliges the caller to drop the record, as `whenUnread` has by then announced in
// the note. The text is judged by both the parsed date and its form.
std::uint32_t CRestoreBackup5::DateValue(std::u16string_view text, std::u16string_view element,
                                         std::int64_t line, std::u16string_view whenUnread)
{
    const std::uint32_t date = ToDate(text);
    // The two marks of a missing date return without a note, as does a date given in full.
    if (text.empty() || text == u"invalid" || (date >= 2 && IsWholeDate(text)))
        return date;
    const std::u16string head = u"Line " + Decimal(line) + u": " + Quoted(text) + u" in " + std::u16string(element);
    // A date completed from a partial text is kept and noted as a changed value; without a date
    // the note is about the whole record.
    if (date >= 2)
        NoteLeftOut(head + u" is not a whole date; " + FormatDate(date, u"Y-m-d") + u" was restored.", LeftOutValue);
    else
        NoteLeftOut(head + u" is not a date; " + std::u16string(whenUnread) + u".", LeftOutRecord);
    return date;
}

// Built from the item's type key, so each kind of record is named correctly by the same words.
std::u16string CRestoreBackup5::DroppedWith(qmt_data::IItem* item)
{
    return u"the " + qmt_backup_io::ItemKindName(item->GetTypeKey()) + u" was left out";
}

std::size_t CRestoreBackup5::CurrentLine() const
{
    return static_cast<std::size_t>(m_xml->lineNumber());
}

// `required` concerns the key alone. A key that is present with an empty text gives the default in
// either case.
std::int32_t CRestoreBackup5::GetValueFromMap(const ChildMap& map, const char16_t* key,
                                              std::int32_t defaultValue, bool required)
{
    const auto found = map.find(key);
    if (found == map.end()) {
        if (required)
            Damaged(u"Missing key " + std::u16string(key) + u" in CRestoreBackup5:GetValueFromMap");
        return defaultValue;
    }
    return IntValue(found->second.text, defaultValue, key, found->second.line);
}

// The key must be present here; the default serves an element that is there but empty.
double CRestoreBackup5::GetValueFromMap(const ChildMap& map, const char16_t* key, double defaultValue)
{
    const auto found = map.find(key);
    if (found == map.end())
        Damaged(u"Missing key " + std::u16string(key) + u" in CRestoreBackup5:GetValueFromMap");
    return RealValue(found->second.text, defaultValue, key, found->second.line);
}

// The key must be present, though its text may be empty. As in DateValue, a result below 2 means
// that the record has no date.
std::uint32_t CRestoreBackup5::GetValueFromMap(const ChildMap& map, const char16_t* key,
                                               std::u16string_view whenUnread)
{
    const auto found = map.find(key);
    if (found == map.end())
        Damaged(u"Missing key " + std::u16string(key) + u" in CRestoreBackup5:GetValueFromMap");
    return DateValue(found->second.text, key, found->second.line, whenUnread);
}

void CRestoreBackup5::ReadWorkplace()
{
    CDetachedItem workplace(Require(m_data->GetWorkplaces())->CreateItem());
    const std::int32_t id = ReadInt(u"ID");
    workplace->SetID(id);
    workplace->SetName(ReadText(u"Name").c_str());
    workplace->SetShortName(ReadText(u"Shortname").c_str());
    workplace->SetPosition(ReadInt(u"Position"));
    workplace->SetHidden(ReadFlag(u"Hidden"));
    // Keyed by the ID from the file, through which later records refer to the workplace.
    m_workplaces[id] = AddItem(workplace);
    ReportProgress();
}

void CRestoreBackup5::ReadShiftType()
{
    CDetachedItem shiftType(Require(m_data->GetShiftTypes())->CreateItem());
    const std::int32_t id = ReadInt(u"ID");
    shiftType->SetID(id);
    shiftType->SetName(ReadText(u"Name").c_str());
    shiftType->SetShortName(ReadText(u"Shortname").c_str());
    shiftType->SetPosition(ReadInt(u"Position"));
    shiftType->SetColorText(ReadColour(u"ColorText"));
    shiftType->SetColorBar(ReadColour(u"ColorBar"));
    shiftType->SetColorBk(ReadColour(u"ColorBk"));
    shiftType->SetBoldText(ReadFlag(u"Bold"));
    // Eight days, each with its own Period and Duration element, named by a single digit from 0 to
    // 7.
    for (std::int32_t day = 0; day < 8; ++day) {
        const std::u16string digit(1, static_cast<char16_t>(u'0' + day));
        std::vector<std::pair<std::int32_t, std::int32_t>> parts;
        const std::u16string element = u"Period" + digit;
        // Read in a statement of its own: ReadText sets m_textLine, and within one call the order
        // in which arguments are evaluated is not fixed.
        const std::u16string period = ReadText(element.c_str());
        if (!ReadTimeRanges(period, parts, element, m_textLine))
            Damaged(u"Invalid time interval for shift type.");
        if (parts.size() > 3)
            Damaged(u"Invalid part count for shift type.");
        shiftType->SetPartCount(day, static_cast<std::int32_t>(parts.size()));
        for (std::size_t part = 0; part < parts.size(); ++part) {
            shiftType->SetStartAt(day, static_cast<std::int32_t>(part), parts[part].first);
            shiftType->SetEndAt(day, static_cast<std::int32_t>(part), parts[part].second);
        }
        // Read even for a day without parts, so that an unreadable or missing Duration is still
        // reported; the hours of such a day are then set to 0.
        const double hours = ReadReal((u"Duration" + digit).c_str());
        shiftType->SetActualHours(day, parts.empty() ? 0.0 : hours);
    }
    shiftType->SetNoSurcharge(ReadFlag(u"NoExtracharge"));
    shiftType->SetCategory(ReadInt(u"Category"));
    shiftType->SetHidden(ReadFlag(u"Hidden"));
    m_shiftTypes[id] = AddItem(shiftType);
    ReportProgress();
}

void CRestoreBackup5::ReadLeaveType()
{
    CDetachedItem leaveType(Require(m_data->GetLeaveTypes())->CreateItem());
    const std::int32_t id = ReadInt(u"ID");
    leaveType->SetID(id);
    const std::u16string name = ReadText(u"Name");
    leaveType->SetName(name.c_str());
    std::u16string shortName = ReadText(u"Shortname");
    // A leave type without a short name gets the first character of its name; with both empty it
    // stays empty.
    if (shortName.empty() && !name.empty())
        shortName = qmt_toolkit::FirstCharacters(name, 1);
    leaveType->SetShortName(shortName.c_str());
    leaveType->SetPosition(ReadInt(u"Position"));
    leaveType->SetColorText(ReadColour(u"ColorText"));
    leaveType->SetColorBar(ReadColour(u"ColorBar"));
    leaveType->SetColorBk(ReadColour(u"ColorBk"));
    leaveType->SetBoldText(ReadFlag(u"Bold"));
    leaveType->SetChargeType(ReadInt(u"ChargeType"));
    leaveType->SetChargeHours(ReadReal(u"ChargeHours"));
    leaveType->SetDeductOvertimeHours(ReadFlag(u"DeductOvertime"));
    leaveType->SetEntitled(ReadFlag(u"Entitled"));
    leaveType->SetDefaultEntitlementInDays(ReadReal(u"StdEntitlement"));
    leaveType->SetEntitlementCarryOver(ReadFlag(u"CarryFwd"));
    leaveType->SetCountAll(ReadFlag(u"CountAll"));
    leaveType->SetNoAbsence(ReadFlag(u"Ignored"));
    // Eight flags with single blanks between them, such as "1 1 1 1 1 0 0 0". Two blanks in a row
    // would make an empty token and a count of nine, which is refused.
    const std::vector<std::u16string> validDays = Split(ReadText(u"ValidDays"), u' ');
    if (validDays.size() != 8)
        Damaged(u"Invalid valid days value for leave type.");
    // No other text has been read since ValidDays, so m_textLine still holds its line for the
    // notes.
    for (std::int32_t day = 0; day < 8; ++day)
        leaveType->SetValidDay(day, IntValue(validDays[static_cast<std::size_t>(day)], 0, u"ValidDays", m_textLine) != 0);
    leaveType->SetCategory(ReadInt(u"Category"));
    leaveType->SetHidden(ReadFlag(u"Hidden"));
    m_leaveTypes[id] = AddItem(leaveType);
    ReportProgress();
}

void CRestoreBackup5::ReadSurchargeType()
{
    CDetachedItem surcharge(Require(m_data->GetSurchargeTypes())->CreateItem());
    surcharge->SetID(ReadInt(u"ID"));
    surcharge->SetName(ReadText(u"Name").c_str());
    surcharge->SetPosition(ReadInt(u"Position"));
    surcharge->SetStartAt(ReadInt(u"Start"));
    surcharge->SetEndAt(ReadInt(u"End"));
    // Validity decides which elements are read next: a Date when it is not 0, otherwise Weekdays
    // and HolidayRule. The elements of the other case are not asked for.
    if (ReadInt(u"Validity") != 0) {
        const std::uint32_t date = ReadDate(u"Date", DroppedWith(surcharge.get()));
        // Returning before AddItem drops the surcharge type; ReadDate has noted it unless the date
        // was marked as missing.
        if (date < 2)
            return;
        surcharge->SetDate(date);
    } else {
        const std::vector<std::u16string> weekdays = Split(ReadText(u"Weekdays"), u' ');
        if (weekdays.size() != 7)
            Damaged(u"Invalid weekday value for surcharge type.");
        for (std::int32_t day = 0; day < 7; ++day)
            surcharge->SetOnDay(day, IntValue(weekdays[static_cast<std::size_t>(day)], 0, u"Weekdays", m_textLine) != 0);
        // 1 is the value for no date, so this surcharge type goes by its weekdays.
        surcharge->SetDate(1);
        surcharge->SetHolidayRule(ReadInt(u"HolidayRule"));
    }
    surcharge->SetHidden(ReadFlag(u"Hidden"));
    AddItem(surcharge);
    ReportProgress();
}

void CRestoreBackup5::ReadShiftCycle()
{
    CDetachedItem cycle(Require(m_data->GetShiftCycles())->CreateItem());
    const std::int32_t id = ReadInt(u"ID");
    cycle->SetID(id);
    cycle->SetName(ReadText(u"Name").c_str());
    cycle->SetPosition(ReadInt(u"Position"));
    cycle->SetLength(ReadInt(u"Size"));
    cycle->SetUnit(ReadInt(u"Unit"));
    // The entry reader takes no arguments and finds its cycle through this member, so it must be
    // set before ReadItems. The entries are filled in while the cycle itself is not yet added.
    m_currentShiftCycle = cycle.get();
    ReadItems(u"Entries", u"Entry", &CRestoreBackup5::ReadShiftCycleElement);
    m_shiftCycles[id] = AddItem(cycle);
    ReportProgress();
}

void CRestoreBackup5::ReadShiftCycleElement()
{
    CDetachedItem element(Require(m_currentShiftCycle->GetElements())->CreateItem());
    // Entries are read without an ID of their own, so one is taken from the counter kept for them.
    TakeId(element.get(), kCounterShiftCycleElement);
    const ChildMap map = ReadChildElements();
    element->SetPosition(GetValueFromMap(map, u"Index", 0, true));
    // The shift type is mandatory: a missing ShiftID or one that no shift type in the file has
    // makes the file damaged.
    qmt_data::IShiftType* shiftType = FindOrDamaged(m_shiftTypes, GetValueFromMap(map, u"ShiftID", 0, true),
                                                    u"Invalid shift type ID for shift cycle element.");
    element->SetShiftType(shiftType);
    const std::int32_t workplaceId = GetValueFromMap(map, u"WorkplaceID", 0, false);
    // The workplace is optional: a missing, empty, zero or negative ID leaves it unset, while a
    // positive ID must belong to a workplace read before.
    if (workplaceId > 0) {
        qmt_data::IWorkplace* workplace =
            FindOrDamaged(m_workplaces, workplaceId, u"Invalid workplace ID for shift cycle element.");
        element->SetWorkplace(workplace);
    }
    AddItem(element);
}

void CRestoreBackup5::ReadHoliday()
{
    CDetachedItem holiday(Require(m_data->GetHolidays())->CreateItem());
    holiday->SetID(ReadInt(u"ID"));
    const std::uint32_t date = ReadDate(u"Date", DroppedWith(holiday.get()));
    // A holiday without a date is left out; its remaining elements are passed over by ReadItems.
    if (date < 2)
        return;
    holiday->SetDate(date);
    holiday->SetName(ReadText(u"Name").c_str());
    holiday->SetTimeOfDay(ReadInt(u"Interval"));
    AddItem(holiday);
    ReportProgress();
}

} // namespace qmt_backup
