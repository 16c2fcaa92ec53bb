#pragma once
// CRestoreBackupLegacyBase: what the readers of the older formats share. They
// make a detached data-module item of every record, keep them in one owning
// change document and upload it in slices once the whole file has been read
// and checked.
//
// The base owns the maps from the file's ids to the items made for them, the
// id counters of the kinds the old formats store without ids, the group tree,
// the working-time models (shared between employees by their content), the
// read progress and the error helpers.

#include "LegacyReaders.h"

#include <ScheduleDataChanges.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_backup {

class CLineTextStream;

// Indices of the id counters, one per kind of item the old formats store
// without an id of its own.
enum RestoreBackupLegacyIdCounters : std::size_t
{
    kCounterSpecialPeriod = 0,
    kCounterLeaveBan,
    kCounterSpecialWeekdayRequirement,
    kCounterShiftRequirement,
    kCounterSpecialShiftRequirement,
    kCounterFixedShift,
    kCounterCustomShift,
    kCounterModifiedShift,
    kCounterNote,
    kCounterBooking,
    kCounterEmploymentPeriod,
    kCounterOvertime,
    kCounterAbsence,
    kCounterLeaveEntitlement,
    kCounterShiftTypeRestriction,
    kCounterMembership,
    kCounterShiftCycleAssignment,
    kCounterShiftCycleElement,
    kCounterShiftCycleException,
    kCounterWorkingTimeModel,
    kCounterIndividualWorkingTime,
    kCounterCount
};

// The most items one backup may turn into. Ranges of days expand into one
// item per day; a file that claims more is taken for damaged rather than a
// reason to fill the memory.
inline constexpr std::size_t kMaxLegacyItems = 3'000'000;
// The longest range of days one record may cover (about 100 years).
inline constexpr std::uint32_t kMaxLegacyDayRange = 36'525;
// Items per byte of a line-text file. A record of some twenty bytes that
// covers a range of days turns into one item per day, so a few records of
// long ranges could fill the item limit from a file of a few kilobytes; a
// real backup averages far below one item per byte. The items of a whole
// file are held to this many per byte plus one longest range of days.
inline constexpr std::uint64_t kMaxLegacyItemsPerFileByte = 16;

// A detached item that is released unless it was handed on: record readers
// hold their item in one, so that an error in the middle of a record frees it.
template <class Item> class CDetachedItem
{
public:
    // A null item (a collection the data module does not have) raises
    // RuntimeError.
    explicit CDetachedItem(Item* item) : m_item(item)
    {
        if (!item)
            throw CRestoreBackupException(CRestoreBackupException::RuntimeError,
                                          u"The data module cannot make an item of this kind.");
    }
    ~CDetachedItem()
    {
        if (m_item)
            m_item->ReleaseIfDetached();
    }
    CDetachedItem(const CDetachedItem&) = delete;
    CDetachedItem& operator=(const CDetachedItem&) = delete;
    Item* operator->() const { return m_item; }
    Item* get() const { return m_item; }
    // Hands the item on; the guard no longer releases it.
    Item* release()
    {
        Item* item = m_item;
        m_item = nullptr;
        return item;
    }

private:
    Item* m_item;
};

// The collection of `owner`, or RuntimeError when the data module has none.
template <class Collection> Collection* Require(Collection* collection)
{
    if (!collection)
        throw CRestoreBackupException(CRestoreBackupException::RuntimeError,
                                      u"The data module has no collection of this kind.");
    return collection;
}

// The end given to a shift-cycle assignment that the old file leaves open:
// the data module's assignments always end, and 9999-12-31 is the last day a
// date can name, so the assignment runs on as it did.
inline constexpr std::uint32_t kOpenAssignmentEnd = 5'373'484;

class CRestoreBackupLegacyBase : public CRestoreBackupBase
{
public:
    CRestoreBackupLegacyBase(std::u16string backupPath, std::int32_t backupType,
                             const LegacyReaderContext& context);
    ~CRestoreBackupLegacyBase() override;

    // Parses the header: the date (1 when none), the time of day and the note.
    void GetInfo(std::uint32_t& date, std::int32_t& minutes, std::u16string& note) override;
    void Open() override {}
    // Parses the whole file and checks what will be uploaded: at least one
    // item, a slice size of at least 1.
    void Read() override;
    void Upload(std::int32_t restoreId) override;
    std::int32_t GetScheduleId() override { return -1; }

    // The change document the reader filled (for tests and the driver's log).
    const qmt_rest::CScheduleDataChanges& Changes() const { return m_changes; }
    // Texts about what was left out or restored changed (items that refer to
    // groups outside the group tree, and what LeftOut() says of each
    // format); empty when the whole file is restored as it stands.
    const std::vector<std::u16string>& Omissions() const { return LeftOut(); }

protected:
    // Reads the header only (`infoOnly`) or the whole file into items.
    virtual void ParseFile(bool infoOnly) = 0;

    std::u16string DecodeLegacyText(std::string_view text) const;
    // A text line of the file as an item keeps it, decoded in `codePage`
    // (the file's code page when none is given). An item's text holds no
    // zero character and nothing the code page cannot read: a zero byte is
    // left out and such a byte restored as U+FFFD, and either is named in
    // LeftOut() with the line of `in` that was read last ("Line 107: the
    // zero byte in "Adams" was left out."), never cut or changed in silence.
    std::u16string TextOfLine(std::string_view bytes, const CLineTextStream& in);
    std::u16string TextOfLine(std::string_view bytes, const CLineTextStream& in, std::uint32_t codePage);
    // Reads the next line as such a text.
    std::u16string ReadText(CLineTextStream& in);
    // Expects "Backup-Last-Line" ("Invalid last line." otherwise). Nothing
    // after it is restored: more than blanks there is named in LeftOut().
    void ExpectLastLine(CLineTextStream& in);
    [[noreturn]] void ThrowRuntimeError(std::string_view text) const;
    [[noreturn]] static void ThrowBackupFileError(std::u16string_view text, std::uint32_t value = 0);

    // Progress of the read phase (0 to 15) from a position in the file.
    void ReportReadProgress(std::uint64_t position);

    // Hands the guarded item to the change document.
    template <class Item> Item* AddItem(CDetachedItem<Item>& item)
    {
        Item* raw = item.release();
        AddItem(raw);
        return raw;
    }
    // Adds a created item to the change document, which owns it from then on
    // (past the item limit, or for an id that an earlier record of its kind
    // gave its item, the item is released and DamagedFile raised).
    void AddItem(qmt_data::IItem* item);
    // Takes the next id of a kind and sets it on the item.
    void TakeId(qmt_data::IItem* item, RestoreBackupLegacyIdCounters counter);
    // Remembers an item that belongs to or refers to a group, so that it can
    // be left out when the group is not placed in the tree.
    void NoteGroupDependant(qmt_data::IGroup* group, qmt_data::IItem* item);
    // The employee records the line-text formats share, each with the next id
    // of its kind, handed to the change document.
    void AddMembership(qmt_data::IEmployee* employee, qmt_data::IGroup* group);
    void AddLeaveEntitlement(qmt_data::IEmployee* employee, qmt_data::ILeaveType* leaveType,
                             std::int32_t year, double entitlement, double remainingFromPreviousYear);
    void AddShiftTypeRestriction(qmt_data::IEmployee* employee, qmt_data::IShiftType* shiftType,
                                 std::int32_t weekday, std::int32_t restriction);
    void AddFixedShift(qmt_data::IEmployee* employee, qmt_data::IShiftType* shiftType, std::uint32_t day,
                       std::int32_t planType);
    void AddAbsence(qmt_data::IEmployee* employee, qmt_data::ILeaveType* leaveType, std::uint32_t day,
                    std::int32_t timeOfDay, std::int32_t startAt, std::int32_t endAt);
    // Raises DamagedFile when `count` more items would pass the limit.
    void CheckRoomFor(std::uint64_t count) const;
    // The most items this file may turn into: kMaxLegacyItems, and for a
    // file whose size is known also one longest range of days plus
    // kMaxLegacyItemsPerFileByte per byte.
    std::uint64_t ItemLimit() const;
    [[noreturn]] void ThrowTooManyItems() const;
    // The days of a range that are not before the minimum date, checked
    // against the range limit; empty when the last day lies before the first.
    struct DayRange
    {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        bool empty = true;
    };
    DayRange ClipToMinimumDate(std::uint32_t first, std::uint32_t last);
    bool IsBeforeMinimumDate(std::uint32_t day) const
    {
        return minimumDate > 1 && day < static_cast<std::uint32_t>(minimumDate);
    }

    // Registers a group read from the file with its parent's file id; the
    // reader owns it from here. A group id read before raises DamagedFile.
    void AddGroup(qmt_data::IGroup* group, std::int32_t fileId, std::int32_t parentFileId);
    // Sets every group's parent from its recorded parent id.
    void LinkGroupParents();
    // Adds the groups to the change document, each parent before its
    // children, starting from the root (the last group without a parent).
    // No root, or a cycle of parents, raises DamagedFile; groups below
    // another parentless group are left out with the items that refer to
    // them, and Omissions() says so.
    void AddGroupsInTreeOrder();

    // Gives the employee the working time of the detached `model` (through
    // GetOrCreateWorkingTimeModel) from its first day on.
    void AssignWorkingTime(qmt_data::IEmployee* employee, qmt_data::IWorkingTimeModel* model);

    // The parts of a modified or custom shift: the count, then start and end
    // minutes of each part from `times` (start, end, start, end, ...).
    template <class Shift>
    static void SetShiftParts(Shift* shift, std::int32_t count, const std::int32_t* times)
    {
        shift->SetPartCount(count);
        for (std::int32_t part = 0; part < count; ++part) {
            shift->SetStartAt(static_cast<std::uint32_t>(part), times[2 * part]);
            shift->SetEndAt(static_cast<std::uint32_t>(part), times[2 * part + 1]);
        }
    }

    std::u16string MakeWorkingTimeModelName(qmt_data::IWorkingTimeModel* model) const;
    // The model to use for the detached `model`: an earlier one with the same
    // content (the given one is then released), or this one, numbered, named
    // and added.
    qmt_data::IWorkingTimeModel* GetOrCreateWorkingTimeModel(qmt_data::IWorkingTimeModel* model);

    // A record's reference to an item of the file: the item's type key, the
    // file's id and the item the file holds under it (null when none).
    struct FileReference
    {
        std::u16string_view kind;
        std::int32_t id;
        const void* item;
    };
    // Whether each reference names an item of the file. The older formats
    // leave out a record that refers to an item the file does not hold; it
    // is not left out silently: "Line 57: the membership refers to group 12,
    // which the backup does not hold, and was left out." (the first such
    // reference).
    bool HasReferences(std::size_t line, std::u16string_view record,
                       std::initializer_list<FileReference> references);
    // Has the stream note in LeftOut() each single value whose line holds
    // more than the value read ("Line 79: "7,5" was read as 7; the rest of
    // the line was left out.").
    void WatchTrailingText(CLineTextStream& in);
    // Notes a record that is not restored: "Line 57: the absence " + why + ".".
    void NoteRecordLeftOut(std::size_t line, std::u16string_view record, std::u16string_view why);

    template <class Item> static Item* Find(const std::map<std::int32_t, Item*>& map, std::int32_t id)
    {
        const auto found = map.find(id);
        return found == map.end() ? nullptr : found->second;
    }

    LegacyReaderContext m_context;
    qmt_data::IData* m_data;
    std::uint64_t m_fileSize = 0;
    qmt_rest::CScheduleDataChanges m_changes;
    std::array<std::int32_t, kCounterCount> m_counters;

    std::uint32_t m_backupDate = 0;
    std::int32_t m_backupTime = 0;
    std::u16string m_backupNote;

    std::map<std::int32_t, qmt_data::ILeaveType*> m_leaveTypes;
    std::map<std::int32_t, qmt_data::IShiftType*> m_shiftTypes;
    std::map<std::int32_t, qmt_data::IShiftCycle*> m_shiftCycles;
    std::map<std::int32_t, qmt_data::IWorkplace*> m_workplaces;
    std::map<std::int32_t, qmt_data::IGroup*> m_groups;
    std::map<std::int32_t, qmt_data::IEmployee*> m_employees;

private:
    struct ModelContent
    {
        std::int32_t basicType;
        double daily, weekly, monthly, total;
        std::array<bool, 8> workdays;
        bool subtractHolidays;
        auto operator<=>(const ModelContent&) const = default;
    };
    static ModelContent ContentOf(qmt_data::IWorkingTimeModel* model);
    // Records the id of an item whose kind takes its ids from the file;
    // false when an earlier item of the kind holds it.
    bool ClaimFileId(qmt_data::IItem* item);
    [[noreturn]] static void ThrowRepeatedId(std::u16string_view kind, std::int32_t id);
    void LeaveOutGroups(const std::vector<qmt_data::IGroup*>& groups);

    std::map<qmt_data::IGroup*, std::int32_t> m_groupParents;
    std::vector<qmt_data::IGroup*> m_groupList;
    std::multimap<qmt_data::IGroup*, qmt_data::IItem*> m_groupDependants;
    std::map<ModelContent, qmt_data::IWorkingTimeModel*> m_models;
    // The items of the kinds that take their ids from the file, by kind and id.
    std::map<std::pair<std::u16string_view, std::int32_t>, qmt_data::IItem*> m_fileIds;
    std::size_t m_itemCount = 0;
};

} // namespace qmt_backup
