#pragma once
// InfoBarTextFormatter.h: the one line of text a plan view shows about what
// lies under the mouse or what is selected: a date of the time bar or the
// calendar, a cell of an employee or a group, a roster line, a utilisation
// line, a statistics value, or the selected date range. A line is made of
// pieces, each a template from the settings filled with a value; the fixed
// words are texts of the language resource library. Templates that do not
// fit their values fall back to the built-in ones.

#include <UserFormats.h>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IAbsence;
class IEmployee;
class IGroup;
class IHoliday;
class ILeaveBan;
class IScheduleItem;
class IShiftType;
class ISpecialPeriod;
class IWorkplace;
} // namespace qmt_data
namespace qmt_settings {
class ISettings;
}

namespace qmt_plan {

class CEmployeeScheduleDateData;
class CGroupScheduleDateData;
struct CRosterCellData;
struct CRosterListItem;

class CInfoBarTextFormatter
{
public:
    // Formatters of precision 2, the settings of the plan services, every
    // setting at its default.
    CInfoBarTextFormatter();
    virtual ~CInfoBarTextFormatter();
    CInfoBarTextFormatter(const CInfoBarTextFormatter&) = delete;
    CInfoBarTextFormatter& operator=(const CInfoBarTextFormatter&) = delete;

    // Back to the defaults, then the keys, the user's date and time formats
    // and decimal separator, the formatters' precisions and signs.
    void LoadSettings();

    // Dates are day numbers; planType 0 the actual plan, 1 the target plan.
    std::u16string GetDateText(std::uint32_t date, std::int32_t planType, bool withoutPlanType) const;
    std::u16string GetSelectionText(std::u16string_view name, std::uint32_t first, std::uint32_t last,
                                    std::int32_t planType) const;
    // For an employee row the range narrowed to the employee's employment in
    // it (empty without employment); a group row keeps the range.
    std::u16string GetEmployeeSelectionText(qmt_data::IEmployee* employee, std::uint32_t first,
                                            std::uint32_t last, std::int32_t planType,
                                            std::u16string_view name) const;
    std::u16string GetEmployeeDateText(const CEmployeeScheduleDateData& record, std::uint32_t date,
                                       std::int32_t planType, std::u16string_view name) const;
    std::u16string GetGroupDateText(const CGroupScheduleDateData& record, std::uint32_t date,
                                    std::int32_t planType, std::u16string_view name) const;
    // A roster line: its row and, when it shows an employee, the cell.
    std::u16string GetRosterItemText(const CRosterListItem* rosterItem, const CRosterCellData* cell,
                                     std::uint32_t date, std::int32_t planType,
                                     std::u16string_view name) const;
    // Utilisation lines: the date with its holiday, the line's name and its
    // figures; negative numbers mean none.
    std::u16string GetUtilizationShiftTypeText(std::u16string_view name, std::uint32_t date, int plannedCount,
                                               int minimum, int maximum, std::int32_t planType) const;
    std::u16string GetUtilizationLeaveTypeText(std::u16string_view name, std::uint32_t date, int absentCount,
                                               std::int32_t planType) const;
    std::u16string GetStatisticsText(std::u16string_view value1, std::u16string_view value2,
                                     std::u16string_view value3, std::int32_t planType,
                                     std::u16string_view name) const;

    std::u16string dateFormat;
    std::u16string timeFormat;
    qmt_toolkit::CNumberFormatter hoursFormatter;
    qmt_toolkit::CNumberFormatter shiftDifferenceFormatter;
    qmt_toolkit::CNumberFormatter planDifferenceFormatter;
    qmt_settings::ISettings* settings;

    bool showActualPlanInfo;
    bool showTargetPlanInfo;
    std::u16string planTypeInfoFormat;
    std::u16string dateInfoFormat;
    bool formatTodayCell;
    std::u16string dateExtrasFormat;
    bool showBirthday;
    std::u16string nameFormat;
    std::u16string specialPeriodsFormat;
    std::u16string specialPeriodsSeparator;
    std::u16string leaveBansFormat;
    std::u16string leaveBansNoDescriptionFormat;
    std::u16string leaveBansSeparator;
    std::u16string unemployedFormat;
    std::u16string noGroupMemberFormat;
    std::u16string scheduleItemFormat;
    std::u16string anonymizedAbsenceName;
    std::u16string absenceAllDayFormat;
    std::u16string absenceHalfDayFormat;
    std::u16string absenceStartEndFormat;
    std::u16string shiftTypeWorkplaceFormat;
    std::u16string shiftTypeFormat;
    std::u16string modifiedShiftWorkplaceFormat;
    std::u16string modifiedShiftFormat;
    std::u16string customShiftFormat;
    std::u16string shiftTimesFormat;
    std::u16string shiftTimesSeparator;
    int actualHoursPrecision;
    int shiftDifferencePrecision;
    std::u16string statisticsValueFormat;
    bool showUnderOverStaffing;
    std::u16string utilizationNameFormat;
    std::u16string utilizationDataFormat;
    std::u16string utilizationStaffingFormat;
    int planDifferencePrecision;
    std::u16string differenceFormat;
    bool planDifferenceSignAlways;
    std::u16string rosterItemNameFormat;
    std::u16string customShiftWorkplaceTemplate = u"%1 (%4; %2; %3h)";
    std::u16string dateExtrasSeparator = u"; ";

private:
    void SetDefaults();
    std::u16string PlanPrefix(std::int32_t planType) const;
    std::u16string DateLabel(std::uint32_t date) const;
    std::u16string DateExtras(std::uint32_t date, qmt_data::IHoliday* holiday, bool withBirthday) const;
    // The holiday of the loaded schedule on the date, or null.
    static qmt_data::IHoliday* HolidayOn(std::uint32_t date);
    std::u16string Name(std::u16string_view name) const;
    std::u16string SpecialPeriods(const std::vector<qmt_data::ISpecialPeriod*>& periods) const;
    std::u16string LeaveBans(const std::vector<qmt_data::ILeaveBan*>& bans) const;
    std::u16string NotMember(const std::vector<qmt_data::IGroup*>& groups, bool groupsUnion) const;
    std::u16string ShiftTimes(const std::vector<std::pair<int, int>>& parts) const;
    std::u16string ScheduleItemText(qmt_data::IScheduleItem* item, bool anonymised) const;
    std::u16string ShiftTypeText(qmt_data::IShiftType* shiftType, std::uint32_t date,
                                 qmt_data::IWorkplace* workplace) const;
    std::u16string AbsenceText(qmt_data::IAbsence* absence, bool anonymised) const;
    std::u16string Difference(const CEmployeeScheduleDateData& record) const;
};

} // namespace qmt_plan
