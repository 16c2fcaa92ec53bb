#pragma once
// ScheduleDateData.h: everything a plan cell of one row item (an employee or
// a group) can show on one date, gathered for a whole date range at once with
// one query per kind of data. The content creator turns a record into a cell
// content and the info bar describes it; the grids build the records, keep
// them keyed by row item and date, and delete them when they drop their
// caches (records are never updated).
//
// The records point into the data module without owning what they point to,
// except the computed schedule items of an employee date, which the record
// releases. Keep no record across an update of the data object.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace qmt_data {
class IEmployee;
class IGroup;
class IHoliday;
class ILeaveBan;
class INote;
class IOvertime;
class IScheduleItem;
class ISpecialPeriod;
} // namespace qmt_data
namespace qmt_filters {
class IFilter;
}

namespace qmt_plan {

// The order in which the schedule items of a date are held (ScheduleItemOrder.h).
struct ScheduleItemLess
{
    bool operator()(qmt_data::IScheduleItem* a, qmt_data::IScheduleItem* b) const;
};

// Kind masks of schedule items.
inline constexpr std::uint32_t kKindFixedShifts = 1;
inline constexpr std::uint32_t kKindCycleShifts = 2;
inline constexpr std::uint32_t kKindModifiedShifts = 4;
inline constexpr std::uint32_t kKindCustomShifts = 8;
inline constexpr std::uint32_t kKindAbsences = 16;
inline constexpr std::uint32_t kKindAllShifts = 15;
inline constexpr std::uint32_t kKindEverything = 31;

class CEmployeeScheduleDateData
{
public:
    using Records = std::vector<std::unique_ptr<CEmployeeScheduleDateData>>;
    using GroupSet = std::set<qmt_data::IGroup*>;

    explicit CEmployeeScheduleDateData(qmt_data::IEmployee* employee);
    virtual ~CEmployeeScheduleDateData();
    CEmployeeScheduleDateData(const CEmployeeScheduleDateData&) = delete;
    CEmployeeScheduleDateData& operator=(const CEmployeeScheduleDateData&) = delete;

    // Appends last - first + 1 records (none when first > last), record i
    // for date first + i, and answers the vector's size. `filter` is the
    // active filter or null; `planType` the plan whose items are shown;
    // `groups` and `groupsUnion` the grid's group selection; `kindMask` the
    // kinds of items to gather (grids pass 31, or 16 for absences only);
    // `withOvertimes` gathers overtime entries; `withDifference` computes the
    // actual/target difference. The current user and the data object come
    // from the plan services.
    static std::size_t CreateRange(Records& records, qmt_data::IEmployee* employee, std::uint32_t first,
                                   std::uint32_t last, qmt_filters::IFilter* filter, std::int32_t planType,
                                   const GroupSet& groups, bool groupsUnion, std::uint32_t kindMask,
                                   bool withOvertimes, bool withDifference);

    qmt_data::IEmployee* employee;
    bool employed = true;
    bool member = true; // belongs to the selected groups on the date
    GroupSet groups;
    bool groupsUnion = true;
    std::int32_t workingDayType = -1; // -1 none, 0 working, 1 first half only, 2 second half only
    bool birthday = false;            // the birthday, and the user may see it
    qmt_data::IHoliday* holiday = nullptr;
    std::vector<qmt_data::ILeaveBan*> leaveBans;
    std::vector<qmt_data::ISpecialPeriod*> specialPeriods;
    bool differenceComputed = false;
    bool differenceProtected = false;
    double difference = 0; // planned hours of the actual plan minus those of the target plan
    bool plansEqual = false;
    bool anonymizedAbsences = false;
    std::multiset<qmt_data::IScheduleItem*, ScheduleItemLess> scheduleItems; // owned
    qmt_data::IOvertime* overtime = nullptr;
    qmt_data::INote* note = nullptr;
};

class CGroupScheduleDateData
{
public:
    using Records = std::vector<std::unique_ptr<CGroupScheduleDateData>>;

    explicit CGroupScheduleDateData(qmt_data::IGroup* group);
    virtual ~CGroupScheduleDateData();
    CGroupScheduleDateData(const CGroupScheduleDateData&) = delete;
    CGroupScheduleDateData& operator=(const CGroupScheduleDateData&) = delete;

    // The same for a group row; `withStaffing` fills requirement and
    // attendance count for users who may see them.
    static std::size_t CreateRange(Records& records, qmt_data::IGroup* group, std::uint32_t first,
                                   std::uint32_t last, std::int32_t planType, bool withStaffing);

    qmt_data::IGroup* group;
    qmt_data::IHoliday* holiday = nullptr;
    std::vector<qmt_data::ILeaveBan*> leaveBans;
    std::vector<qmt_data::ISpecialPeriod*> specialPeriods;
    bool staffingKnown = false;
    std::int32_t requirement = -1;
    std::int32_t attendanceCount = -1;
};

// The absence mode of an employee for the current user: 0 absences shown,
// 1 anonymised, 2 hidden (also without an employee or a current user).
int GetAbsenceMode(qmt_data::IEmployee* employee);
// Whether the current user may see the employee's birthday.
bool IsBirthdayVisible(qmt_data::IEmployee* employee);
// Same month and day, both valid day numbers (above 1).
bool IsBirthdayOn(std::uint32_t birthday, std::uint32_t date);

} // namespace qmt_plan
