/*
 * Turns the records of a line-text or similar older backup into data-module items and sends them
 * to the service in slices. A derived reader's ParseFile does the parsing; it builds items through
 * the helpers here, which number them, hold them to an item limit and put them into m_changes.
 * Groups take a detour: they wait in m_groupList until LinkGroupParents and then
 * AddGroupsInTreeOrder have run, because a parent may be read after its child. Read has to succeed
 * before Upload, which sends only what m_changes already holds. Damage that rules out a restore
 * raises an exception, while smaller losses are recorded as notes.
 */
#include "RestoreBackupLegacyBase.h"

#include "LineTextStream.h"

#include <InsertTemplate.h>
#include <RestoreReaders.h>
#include <ShortForms.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <set>

namespace qmt_backup {

namespace {

// The kinds whose records carry an id of their own in the older formats. The
// service keeps one item of an id, so a second record with the id would
// replace the first and take over everything that refers to it: such a file
// is damaged. Every other kind is numbered by the reader's counters.
constexpr std::u16string_view kKindsWithFileIds[] = {u"employee",       u"group",       u"holiday",
                                                     u"leave_type",     u"shift_cycle", u"shift_type",
                                                     u"surcharge_type", u"workplace"};

} // namespace

CRestoreBackupLegacyBase::CRestoreBackupLegacyBase(std::u16string backupPath, std::int32_t backupType,
                                                   const LegacyReaderContext& context)
    : CRestoreBackupBase(std::move(backupPath), backupType), m_context(context), m_data(context.data),
      m_changes(true)
{
    // Ids start at 1: TakeId hands out the current value and then raises it.
    m_counters.fill(1);
}

CRestoreBackupLegacyBase::~CRestoreBackupLegacyBase()
{
    // Groups that never reached the change document belong to the reader.
    std::set<qmt_data::IItem*> added;
    // Groups are compared by address with those AddGroupsInTreeOrder handed over. The rest, from a
    // parse that stopped early or from LeaveOutGroups, have no other owner and are released here.
    if (const auto found = m_changes.created.find(u"group"); found != m_changes.created.end())
        added.insert(found->second.begin(), found->second.end());
    for (qmt_data::IGroup* group : m_groupList)
        if (!added.count(group))
            group->ReleaseIfDetached();
}

void CRestoreBackupLegacyBase::GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note)
{
    // The three results are copied only after the parse returns, so an exception leaves the
    // caller's variables as they were.
    ParseFile(true);
    date = m_backupDate;
    // Brings any minute count into 0 to 1439: 1500 becomes 60, and -30 becomes 1410, as % keeps
    // the sign. Taking the first remainder before adding 1440 also keeps the sum from overflowing.
    minutes = ((m_backupTime % 1440) + 1440) % 1440;
    note = m_backupNote;
}

void CRestoreBackupLegacyBase::Read()
{
    ParseFile(false);
    // Checked here rather than while uploading: nothing is to be sent to the
    // service for a file that cannot be restored whole.
    if (qmt_rest::CScheduleDataChanges::CountItems(m_changes.created) == 0)
        throw CRestoreBackupException(CRestoreBackupException::DamagedFile, u"The backup holds no items.");
    // Upload divides by this number, so zero must not get through, and a negative value would turn
    // into a huge unsigned one.
    if (m_context.maxItemsPerRequest < 1)
        throw CRestoreBackupException(CRestoreBackupException::RuntimeError,
                                      u"The number of items per request must be at least 1.");
}

void CRestoreBackupLegacyBase::Upload(std::int32_t restoreId)
{
    const std::size_t total = qmt_rest::CScheduleDataChanges::CountItems(m_changes.created);
    // Without this test, total - 1 below would wrap around to a huge number of requests.
    if (total == 0)
        throw CRestoreBackupException(CRestoreBackupException::DamagedFile, u"The backup holds no items.");
    if (m_context.maxItemsPerRequest < 1)
        throw CRestoreBackupException(CRestoreBackupException::RuntimeError,
                                      u"The number of items per request must be at least 1.");
    const auto perRequest = static_cast<std::size_t>(m_context.maxItemsPerRequest);
    // Rounds up: 250 items at 100 per request give 249 / 100 + 1 = 3 requests, and 200 items give
    // 199 / 100 + 1 = 2.
    const std::size_t requests = (total - 1) / perRequest + 1;
    for (std::size_t i = 0; i < requests; ++i) {
        std::u16string chunk;
        // The slices follow each other without gaps: at 100 per request they start at items 0, 100
        // and 200.
        m_changes.ToJSONChunk(chunk, i * perRequest, perRequest);
        const std::string text = qmt_unicode_lib::WideToUtf8(chunk, false);
        // A missing connection counts as a failed call. The result stays in lastResult, since the
        // exception below carries no text of its own.
        lastResult = rest ? rest->UploadRestoreData(restoreId, text) : -1;
        // The first failure ends the upload; slices sent before it are not taken back here.
        if (lastResult != 0)
            throw CRestoreBackupException(CRestoreBackupException::ServerCallFailed, u"");
        // Goes on from the 15 at which the read phase ends and reaches 95 with the last slice.
        // Three requests report 41, 68 and 95.
        ReportProgress(static_cast<int>((i + 1) * 80 / requests + 15));
    }
}

// Decodes without the checks of TextOfLine, so nothing is noted about bytes that cannot be read.
// The calls in this class use it for message texts.
std::u16string CRestoreBackupLegacyBase::DecodeLegacyText(std::string_view text) const
{
    return MultiByteToWide(text, m_context.codePage);
}

std::u16string CRestoreBackupLegacyBase::TextOfLine(std::string_view bytes, const CLineTextStream& in)
{
    return TextOfLine(bytes, in, m_context.codePage);
}

std::u16string CRestoreBackupLegacyBase::TextOfLine(std::string_view bytes, const CLineTextStream& in,
                                                    std::uint32_t codePage)
{
    // The decoder stops at a zero byte: the pieces between them are decoded
    // one by one, so that the rest of the text is not lost with it.
    std::u16string text;
    std::size_t zeros = 0;
    for (std::size_t at = 0;;) {
        // When no zero byte is left, find gives npos and min turns it into the end of the text,
        // which ends the loop. "Ad", a zero byte and "am" give the pieces at 0 to 2 and 3 to 5,
        // joined as "Adam" with zeros at 1. A zero byte at the very end leaves one empty last
        // piece.
        const std::size_t zero = std::min(bytes.find('\0', at), bytes.size());
        text += MultiByteToWide(bytes.substr(at, zero - at), codePage);
        if (zero == bytes.size())
            break;
        ++zeros;
        at = zero + 1;
    }
    // Every U+FFFD that the bytes do not spell themselves (UTF-8 does, as
    // EF BF BD) stands for bytes the code page cannot read.
    std::size_t spelled = 0;
    // In other code pages these three bytes are not the UTF-8 spelling of U+FFFD, so spelled stays
    // 0 there.
    if (codePage == kCodePageUtf8)
        for (std::size_t at = bytes.find("\xEF\xBF\xBD"); at != std::string_view::npos;
             at = bytes.find("\xEF\xBF\xBD", at + 3))
            ++spelled;
    const auto replaced = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\xFFFD'));
    // A UTF-8 line that spells one U+FFFD has replaced 1 and spelled 1 and passes without a note.
    // With one unreadable byte added, replaced exceeds spelled and the line is noted.
    if (zeros == 0 && replaced <= spelled)
        return text;
    // The number comes from the stream's last read, so the text has to be decoded before the next
    // line is read; otherwise the note names the wrong line.
    const std::u16string line = u"Line " + qmt_unicode_lib::Utf8ToWide(std::to_string(in.LastReadLine())) + u": ";
    if (zeros != 0)
        NoteLeftOut(line + (zeros == 1 ? u"the zero byte in \"" : u"the zero bytes in \"") + text +
                    (zeros == 1 ? u"\" was left out." : u"\" were left out."),
                    LeftOutValue);
    if (replaced > spelled)
        NoteLeftOut(line + u"\"" + text +
                    u"\" holds bytes that are no text in the backup's code page; each was restored as \"\xFFFD\".",
                    LeftOutValue);
    return text;
}

std::u16string CRestoreBackupLegacyBase::ReadText(CLineTextStream& in)
{
    const std::string bytes = in.ReadLine();
    return TextOfLine(bytes, in);
}

void CRestoreBackupLegacyBase::ExpectLastLine(CLineTextStream& in)
{
    std::string line;
    // A file that ends before the mark is refused just like one with a different line there, which
    // catches a backup that was cut short.
    if (!in.TryReadLine(line) || line != "Backup-Last-Line")
        ThrowBackupFileError(u"Invalid last line.");
    // Another backup (or anything else) appended to this one would go unseen.
    const std::string_view rest = in.Rest();
    if (rest.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return;
    // The count covers everything after the last line, blanks included: a line break of two bytes
    // and "abc" are reported as 5 bytes.
    NoteLeftOut(u"The backup holds " + qmt_unicode_lib::Utf8ToWide(std::to_string(rest.size())) +
                (rest.size() == 1 ? u" more byte" : u" more bytes") + u" after its last line (line " +
                qmt_unicode_lib::Utf8ToWide(std::to_string(in.LastReadLine())) + u"); they were not restored.",
                LeftOutWhole);
}

void CRestoreBackupLegacyBase::ThrowRuntimeError(std::string_view text) const
{
    throw CRestoreBackupException(CRestoreBackupException::RuntimeError, DecodeLegacyText(text));
}

void CRestoreBackupLegacyBase::ThrowBackupFileError(std::u16string_view text, std::uint32_t value)
{
    std::u16string detail(text);
    // A value of 0 means that there is no error number to show. Others are written with eight
    // digits, so 5 ends the text with "00000005".
    if (value != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", value);
        detail += u" - Error is ";
        // The eight digits are plain ASCII, so copying each char into a char16_t needs no
        // decoding.
        detail.append(hex, hex + 8);
    }
    throw CRestoreBackupException(CRestoreBackupException::DamagedFile, std::move(detail));
}

void CRestoreBackupLegacyBase::ReportReadProgress(std::uint64_t position)
{
    // Without a known file size there is nothing to divide by, and no progress is reported.
    if (m_fileSize == 0)
        return;
    // Rounds up, so that a small start already shows: in a file of 1000 bytes, position 1 gives 1,
    // position 500 gives 8 and position 1000 gives 15. A position past the end is held to 15
    // below.
    const std::uint64_t percent = (15 * position + m_fileSize - 1) / m_fileSize;
    ReportProgress(static_cast<int>(std::min<std::uint64_t>(percent, 15)));
}

void CRestoreBackupLegacyBase::AddItem(qmt_data::IItem* item)
{
    // The item is taken over even when it is refused: it is released before the exception, so the
    // caller must not touch or release it afterwards.
    if (m_itemCount >= ItemLimit()) {
        item->ReleaseIfDetached();
        ThrowTooManyItems();
    }
    if (!ClaimFileId(item)) {
        const std::u16string_view kind = item->GetTypeKey();
        const std::int32_t id = item->GetID();
        item->ReleaseIfDetached();
        ThrowRepeatedId(kind, id);
    }
    qmt_rest::CScheduleDataChanges::AddItem(m_changes.created, item);
    ++m_itemCount;
}

bool CRestoreBackupLegacyBase::ClaimFileId(qmt_data::IItem* item)
{
    const std::u16string_view kind = item->GetTypeKey();
    // Kinds outside the list pass unchecked and leave no entry, since their numbers come from
    // TakeId.
    if (std::find(std::begin(kKindsWithFileIds), std::end(kKindsWithFileIds), kind) ==
        std::end(kKindsWithFileIds))
        return true;
    // A group is claimed when it is read and again when the tree adds it.
    const auto [at, added] = m_fileIds.try_emplace({kind, item->GetID()}, item);
    // try_emplace leaves an existing entry alone, so a second claim succeeds only for the very
    // same item. A second employee 12 is refused, while group 12 beside employee 12 is not,
    // because the kind is part of the key.
    return added || at->second == item;
}

void CRestoreBackupLegacyBase::ThrowRepeatedId(std::u16string_view kind, std::int32_t id)
{
    ThrowBackupFileError(qmt_backup_io::RepeatedIdText(kind, id));
}

// Only reports and notes; leaving the record out is up to the caller when the result is false.
bool CRestoreBackupLegacyBase::HasReferences(std::size_t line, std::u16string_view record,
                                             std::initializer_list<FileReference> references)
{
    for (const FileReference& reference : references)
        if (!reference.item) {
            NoteRecordLeftOut(line, record,
                              u"refers to " + qmt_backup_io::ItemKindName(reference.kind) + u" " +
                                  qmt_unicode_lib::Utf8ToWide(std::to_string(reference.id)) +
                                  u", which the backup does not hold, and was left out");
            // Stops at the first missing item, so a record with two bad references gets a single
            // note.
            return false;
        }
    return true;
}

void CRestoreBackupLegacyBase::WatchTrailingText(CLineTextStream& in)
{
    // The handler keeps a pointer to this reader, so the stream must not call it once the reader
    // is gone.
    in.onTrailingText = [this](std::size_t line, std::string_view text, std::string_view value) {
        NoteLeftOut(u"Line " + qmt_unicode_lib::Utf8ToWide(std::to_string(line)) + u": \"" + DecodeLegacyText(text) +
                    u"\" was read as " + DecodeLegacyText(value) + u"; the rest of the line was left out.",
                    LeftOutValue);
    };
}

void CRestoreBackupLegacyBase::NoteRecordLeftOut(std::size_t line, std::u16string_view record,
                                                 std::u16string_view why)
{
    NoteLeftOut(u"Line " + qmt_unicode_lib::Utf8ToWide(std::to_string(line)) + u": the " +
                    qmt_backup_io::ItemKindName(record) + u" " + std::u16string(why) + u".",
                LeftOutRecord);
}

void CRestoreBackupLegacyBase::TakeId(qmt_data::IItem* item, RestoreBackupLegacyIdCounters counter)
{
    // A number is used up even if its item is dropped later, as LeaveOutGroups does with
    // memberships, so the ids of a kind may have gaps.
    item->SetID(m_counters[counter]++);
}

void CRestoreBackupLegacyBase::NoteGroupDependant(qmt_data::IGroup* group, qmt_data::IItem* item)
{
    // One group may have many entries. The item should already be in m_changes, because
    // LeaveOutGroups looks for it there.
    m_groupDependants.emplace(group, item);
}

void CRestoreBackupLegacyBase::AddMembership(qmt_data::IEmployee* employee, qmt_data::IGroup* group)
{
    // employee is dereferenced here and in the other Add helpers for employee records, so an id
    // that Find did not resolve has to be caught before the call. Until AddItem takes the
    // membership, the guard frees it if a step throws.
    CDetachedItem membership(Require(employee->GetMemberships())->CreateItem());
    TakeId(membership.get(), kCounterMembership);
    membership->SetGroup(group);
    // AddItem returns the pointer that m_changes now owns. It is noted only after it was accepted,
    // so a refused and released membership never gets into the list of dependants.
    NoteGroupDependant(group, AddItem(membership));
}

void CRestoreBackupLegacyBase::AddLeaveEntitlement(qmt_data::IEmployee* employee,
                                                   qmt_data::ILeaveType* leaveType, std::int32_t year,
                                                   double entitlement, double remainingFromPreviousYear)
{
    // Year and amounts are stored as given; a caller that needs them in a certain range checks
    // them first.
    CDetachedItem item(Require(employee->GetLeaveEntitlements())->CreateItem());
    TakeId(item.get(), kCounterLeaveEntitlement);
    item->SetLeaveType(leaveType);
    item->SetYear(year);
    item->SetEntitlement(entitlement);
    item->SetRemainingFromPreviousYear(remainingFromPreviousYear);
    AddItem(item);
}

void CRestoreBackupLegacyBase::AddShiftTypeRestriction(qmt_data::IEmployee* employee,
                                                       qmt_data::IShiftType* shiftType, std::int32_t weekday,
                                                       std::int32_t restriction)
{
    CDetachedItem item(Require(employee->GetShiftTypeRestrictions())->CreateItem());
    TakeId(item.get(), kCounterShiftTypeRestriction);
    item->SetShiftType(shiftType);
    item->SetWeekday(weekday);
    item->SetRestriction(restriction);
    AddItem(item);
}

void CRestoreBackupLegacyBase::AddFixedShift(qmt_data::IEmployee* employee, qmt_data::IShiftType* shiftType,
                                             std::uint32_t day, std::int32_t planType)
{
    // The day is not compared with the minimum date here. Callers leave out earlier days
    // themselves, with ClipToMinimumDate or IsBeforeMinimumDate.
    CDetachedItem shift(Require(employee->GetFixedShifts())->CreateItem());
    TakeId(shift.get(), kCounterFixedShift);
    shift->SetShiftType(shiftType);
    shift->SetDate(day);
    shift->SetPlanType(planType);
    AddItem(shift);
}

void CRestoreBackupLegacyBase::AddAbsence(qmt_data::IEmployee* employee, qmt_data::ILeaveType* leaveType,
                                          std::uint32_t day, std::int32_t timeOfDay, std::int32_t startAt,
                                          std::int32_t endAt)
{
    // Makes an absence for a single day, so a range of days takes one call, one id and one place
    // under the item limit per day.
    CDetachedItem absence(Require(employee->GetAbsences())->CreateItem());
    TakeId(absence.get(), kCounterAbsence);
    absence->SetDate(day);
    absence->SetLeaveType(leaveType);
    absence->SetTimeOfDay(timeOfDay);
    absence->SetStartAt(startAt);
    absence->SetEndAt(endAt);
    AddItem(absence);
}

void CRestoreBackupLegacyBase::CheckRoomFor(std::uint64_t count) const
{
    const std::uint64_t limit = ItemLimit();
    // Subtracting instead of adding keeps a huge count from overflowing, and the first test keeps
    // the subtraction from wrapping. With a limit of 100 and 98 items, 2 more pass and 3 raise the
    // error.
    if (m_itemCount > limit || count > limit - m_itemCount)
        ThrowTooManyItems();
}

std::uint64_t CRestoreBackupLegacyBase::ItemLimit() const
{
    // A size of 0 means that it is not known; then only the fixed limit holds.
    if (m_fileSize == 0)
        return kMaxLegacyItems;
    // A file of 1000 bytes may make 36525 + 16 * 1000 = 52525 items; from 185218 bytes on the
    // fixed limit is the smaller one. The size is capped before the multiplication so that the
    // product cannot overflow.
    const std::uint64_t bySize = kMaxLegacyDayRange + std::min<std::uint64_t>(m_fileSize, kMaxLegacyItems) *
                                                          kMaxLegacyItemsPerFileByte;
    return std::min<std::uint64_t>(kMaxLegacyItems, bySize);
}

void CRestoreBackupLegacyBase::ThrowTooManyItems() const
{
    // A limit below the fixed one can only come from the file size, which decides the message.
    if (ItemLimit() < kMaxLegacyItems)
        ThrowBackupFileError(u"The backup file expands to more items than its size allows.");
    ThrowBackupFileError(u"Too many items in backup file.");
}

CRestoreBackupLegacyBase::DayRange CRestoreBackupLegacyBase::ClipToMinimumDate(std::uint32_t first,
                                                                               std::uint32_t last)
{
    DayRange range;
    // Besides giving the empty result, this keeps the unsigned subtraction below from wrapping.
    if (last < first)
        return range;
    // Both ends count as days, so a difference of 36524 is the longest range allowed. The test
    // comes before the clipping: a range that is too long is refused even if few of its days would
    // remain.
    if (last - first >= kMaxLegacyDayRange)
        ThrowBackupFileError(u"Date range too long in backup file.");
    if (IsBeforeMinimumDate(first))
        first = static_cast<std::uint32_t>(minimumDate);
    // The whole range lies before the minimum date. With a minimum of 103, the range 100 to 102
    // ends up empty, while 100 to 105 becomes 103 to 105.
    if (last < first)
        return range;
    // Checks the room for the whole range at once, before the caller makes an item for each day.
    CheckRoomFor(last - first + 1);
    range.first = first;
    range.last = last;
    range.empty = false;
    return range;
}

void CRestoreBackupLegacyBase::AddGroup(qmt_data::IGroup* group, std::int32_t fileId,
                                        std::int32_t parentFileId)
{
    // Listed before the id is checked, so that the destructor releases the group if the check
    // throws. The group must already have its id, because the claim uses GetID and not fileId.
    m_groupList.push_back(group);
    if (!ClaimFileId(group))
        ThrowRepeatedId(group->GetTypeKey(), group->GetID());
    m_groups[fileId] = group;
    m_groupParents[group] = parentFileId;
}

void CRestoreBackupLegacyBase::LinkGroupParents()
{
    // Runs once the groups have been read, as a parent may stand later in the file than its child.
    for (const auto& [fileId, group] : m_groups) {
        const auto parent = m_groupParents.find(group);
        if (parent == m_groupParents.end())
            ThrowBackupFileError(u"Invalid group structure in backup file.");
        // A parent id that the file does not hold makes Find return null, so the group becomes one
        // without a parent and may be chosen as the root.
        group->SetParentGroup(Find(m_groups, parent->second));
    }
}

void CRestoreBackupLegacyBase::AddGroupsInTreeOrder()
{
    if (m_groupList.empty())
        return;
    // AddGroup refuses a second group of one id: the list holds each group
    // of the map once.
    qmt_data::IGroup* root = nullptr;
    // The last parentless group wins: if groups 1 and 5, read in this order, have no parent, 5 is
    // the root and 1 is left out with everything below it.
    for (qmt_data::IGroup* group : m_groupList)
        if (!group->GetParentGroup())
            root = group;
    // Every group's parent chain must end at a group without a parent; one
    // that returns to itself can never be placed.
    for (qmt_data::IGroup* group : m_groupList) {
        // Among n groups, a chain that ends has fewer than n parents. With three groups, two of
        // which name each other as parent, the fourth step exceeds 3 and raises the error instead
        // of looping forever.
        std::size_t steps = 0;
        for (qmt_data::IGroup* up = group->GetParentGroup(); up; up = up->GetParentGroup())
            if (++steps > m_groupList.size())
                ThrowBackupFileError(u"Invalid group structure in backup file.");
    }
    if (!root)
        ThrowBackupFileError(u"Invalid group structure in backup file.");

    std::set<qmt_data::IGroup*> placed;
    std::deque<qmt_data::IGroup*> queue{root};
    placed.insert(root);
    // Goes through the tree level by level. With 2 and 3 below 1, and 4 below 2, the order is 1,
    // 2, 3, 4. A group's children are queued only after the group itself was added.
    while (!queue.empty()) {
        qmt_data::IGroup* group = queue.front();
        queue.pop_front();
        AddItem(group);
        for (qmt_data::IGroup* child : m_groupList)
            if (child->GetParentGroup() == group && placed.insert(child).second)
                queue.push_back(child);
    }
    std::vector<qmt_data::IGroup*> leftOut;
    for (qmt_data::IGroup* group : m_groupList)
        if (!placed.count(group))
            leftOut.push_back(group);
    // Items that refer to a group must have been added and noted before this point; one that comes
    // later would stay although its group is left out.
    LeaveOutGroups(leftOut);
}

void CRestoreBackupLegacyBase::LeaveOutGroups(const std::vector<qmt_data::IGroup*>& groups)
{
    // The groups themselves are not released here: they stay in m_groupList, and the destructor
    // frees them.
    for (qmt_data::IGroup* group : groups) {
        std::u16string name = group->GetName();
        NoteLeftOut(u"Group " + qmt_unicode_lib::Utf8ToWide(std::to_string(group->GetID())) +
                              u" (" + name + u") is not below the top group and is not restored.",
                    LeftOutWhole);
        const auto [first, last] = m_groupDependants.equal_range(group);
        for (auto it = first; it != last; ++it) {
            qmt_data::IItem* item = it->second;
            auto list = m_changes.created.find(item->GetTypeKey());
            if (list == m_changes.created.end())
                continue;
            auto& items = list->second;
            const auto at = std::find(items.begin(), items.end(), item);
            if (at == items.end())
                continue;
            // The note reads the item's kind and id, so it has to be made before the item is
            // released.
            NoteLeftOut(u"Left out with it: " + qmt_backup_io::ItemKindName(item->GetTypeKey()) + u" " +
                                  qmt_unicode_lib::Utf8ToWide(std::to_string(item->GetID())) + u".",
                        LeftOutRecord);
            // Taken out of the list first: the change document must not keep a pointer to an item
            // that is released next.
            items.erase(at);
            item->ReleaseIfDetached();
        }
        m_groupDependants.erase(group);
    }
}

std::u16string CRestoreBackupLegacyBase::MakeWorkingTimeModelName(qmt_data::IWorkingTimeModel* model) const
{
    std::u16string days;
    for (int i = 0; i < 7; ++i) {
        // Lists the days in the order of the user's week: with firstDayOfWeek at 1 the indices run
        // 1 to 6 and then 0.
        const int day = (m_context.firstDayOfWeek + i) % 7;
        if (!model->IsWorkday(day))
            continue;
        if (!days.empty())
            days += u", ";
        days += m_context.dayNames[static_cast<std::size_t>(day)];
    }
    // Index 7 is outside the rotation and comes last, wherever the week starts.
    if (model->IsWorkday(7)) {
        if (!days.empty())
            days += u", ";
        days += m_context.dayNames[7];
    }
    const qmt_toolkit::CNumberFormatter hours(m_context.decimalSeparator, m_context.hoursPrecision, false);
    const std::u16string daily = hours.Format(model->GetDailyHours());
    std::u16string name;
    using qmt_toolkit::ExpandInsertTemplate;
    // The basic type picks the template and the hours put into it; for types 2 and 4 the holiday
    // setting also picks between two templates. A type without a case leaves the name empty.
    switch (model->GetBasicType()) {
    case 1:
        name = ExpandInsertTemplate(m_context.modelNames[0], {daily, days});
        break;
    case 2:
        name = ExpandInsertTemplate(m_context.modelNames[model->GetSubtractHolidays() ? 1 : 2],
                                    {hours.Format(model->GetWeeklyHours()), daily, days});
        break;
    case 4:
        name = ExpandInsertTemplate(m_context.modelNames[model->GetSubtractHolidays() ? 4 : 5],
                                    {hours.Format(model->GetMonthlyHours()), daily, days});
        break;
    case 5:
        name = ExpandInsertTemplate(m_context.modelNames[6],
                                    {hours.Format(model->GetTotalHours()), daily, days});
        break;
    default:
        break;
    }
    return qmt_toolkit::CutToLength(name, 250);
}

CRestoreBackupLegacyBase::ModelContent CRestoreBackupLegacyBase::ContentOf(qmt_data::IWorkingTimeModel* model)
{
    ModelContent content{model->GetBasicType(),       model->GetDailyHours(), model->GetWeeklyHours(),
                         model->GetMonthlyHours(),    model->GetTotalHours(), {},
                         model->GetSubtractHolidays()};
    // Eight flags, including index 7, which the name also shows. Id and name are left out of the
    // content, so they never keep two models apart; the hours are compared exactly.
    for (int day = 0; day < 8; ++day)
        content.workdays[static_cast<std::size_t>(day)] = model->IsWorkday(day);
    return content;
}

// Takes over the given model, which may be released at once. Afterwards the caller may use only
// the returned pointer.
qmt_data::IWorkingTimeModel*
CRestoreBackupLegacyBase::GetOrCreateWorkingTimeModel(qmt_data::IWorkingTimeModel* model)
{
    // Shared by content: two models whose names agree after rounding the
    // hours (or whose basic type has no name) may still differ.
    const ModelContent content = ContentOf(model);
    if (const auto found = m_models.find(content); found != m_models.end()) {
        model->ReleaseIfDetached();
        return found->second;
    }
    // A number is taken only for a model that is really added, so employees who share one do not
    // use up ids.
    TakeId(model, kCounterWorkingTimeModel);
    model->SetName(MakeWorkingTimeModelName(model).c_str());
    m_models.emplace(content, model);
    AddItem(model);
    return model;
}

void CRestoreBackupLegacyBase::AssignWorkingTime(qmt_data::IEmployee* employee,
                                                 qmt_data::IWorkingTimeModel* model)
{
    // The given model may be gone after this call, so the working time has to refer to the
    // returned one. Two employees with equal models get two working times that point to one model.
    qmt_data::IWorkingTimeModel* used = GetOrCreateWorkingTimeModel(model);
    CDetachedItem workingTime(Require(employee->GetIndividualWorkingTimes())->CreateItem());
    TakeId(workingTime.get(), kCounterIndividualWorkingTime);
    workingTime->SetWorkingTimeModel(used);
    AddItem(workingTime);
}

} // namespace qmt_backup
