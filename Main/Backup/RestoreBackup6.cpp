/*
 * Checks a backup stored as a ZIP archive and sends its data to the service: a JSON description
 * names the schedule and counts the data entries, which are named 1.json, 2.json and so on. Open
 * loads the archive directory and the description and leaves the file open. Read then verifies the
 * counted entries without sending anything, and Upload reads them again and sends them one by one,
 * so the calls belong in that order. GetInfo stands apart: it opens the archive, takes date, time
 * and note, and closes it. The steps share the file descriptor, the header list and the map from
 * entry name to header index.
 */
#include "RestoreBackup6.h"

#include "ArchiveLayout.h"

#include <Compression.h>
#include <DayNumber.h>
#include <EndOfCentralDirectoryRecord.h>
#include <FileToolkit.h>
#include <JSONParser.h>
#include <ParentLinks.h>
#include <LocalFileHeader.h>
#include <RestoreReaders.h>
#include <Time.h>
#include <Unicode.h>
#include <VersionInfo.h>
#include <ZipException.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <qmt_data_types.h>
#include <sys/stat.h>
#include <unistd.h>

using qmt_backup::CRestoreBackupException;
using namespace qmt_json;

namespace qmt_backup_io {

namespace {

// Being marked as never returning lets callers carry on after a failed check without a return or
// break, as the switch in CheckGroupTree does.
[[noreturn]] void ThrowDamaged(std::u16string detail)
{
    throw CRestoreBackupException(CRestoreBackupException::DamagedFile, std::move(detail));
}

// Integers as the description may hold them: a number truncated, a boolean
// 0 or 1, a decimal text; anything else the default.
std::int32_t ReadInteger(const CJSONObject& object, std::u16string_view name, std::int32_t fallback)
{
    const CJSONValue* value = object.Find(name);
    if (!value)
        return fallback;
    if (value->type == CJSONValue::String) {
        const std::u16string& text = static_cast<const CJSONString*>(value)->text;
        std::size_t at = 0;
        bool negative = false;
        // One sign is accepted; an empty text or a sign with nothing after it ends at the next
        // check and gives the default.
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
            negative = text[at++] == u'-';
        if (at == text.size())
            return fallback;
        long long number = 0;
        for (; at < text.size(); ++at) {
            if (text[at] < u'0' || text[at] > u'9')
                return fallback;
            // The cap at 2^32 keeps a long run of digits from overflowing, yet stays outside the
            // 32-bit range so that the clamp below still sees it as too large: "99999999999" stops
            // at 4294967296 and comes out as 2147483647.
            number = std::min<long long>(number * 10 + (text[at] - u'0'), 1LL << 32);
        }
        number = negative ? -number : number;
        return static_cast<std::int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
    }
    if (value->type == CJSONValue::Number || value->type == CJSONValue::Boolean)
        return object.GetInt(name, fallback);
    return fallback;
}

// A missing member and one that is not a string both give an empty text, so callers test for empty
// instead of for presence.
std::u16string ReadString(const CJSONObject& object, std::u16string_view name)
{
    const CJSONValue* value = object.Find(name);
    return value && value->type == CJSONValue::String ? static_cast<const CJSONString*>(value)->text
                                                      : std::u16string();
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A smaller data module version than the backup requires: the first number
// that differs decides; equal common parts pass.
bool IsOlderThan(std::u16string_view have, std::u16string_view required)
{
    std::vector<std::int32_t> a, b;
    ParseVersionNumbers(have, a);
    ParseVersionNumbers(required, b);
    // Compares number by number, not as text: with 5, 2 against 5, 10 the second pair decides and
    // 2 < 10 means older. With 5, 2 against 5, 2, 1 the loop runs out and the version passes.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

std::u16string FromAnsi(const char* text)
{
    return MultiByteToWide(text ? text : "", kCodePageAnsi);
}

// The number of a data entry's name ("12.json" is 12), or 0 for any other
// name: digits without a leading zero, as the writer names them.
std::int64_t DataEntryNumber(std::string_view name)
{
    constexpr std::string_view kSuffix = ".json";
    if (!name.ends_with(kSuffix))
        return 0;
    name.remove_suffix(kSuffix.size());
    // At most nine digits keeps the number below 2^31, so it compares cleanly with the 32-bit
    // entry count. Refusing a leading zero gives each number one spelling and leaves 0 free to
    // mean "not a data entry".
    if (name.empty() || name.size() > 9 || name.front() == '0')
        return 0;
    std::int64_t number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::u16string Decimal(std::int64_t number)
{
    return qmt_unicode_lib::Utf8ToWide(std::to_string(number));
}

// An item's type and id packed into one number (ids of up to 53 bits, as a
// JSON number holds them exactly).
constexpr int kIdBits = 53;
// Must stay equal to 2 to the power of kIdBits: an id at or above it would spill into the type
// bits of the packed key.
constexpr double kIdLimit = 9007199254740992.0; // 2^53

} // namespace

// Turns a parser error into a sentence for the user. The line is raised by one before it is shown
// while the column is shown as it comes; the default case relies on the parser's own message and
// adds no position.
std::u16string JsonProblemText(const CJSONException& error)
{
    const std::u16string where = u" (line " + Decimal(error.line + 1) + u", column " + Decimal(error.column) + u")";
    switch (error.code) {
    case CJSONException::TrailingContent:
        return u"More follows its JSON value" + where + u".";
    case CJSONException::RepeatedName:
        return u"An object names one member twice" + where + u".";
    case CJSONException::InvalidUtf8:
        return u"A text holds bytes that are no UTF-8" + where + u".";
    case CJSONException::ControlCharacter:
        return u"A text holds a control character" + where + u".";
    default:
        return u"The entry is not valid JSON: " + FromAnsi(error.what());
    }
}

// Without a summary the check covers the structure alone and gathers no ids or groups.
bool IsDataEntryText(std::string_view text, std::u16string& problem)
{
    return CheckDataEntry(text, problem, nullptr);
}

// Accepts a blank text or an object such as {"group": {"c": [{"id": 1}]}}. Results are added to
// the summary without clearing it, so one summary can span several entries; after a false return
// it may hold part of the failed entry. The problem text is set on failure and left untouched on
// success.
bool CheckDataEntry(std::string_view text, std::u16string& problem, DataEntrySummary* summary)
{
    if (IsBlank(text))
        return true;
    try {
        CJSONParser parser(text.data(), text.size());
        parser.SetStrict(true);
        const CJSONValue* root = parser.Parse();
        // Parsing stops at the end of the first value, so this call is what catches text that
        // follows it.
        parser.ExpectEnd();
        if (!root || root->type != CJSONValue::Object) {
            problem = u"The entry is not a JSON object.";
            return false;
        }
        for (const auto& [key, member] : static_cast<const CJSONObject*>(root)->members) {
            const auto typeNumber = qmt_data_types::Find(std::u16string_view(key));
            if (!qmt_data_types::IsItemType(typeNumber)) {
                problem = u"The entry holds the unknown data type \"" + key + u"\".";
                return false;
            }
            const auto* type = member && member->type == CJSONValue::Object
                                   ? static_cast<const CJSONObject*>(member)
                                   : nullptr;
            // The type's object must hold the member "c" and nothing else; a second member next to
            // it is refused, since its content would otherwise go unnoticed.
            const CJSONValue* created = type && type->members.size() == 1 ? type->Find(u"c") : nullptr;
            if (!created || created->type != CJSONValue::Array) {
                problem = u"The items of \"" + key + u"\" are not a list of created items.";
                return false;
            }
            const bool group = key == u"group";
            for (const CJSONValue* element : static_cast<const CJSONArray*>(created)->elements) {
                if (!element || element->type != CJSONValue::Object) {
                    problem = u"An item of \"" + key + u"\" is not a JSON object.";
                    return false;
                }
                // Comes after the object check, so a call without a summary still examines every
                // element of the list.
                if (!summary)
                    continue;
                const auto& item = *static_cast<const CJSONObject*>(element);
                ++summary->items;
                // An item without a whole positive id is the service's to
                // refuse; only ids that name an item can repeat.
                const CJSONValue* id = item.Find(u"id");
                if (!id || id->type != CJSONValue::Number)
                    continue;
                const double value = static_cast<const CJSONNumber*>(id)->value;
                // The range is tested before the conversion to an integer below, which would be
                // undefined for a value that does not fit. A fraction such as 7.5 differs from its
                // floor and is passed over, and so is NaN, which equals nothing.
                if (value < 1 || value >= kIdLimit || value != std::floor(value))
                    continue;
                // The type sits above the 53 id bits, so employee 101 and group 101 give different
                // keys while two items of the same type with id 101 give equal ones.
                summary->keys.push_back(static_cast<std::uint64_t>(typeNumber) << kIdBits |
                                        static_cast<std::uint64_t>(value));
                if (!group)
                    continue;
                // A parent that is no whole number is the service's to refuse.
                const CJSONValue* parent = item.Find(u"parent_group_id");
                // A group with a missing or null parent is recorded with parent 0, the same as one
                // that states 0.
                double parentId = 0;
                if (parent && parent->type == CJSONValue::Number)
                    parentId = static_cast<const CJSONNumber*>(parent)->value;
                else if (parent && parent->type != CJSONValue::Null)
                    continue;
                if (parentId != std::floor(parentId) || std::fabs(parentId) >= kIdLimit)
                    continue;
                const auto groupId = static_cast<std::int64_t>(value);
                summary->groupParents.emplace_back(groupId, static_cast<std::int64_t>(parentId));
                // A later group with the same id overwrites the name, which does no harm in Read:
                // repeated ids are reported there before the names are used.
                summary->groupNames[groupId] = ReadString(item, u"name");
            }
        }
        return true;
    } catch (const CJSONException& e) {
        problem = JsonProblemText(e);
        return false;
    }
}

CRestoreBackup6::CRestoreBackup6(std::u16string backupPath, std::u16string dataModuleVersion)
    : CRestoreBackupBase(std::move(backupPath), 0), m_dataModuleVersion(std::move(dataModuleVersion))
{
}

// Open leaves the descriptor open for Read and Upload, so it is released here if nothing closed it
// earlier.
CRestoreBackup6::~CRestoreBackup6()
{
    CloseArchive();
}

void CRestoreBackup6::CloseArchive()
{
    if (m_file >= 0)
        ::close(m_file);
    // The value -1 marks the archive as closed, so a second call, or the destructor after GetInfo,
    // does not close a descriptor number that may by then belong to another file.
    m_file = -1;
}

// Opens the file, loads its directory and indexes the entries by name. It separates two outcomes:
// a file not recognised as a backup gives NotABackup, while one that is recognised but broken
// gives DamagedFile. If the description is not listed it returns normally and leaves that verdict
// to ParseDescription.
void CRestoreBackup6::OpenArchive()
{
    CloseArchive();
    m_headers.clear();
    m_names.clear();
    const std::string file = qmt_unicode_lib::WideToUtf8(path, false);
    m_file = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_file < 0)
        throw ftk::CFileTkException(ftk::CFileTkException::OpenFailed);
    struct stat info
    {
    };
    if (::fstat(m_file, &info) != 0)
        throw ftk::CFileTkException(ftk::CFileTkException::SizeFailed);
    // Opening a directory for reading succeeds on POSIX systems, so the kind of file has to be
    // checked separately.
    if (!S_ISREG(info.st_mode))
        throw ftk::CFileTkException(ftk::CFileTkException::OpenFailed, EISDIR);
    m_fileSize = static_cast<std::uint64_t>(info.st_size);

    ztk::CEndOfCentralDirectoryRecord end;
    const bool found = end.Read(m_file, m_fileSize);
    // The writer puts the first data entry at the start of the archive and
    // the directory at its end: a file that begins so but has no directory
    // at its end is a backup cut short or with bytes appended, not some
    // other file.
    if (!found && StartsLikeABackup())
        ThrowDamaged(MissingEndText(m_file, m_fileSize));
    // Archives split over several disks are refused, and so are those with fewer than two records,
    // because a backup needs at least the description and one data entry.
    if (!found || end.numberOfThisDisk != 0 || end.centralDirectoryStartDisk != 0 ||
        end.centralDirectoryRecordsOnThisDisk < 2)
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    // Kept because ReadEntry later uses it as the upper bound for entry data.
    m_centralDirectoryOffset = end.centralDirectoryOffset;
    m_headers = ReadArchiveDirectory(m_file, m_fileSize, end);
    // When a name occurs twice, emplace keeps the index of the first; the layout check below is
    // there to refuse such an archive.
    for (std::size_t i = 0; i < m_headers.size(); ++i)
        m_names.emplace(std::string(m_headers[i].fileName.begin(), m_headers[i].fileName.end()), i);
    // Once the archive lists the description it is a backup of this format,
    // and what a reader going by the directory would pass over (an entry
    // name twice, bytes no entry owns) makes it damaged.
    if (!m_names.count("velmora.json"))
        return;
    std::u16string fault;
    // An archive error during the layout check is turned into a fault text, so both ways of
    // failing end in the same DamagedFile exception.
    try {
        fault = ArchiveLayoutFault(m_file, m_fileSize, end, m_headers);
    } catch (const ztk::CZipException& e) {
        fault = FromAnsi(e.what());
    }
    if (!fault.empty())
        ThrowDamaged(fault);
}

// Looks at the local header at offset 0, which can be read without the central directory. A header
// that cannot be read counts as "not a backup" and raises no error.
bool CRestoreBackup6::StartsLikeABackup() const
{
    try {
        ztk::CLocalFileHeader first;
        first.Read(m_file, 0);
        const std::string name(first.fileName.begin(), first.fileName.end());
        return name == "velmora.json" || DataEntryNumber(name) != 0;
    } catch (const ztk::CZipException&) {
        return false;
    }
}

// Unpacks one entry, taking its position from the central directory and passing maxSize on as the
// limit for its size.
std::string CRestoreBackup6::ReadEntry(const ztk::CCentralDirectoryFileHeader& header,
                                       std::uint32_t maxSize) const
{
    ztk::CLocalFileHeader local;
    // Entry data ends where the central directory begins.
    const std::vector<std::uint8_t> bytes =
        ztk::ReadEntryData(m_file, m_centralDirectoryOffset, header.localHeaderOffset, maxSize, &local);
    return std::string(bytes.begin(), bytes.end());
}

// Expects k from 1 to m_fileCount: ParseDescription has confirmed that these names exist, and the
// lookup throws for a name that does not.
std::string CRestoreBackup6::ReadDataEntry(std::int32_t k) const
{
    return ReadEntry(m_headers[m_names.at(std::to_string(k) + ".json")], kMaxDataEntrySize);
}

// Needs the directory loaded by OpenArchive. It fills the members step by step and throws at the
// first problem, so after an exception they may hold a mix of new and earlier values.
void CRestoreBackup6::ParseDescription()
{
    const auto found = m_names.find("velmora.json");
    if (found == m_names.end())
        throw CRestoreBackupException(CRestoreBackupException::NotABackup, u"");
    const std::string bytes = ReadEntry(m_headers[found->second], kMaxDescriptionSize);
    if (IsBlank(bytes))
        ThrowDamaged(u"The backup description is empty.");
    CJSONParser parser(bytes.data(), bytes.size());
    parser.SetStrict(true);
    const CJSONValue* root = nullptr;
    try {
        root = parser.Parse();
        parser.ExpectEnd();
    } catch (const CJSONException& e) {
        ThrowDamaged(u"The backup description: " + JsonProblemText(e));
    }
    if (!root || root->type != CJSONValue::Object)
        ThrowDamaged(u"The backup description is not a JSON object.");
    const auto& description = *static_cast<const CJSONObject*>(root);
    // Tests presence alone; the types are judged where each member is used. The later use of
    // "schedule" without a null check depends on this loop.
    for (const char16_t* key : {u"description", u"app", u"backup_time", u"file_count", u"schedule"})
        if (!description.Find(key))
            ThrowDamaged(u"The backup description lacks \"" + std::u16string(key) + u"\".");

    const std::u16string app = ReadString(description, u"app");
    if (app == u"vm")
        type = 8;
    else if (app == u"qv")
        type = 7;
    else
        ThrowDamaged(u"The backup was made by an unknown application.");

    const std::u16string time = ReadString(description, u"backup_time");
    // These defaults remain when the time is not 19 characters long or its date cannot be used; an
    // unreadable time does not make the backup damaged.
    m_date = 1;
    m_minutes = 0;
    if (time.size() == 19) {
        // For "2024-03-05 14:30:00" the first ten characters give the date and the five from
        // position 11 give "14:30"; the seconds are dropped.
        DayNumber date = ParseDate(std::u16string_view(time).substr(0, 10), u"Y-m-d");
        qmt_date_time::TTime clock;
        clock.Parse(std::u16string_view(time).substr(11, 5));
        if (date > 1) {
            // The conversion from UTC may move the time past midnight, so day and clock are
            // converted together and stored afterwards.
            qmt_date_time::UtcToLocalDateTime(date, clock);
            m_date = date;
            m_minutes = clock.minutes;
        }
    }
    m_note = ReadString(description, u"backup_note");

    const CJSONValue* scheduleValue = description.Find(u"schedule");
    if (scheduleValue->type != CJSONValue::Object)
        ThrowDamaged(u"The backup description's schedule is not an object.");
    const auto& schedule = *static_cast<const CJSONObject*>(scheduleValue);
    // The default of -1 makes a missing or unreadable id fail the check below, while an id of 0
    // passes it.
    m_scheduleId = ReadInteger(schedule, u"id", -1);
    m_scheduleApiId = ReadString(schedule, u"api_id");
    m_scheduleName = ReadString(schedule, u"name");
    if (m_scheduleId < 0 || m_scheduleApiId.empty())
        ThrowDamaged(u"The backup description names no schedule.");

    m_backupDataModuleVersion = ReadString(description, u"data_module_version");
    m_dataModuleVersionRequired = ReadString(description, u"data_module_version_required");
    m_dataModuleVersionRequiredFull = ReadString(description, u"data_module_version_required_full");
    // A backup that states no required version is accepted with any data module version.
    if (!m_dataModuleVersionRequired.empty() && IsOlderThan(m_dataModuleVersion, m_dataModuleVersionRequired))
        throw CRestoreBackupException(CRestoreBackupException::NewerDataModule,
                                      u"The backup needs data module version " + m_dataModuleVersionRequired +
                                          u".");

    m_fileCount = ReadInteger(description, u"file_count", 0);
    if (m_fileCount < 1)
        ThrowDamaged(u"The backup description counts no data entry.");
    // Checking all names now means a gap is reported before Read or Upload starts on the entries.
    for (std::int32_t k = 1; k <= m_fileCount; ++k)
        if (!m_names.count(std::to_string(k) + ".json"))
            ThrowDamaged(u"The data entry " + qmt_unicode_lib::Utf8ToWide(std::to_string(k)) +
                         u".json is missing.");
}

// The output arguments are written after everything has succeeded, so a caller's values stay
// unchanged when an exception is thrown. The archive is closed on each path out of the parsing
// step.
void CRestoreBackup6::GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note)
{
    OpenArchive();
    const bool recognised = m_names.count("velmora.json") != 0;
    try {
        ParseDescription();
    } catch (const ztk::CZipException& e) {
        CloseArchive();
        // A backup of this format whose description cannot be unpacked is
        // damaged, not some other kind of file.
        if (recognised)
            ThrowDamaged(FromAnsi(e.what()));
        throw;
    } catch (...) {
        CloseArchive();
        throw;
    }
    CloseArchive();
    date = m_date;
    // Brings the minutes into 0 to 1439 even when they are negative, where % alone would keep the
    // sign: -30 becomes 1410 and 1500 becomes 60.
    minutes = ((m_minutes % 1440) + 1440) % 1440;
    note = m_note;
}

// Leaves the archive open on purpose, since Read and Upload fetch entries through the same
// descriptor.
void CRestoreBackup6::Open()
{
    OpenArchive();
    ParseDescription();
    ReportProgress(1);
}

// Goes through all counted entries before Upload sends the first, so a fault in the last entry is
// found while nothing has been restored yet.
void CRestoreBackup6::Read()
{
    // Notes from an earlier run are dropped, otherwise a repeated Read would list the same entries
    // twice.
    ClearLeftOut();
    std::u16string problem;
    // Every item's type and id: the service keeps one item of an id, so a
    // second item would replace the first (a second employee 101 would take
    // the place of the first) and the restore would still succeed.
    DataEntrySummary summary;
    for (std::int32_t k = 1; k <= m_fileCount; ++k) {
        const std::string text = ReadDataEntry(k);
        // The writer leaves an entry empty only when the schedule has no
        // items: then it is the only one. Among others, an empty entry lost
        // its items.
        if (m_fileCount > 1 && IsBlank(text))
            ThrowDamaged(u"Data entry " + Decimal(k) + u".json is empty, as only the one entry of a backup "
                                                       u"without items may be.");
        // The same summary is passed for each entry, so an id repeated in two different entries is
        // found as well.
        if (!CheckDataEntry(text, problem, &summary))
            ThrowDamaged(u"Data entry " + Decimal(k) + u".json: " + problem);
    }
    // Sorting puts equal keys side by side, which is what lets adjacent_find detect a repeat in
    // one pass.
    std::sort(summary.keys.begin(), summary.keys.end());
    if (const auto repeated = std::adjacent_find(summary.keys.begin(), summary.keys.end());
        repeated != summary.keys.end()) {
        // Undoes the packing: the bits above the lowest 53 are the type, and the mask keeps the
        // id.
        const auto type = static_cast<std::int32_t>(*repeated >> kIdBits);
        const auto id = static_cast<std::int64_t>(*repeated & ((std::uint64_t{1} << kIdBits) - 1));
        ThrowDamaged(RepeatedIdText(qmt_data_types::Info(type).key16, id));
    }
    // Runs after the check for repeats, so each group id has one parent and one name here.
    CheckGroupTree(summary);
    NoteEntriesPastTheCount();
}

void CRestoreBackup6::CheckGroupTree(const DataEntrySummary& summary)
{
    // The schedule shows the groups below its one top group: a group out of
    // that tree (its own parent, in a cycle of parents, below a second top)
    // would be restored out of sight with its members and requirements.
    const qmt_core::ParentLinksFault fault = qmt_core::FindParentLinksFault(summary.groupParents);
    // Gives "12 (Night)" for a named group and plain "12" when the name is empty or unknown.
    const auto group = [&](std::int64_t id) {
        const auto name = summary.groupNames.find(id);
        return Decimal(id) + (name == summary.groupNames.end() || name->second.empty() ? u"" : u" (" + name->second + u")");
    };
    switch (fault.kind) {
    case qmt_core::ParentLinksFault::OwnParent:
        ThrowDamaged(u"Group " + group(fault.ids[0]) + u" is its own parent.");
    case qmt_core::ParentLinksFault::Cycle: {
        std::u16string groups;
        // Joins the groups as a sentence would: three ids read "3, 5 and 9", two read "3 and 5".
        for (std::size_t i = 0; i < fault.ids.size(); ++i)
            groups += (i == 0 ? u"" : i + 1 == fault.ids.size() ? u" and " : u", ") + group(fault.ids[i]);
        ThrowDamaged(u"The groups " + groups + u" are each other's parents: they belong to no tree.");
    }
    case qmt_core::ParentLinksFault::SecondTop:
        ThrowDamaged(u"The backup holds two top groups, " + group(fault.ids[0]) + u" and " + group(fault.ids[1]) +
                     u": a schedule has one.");
    case qmt_core::ParentLinksFault::None:
        break;
    }
}

// Reports entries numbered above the count without failing the restore: an entry that is damaged
// or cannot be unpacked is noted with its problem instead of being thrown as an error.
void CRestoreBackup6::NoteEntriesPastTheCount()
{
    // The description's count decides which entries are restored; data
    // entries the archive holds beyond it are not, and the planner is told.
    std::vector<std::pair<std::int64_t, std::size_t>> past;
    for (const auto& [name, index] : m_names)
        if (const std::int64_t number = DataEntryNumber(name); number > m_fileCount)
            past.emplace_back(number, index);
    // Orders by number, not by name, so 9.json is noted before 10.json.
    std::sort(past.begin(), past.end());
    const std::u16string beyond =
        u" lies beyond the " + Decimal(m_fileCount) + u" data entries that the backup description counts";
    for (const auto& [number, index] : past) {
        const std::u16string entry = u"The data entry " + Decimal(number) + u".json";
        std::size_t items = 0;
        std::u16string problem;
        try {
            // A fresh summary for each entry keeps its item count separate and leaves these ids
            // out of the check for repeats, as they are not restored.
            DataEntrySummary summary;
            if (CheckDataEntry(ReadEntry(m_headers[index], kMaxDataEntrySize), problem, &summary)) {
                items = summary.items;
                NoteLeftOut(entry + beyond + u"; its " + Decimal(static_cast<std::int64_t>(items)) +
                                (items == 1 ? u" item was" : u" items were") + u" not restored.",
                            LeftOutWhole);
                continue;
            }
        } catch (const ztk::CZipException& e) {
            problem = FromAnsi(e.what());
        }
        // Reached when the entry failed its check or could not be unpacked; problem then holds the
        // reason from whichever of the two it was.
        NoteLeftOut(entry + beyond + u" and was not restored (" + problem + u").", LeftOutWhole);
    }
}

// Sends entries 1 to m_fileCount in order, each text exactly as stored. The first result other
// than 0 stops the loop with an exception, after earlier entries have already been sent;
// lastResult keeps the code for the caller.
void CRestoreBackup6::Upload(std::int32_t restoreId)
{
    for (std::int32_t k = 1; k <= m_fileCount; ++k) {
        const std::string text = ReadDataEntry(k);
        // Without a service connection the result is 5, so the call fails like a refused upload
        // instead of using a null pointer.
        lastResult = rest ? rest->UploadRestoreData(restoreId, text) : 5;
        if (lastResult != 0)
            throw CRestoreBackupException(CRestoreBackupException::ServerCallFailed, u"");
        // Progress grows with the number of entries sent and ends at 94, leaving the remainder for
        // later steps: with four entries it reports 23, 47, 70 and 94.
        ReportProgress(static_cast<int>(94.05 * k / m_fileCount));
    }
}

} // namespace qmt_backup_io
