#pragma once
// CScheduleDataChanges: the items one user action creates, updates and
// deletes, written as the change document that a post sends as
// "schedule_data":
//
//     {"<key>": {"c": [items], "d": [ids], "u": [items]}, ...}
//
// keys in ascending code-unit order, inside each "c", "d", "u" where
// present. The maps themselves keep the order of the data-type table, which
// also counts the created items into the slices of a backup or a restore
// (ToJSONChunk).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <qmt_data_item.h>
#include <qmt_data_types.h>
#include <string>
#include <vector>

namespace qmt_rest {

// The data types in the order of the data-type table of change documents
// and backups (not the processing order of the type numbers).
inline constexpr std::array<qmt_data_types::Type, 33> kDataTypeTableOrder = {
    qmt_data_types::UserPermit,
    qmt_data_types::UserSetting,
    qmt_data_types::Holiday,
    qmt_data_types::WorkingTimeModel,
    qmt_data_types::Workplace,
    qmt_data_types::SurchargeType,
    qmt_data_types::LeaveType,
    qmt_data_types::ShiftType,
    qmt_data_types::ShiftCycle,
    qmt_data_types::Group,
    qmt_data_types::Employee,
    qmt_data_types::GroupAccess,
    qmt_data_types::EmployeeAccess,
    qmt_data_types::SpecialPeriod,
    qmt_data_types::LeaveBan,
    qmt_data_types::SpecialWeekdayRequirement,
    qmt_data_types::ShiftRequirement,
    qmt_data_types::SpecialShiftRequirement,
    qmt_data_types::Membership,
    qmt_data_types::Absence,
    qmt_data_types::LeaveEntitlement,
    qmt_data_types::ShiftTypeRestriction,
    qmt_data_types::FixedShift,
    qmt_data_types::ModifiedShift,
    qmt_data_types::CustomShift,
    qmt_data_types::Note,
    qmt_data_types::Booking,
    qmt_data_types::EmploymentPeriod,
    qmt_data_types::IndividualWorkingTime,
    qmt_data_types::Overtime,
    qmt_data_types::ShiftCycleAssignment,
    qmt_data_types::ShiftCycleElement,
    qmt_data_types::ShiftCycleException};

// The position of a key in that table; keys outside it share the position
// after the last.
std::size_t DataTypeTablePosition(std::u16string_view key);

class CScheduleDataChanges
{
public:
    struct TableOrder
    {
        bool operator()(const std::u16string& a, const std::u16string& b) const
        {
            return DataTypeTablePosition(a) < DataTypeTablePosition(b);
        }
    };
    using ItemMap = std::map<std::u16string, std::vector<qmt_data::IItem*>, TableOrder>;

    // With `ownsItems`, destruction releases the created and updated items
    // (ReleaseIfDetached, which leaves items of the data module alone).
    explicit CScheduleDataChanges(bool ownsItems = true);
    ~CScheduleDataChanges();
    CScheduleDataChanges(const CScheduleDataChanges&) = delete;
    CScheduleDataChanges& operator=(const CScheduleDataChanges&) = delete;

    // Appends the item to the list of its type key.
    static void AddItem(ItemMap& map, qmt_data::IItem* item);
    static std::size_t CountItems(const ItemMap& map);
    // The run of one key's list that lies in a slice of the map.
    struct ItemSlice
    {
        const std::u16string* key;
        const std::vector<qmt_data::IItem*>* items;
        std::size_t first;
        std::size_t last;
    };
    // The slice of `count` items from position `start`, counted over all keys
    // in table order: one run for every key it touches, none empty.
    static std::vector<ItemSlice> SliceItems(const ItemMap& map, std::size_t start, std::size_t count);
    // ReleaseIfDetached on every item, then the map is emptied.
    static void ReleaseItems(ItemMap& map);

    // The JSON array of the items' texts in the document's mode.
    std::u16string& ItemsToJSON(std::vector<qmt_data::IItem*>::const_iterator first,
                                std::vector<qmt_data::IItem*>::const_iterator last,
                                std::u16string& out) const;
    // The whole document; "{}" when it holds nothing.
    std::u16string& ToJSON(std::u16string& out) const;
    // The slice of `count` created items from position `start`, counted over
    // all keys in table order; empty text when there is nothing in it.
    std::u16string& ToJSONChunk(std::u16string& out, std::size_t start, std::size_t count) const;

    ItemMap created;
    ItemMap updated;
    ItemMap deleted;
    // 0 full item texts, 1 id and position only.
    std::int32_t mode = 0;
    bool ownsItems;
    bool pretty = false;
};

} // namespace qmt_rest
