#pragma once
// CellContentCreator.h: turns the plan data of one cell into a CCellContent:
// the background colours from the weekday, holidays, today, the plan type,
// leave bans, special periods and non-working days, and one entry per
// schedule item, note, overtime entry, actual/target difference or staffing
// figure. Every plan grid, the year calendar and the printed plans own one.
//
// The look comes from about ninety settings, read at once by LoadSettings
// (each reload starts from the built-in defaults). Templates from the
// settings go through the safe expander: a template with conversions other
// than its own falls back to the default. Creating a content never throws for
// missing items: what depends on them is left out.

#include "CellContent.h"

#include <UserFormats.h>
#include <array>
#include <memory>
#include <string>

namespace qmt_data {
class IEmployee;
class IHoliday;
class IScheduleItem;
class IShiftType;
class IWorkplace;
} // namespace qmt_data
namespace qmt_settings {
class ISettings;
}

namespace qmt_plan {

class CEmployeeScheduleDateData;
class CGroupScheduleDateData;
struct CRosterCellData;

// Style of one kind of utilisation cell.
struct UtilizationStyle
{
    COLORREF backgroundColor = kNoColor;
    COLORREF textColor = 0;
    bool bold = false;
    int alignment = AlignCentre;
};

class CCellContentCreator
{
public:
    // Formatters of precision 2, the settings of the plan services, every
    // setting at its default. Reads nothing.
    CCellContentCreator();
    virtual ~CCellContentCreator();
    CCellContentCreator(const CCellContentCreator&) = delete;
    CCellContentCreator& operator=(const CCellContentCreator&) = delete;

    // Back to the defaults, then every key; index-like values are clamped.
    void LoadSettings();

    // Every operation answers a new content that the caller owns. Dates are
    // day numbers; planType 0 the actual plan, 1 the target plan.
    std::unique_ptr<CCellContent> CreateEmpty(std::uint32_t date, qmt_data::IHoliday* holiday,
                                              std::int32_t planType) const;
    std::unique_ptr<CCellContent> CreateForEmployee(const CEmployeeScheduleDateData& record,
                                                    std::uint32_t date, std::int32_t planType,
                                                    bool showNoteText) const;
    std::unique_ptr<CCellContent> CreateForGroup(const CGroupScheduleDateData& record, std::uint32_t date,
                                                 std::int32_t planType) const;
    std::unique_ptr<CCellContent> CreateForRosterCell(const CRosterCellData& cell, std::uint32_t date,
                                                      qmt_data::IHoliday* holiday, std::int32_t planType,
                                                      std::u16string_view name) const;
    // A negative number means none; `requirementRow` for the first of the two
    // lines of a shift type.
    std::unique_ptr<CCellContent> CreateForUtilization(std::uint32_t date, int plannedCount, int minimum,
                                                       int maximum, bool requirementRow,
                                                       qmt_data::IHoliday* holiday,
                                                       std::int32_t planType) const;
    std::unique_ptr<CCellContent> CreateForAbsentCount(std::uint32_t date, int absentCount,
                                                       qmt_data::IHoliday* holiday,
                                                       std::int32_t planType) const;

    // Set by the owner.
    bool useRowItemColors = false;
    bool anonymizeAbsences = false;
    bool formatTodayCell = false;
    // The day that counts as today while a grid paints, so that the clock is
    // read once per paint rather than once per cell; 0 reads the clock.
    std::uint32_t paintToday = 0;
    std::array<bool, 8> nonWorkingDays{true, true, true, true, true, true, true, true};

    qmt_settings::ISettings* settings;
    qmt_toolkit::CNumberFormatter overtimeFormatter;
    qmt_toolkit::CNumberFormatter differenceFormatter;

    // Backgrounds of days and cells.
    COLORREF actualPlanCellBackgroundColor;
    COLORREF targetPlanCellBackgroundColor;
    std::array<COLORREF, 7> weekdayBackgroundColors; // Monday to Sunday
    COLORREF holidayBackgroundColor;
    COLORREF todayCellBackgroundColor;
    COLORREF groupCellCombinationBackgroundColor;
    COLORREF leaveBanBackgroundColor;
    COLORREF notEmployedBackgroundColor;
    // Staffing.
    COLORREF understaffedBackgroundColor;
    COLORREF understaffedTextColor;
    COLORREF overstaffedBackgroundColor;
    COLORREF overstaffedTextColor;
    // Indicators.
    bool showNoteIndicator;
    bool showBirthdayIndicator;
    COLORREF noteIndicatorColor;
    COLORREF birthdayIndicatorColor;
    int noteIndicatorPosition;
    int birthdayIndicatorPosition;
    // Non-working days and group membership.
    bool formatNonWorkingDays;
    COLORREF nonWorkingDaysBackgroundColor;
    std::u16string nonWorkingDaysWeekdays;
    bool formatNoGroupMembership;
    COLORREF noGroupMembershipBackgroundColor;
    COLORREF noGroupMembershipForegroundColor;
    // Schedule items.
    int shiftItemFormat;
    int absenceFormat;
    std::u16string shiftTypeWorkplaceFormat;
    std::u16string anonymizedAbsenceShortName;
    COLORREF anonymizedAbsenceTextColor;
    COLORREF anonymizedAbsenceBackgroundColor;
    COLORREF anonymizedAbsenceBarColor;
    bool anonymizedAbsenceBoldText;
    // Actual/target difference.
    COLORREF differenceTextColor;
    COLORREF differenceBackgroundColor;
    bool differenceBoldText;
    std::u16string differenceFormat;
    int differencePrecision;
    bool differenceSignAlways;
    std::u16string differenceProtectedText;
    std::u16string differenceEqualText;
    bool hideZeroDifference;
    // Roster cells.
    bool rosterEmployeeCustomColors;
    bool rosterShowWorkplaces;
    COLORREF rosterNameTextColor;
    COLORREF rosterNameBackgroundColor;
    bool rosterNameBoldText;
    int rosterNameAlignment;
    std::u16string rosterWorkplaceEmployeeFormat;
    // Notes and overtimes.
    COLORREF noteRowBackgroundColor;
    COLORREF noteTextColor;
    COLORREF noteBackgroundColor;
    bool noteBoldText;
    int noteAlignment;
    bool overtimeCustomTextColor;
    COLORREF overtimeTextColor;
    COLORREF overtimeBackgroundColor;
    bool overtimeBoldText;
    std::u16string overtimeFormat;
    int overtimePrecision;
    bool overtimeSignAlways;
    int overtimeAlignment;
    // Group cells.
    int groupCellInfo;
    std::u16string groupAttendanceFormat;
    std::u16string groupRequirementFormat;
    std::u16string groupAttendanceAndRequirementFormat;
    COLORREF groupCellInfoTextColor;
    bool formatGroupUnderstaffing;
    // Utilisation cells.
    bool utilizationSettingsFromDatabase;
    bool utilizationShowMaxRequirement;
    bool utilizationShowUnderOverStaffing;
    std::u16string utilizationNoRequirementText;
    std::u16string utilizationNoMaxRequirementText;
    std::u16string utilizationNoAbsentCountText;
    std::u16string utilizationPlannedCountFormat;
    std::u16string utilizationAbsentCountFormat;
    std::u16string utilizationMinRequirementFormat;
    std::u16string utilizationMinMaxRequirementFormat;
    UtilizationStyle requirementStyle;
    UtilizationStyle plannedCountStyle;
    UtilizationStyle absentCountStyle;

private:
    void SetDefaults();
    void ApplyDateBackground(CCellContent& content, std::uint32_t date, qmt_data::IHoliday* holiday,
                             std::int32_t planType) const;
    void AddScheduleItemEntries(CCellContent& content, qmt_data::IScheduleItem* item, bool anonymised) const;
    void AddShiftEntry(CCellContent& content, qmt_data::IShiftType* shiftType,
                       qmt_data::IWorkplace* workplace) const;
    void AddGroupInfoEntry(CCellContent& content, int attendance, int requirement, COLORREF textColor) const;
    void ParseNonWorkingDays();
};

} // namespace qmt_plan
