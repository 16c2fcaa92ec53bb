/*
 * Turns the records of schedule, roster and utilization cells into device-independent cell
 * contents. The constructor sets built-in values and LoadSettings replaces them with stored
 * settings; the creating methods only read that state and return a new content owned by the
 * caller. They start from ApplyDateBackground, except for an employee not employed on the day,
 * then darken or replace the half colours and append entries and indicators in drawing order. The
 * order of the colour steps matters, because SetBoth discards what came before while DarkenBoth
 * builds on it.
 */
#include "CellContentCreator.h"

#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "RosterCellData.h"
#include "ScheduleDateData.h"

#include <DayNumber.h>
#include <InsertTemplate.h>
#include <NullSafeText.h>
#include <cmath>
#include <qmt_data.h>
#include <string>

namespace qmt_plan {
namespace {

using namespace settings_detail;
using qmt_toolkit::ExpandMessageTemplateOr;
using qmt_toolkit::ExpandPrintfTemplateOr;

// Hours are doubles, so sums that should cancel may leave a tiny rest. A magnitude below this
// counts as zero, both for the sign of a modified shift and for hiding a zero difference:
// 0.0000004 is zero, 0.01 is not.
constexpr double kHoursEpsilon = 1e-6;

// Built-in templates, also the fallbacks of templates that do not fit.
constexpr const char16_t* kShiftTypeWorkplaceFormat = u"%1/%2";
// Takes a text, not a number: the value is converted first, so the decimal separator, precision
// and plus sign are settled before the template is expanded.
constexpr const char16_t* kValueFormat = u"%s";
// The inserts are numbered, workplace first and name second, so a configured template may swap
// them. W1 and Name give "W1: Name".
constexpr const char16_t* kRosterWorkplaceEmployeeFormat = u"%1: %2";
// Unlike kValueFormat this takes an integer, as does kRequirementFormat, so AddGroupInfoEntry
// passes its counts unconverted.
constexpr const char16_t* kAttendanceFormat = u"%d";
constexpr const char16_t* kRequirementFormat = u"(%d)";
// Numbered inserts with a number format between the exclamation marks, since both counts go in as
// integers: 2 and 3 give "2 / 3".
constexpr const char16_t* kAttendanceAndRequirementFormat = u"%1!d! / %2!d!";
// Both inserts are texts here, because the maximum may be replaced by a placeholder such as "-".
// CreateForUtilization therefore converts its numbers with Decimal.
constexpr const char16_t* kMinMaxRequirementFormat = u"%1 / %2";

// Monday comes first, in step with weekdayBackgroundColors and with the weekday index computed
// from a day number. Reordering the keys would load colours into the wrong weekdays.
const char* const kWeekdayKeys[7] = {
    "MondayBackgroundColor", "TuesdayBackgroundColor",  "WednesdayBackgroundColor", "ThursdayBackgroundColor",
    "FridayBackgroundColor", "SaturdayBackgroundColor", "SundayBackgroundColor",
};

// The text of an int has just ASCII digits and perhaps a minus sign, so widening it character by
// character to UTF-16 is exact.
std::u16string Decimal(int value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Keeps the smaller value of each channel, so the order of several calls does not change the
// result and white has no effect. A half of 0x00FF80 darkened with 0xE0E0E0 becomes 0x00E080.
void DarkenBoth(CCellContent& content, COLORREF colour)
{
    content.firstHalfColor = DarkenColor(content.firstHalfColor, colour);
    content.secondHalfColor = DarkenColor(content.secondHalfColor, colour);
}

// Drops every earlier colour of the halves, darkening included, so a step that calls this must
// come before those whose colours should remain.
void SetBoth(CCellContent& content, COLORREF colour)
{
    content.firstHalfColor = content.secondHalfColor = colour;
}

// The part of the day an absence covers as a cell shows it.
int AbsencePart(qmt_data::IAbsence* absence)
{
    // Half days map directly; a time range is sorted by its ends, with 720 as the border between
    // the halves. 780 to 1020 gives the second half, 480 to 720 the first and 600 to 900 the whole
    // day.
    switch (absence->GetTimeOfDay()) {
    case qmt_data::FirstHalf:
        return PartFirstHalf;
    case qmt_data::SecondHalf:
        return PartSecondHalf;
    case qmt_data::TimeRange: {
        const int start = absence->GetStartAt();
        const int end = absence->GetEndAt();
        if (start >= 720)
            return PartSecondHalf;
        // A range starting at 720 or later has already been answered. An end of 0 or less does not
        // count as lying in the first half and falls through to the whole day.
        if (end >= 1 && end <= 720)
            return PartFirstHalf;
        return PartWholeDay;
    }
    default:
        return PartWholeDay;
    }
}

// Copies the entry's text colour into the sign, so the text colour must be set before the call. A
// difference of 0.5 hours gives a plus, -0.25 a minus, and anything within kHoursEpsilon of zero a
// circle.
void SetModifiedShiftSign(CCellContentEntry& entry, qmt_data::IModifiedShift* shift)
{
    const double difference = shift->GetActualHoursDifference();
    entry.hasSign = true;
    entry.sign = std::fabs(difference) < kHoursEpsilon ? SignCircle : difference > 0 ? SignPlus : SignMinus;
    entry.signColor = entry.textColor;
}

// Leaves the style's background to the caller, which darkens the cell's halves with it. The
// entry's own background stays kNoColor unless staffing colours replace it.
void ApplyStyle(CCellContentEntry& entry, const UtilizationStyle& style)
{
    entry.textColor = style.textColor;
    entry.bold = style.bold;
    entry.alignment = style.alignment;
}

} // namespace

// Fetches the settings pointer once, at construction, and puts the built-in values in place.
// Stored settings have no effect until LoadSettings is called.
CCellContentCreator::CCellContentCreator() : settings(GetPlanServices().settings)
{
    SetDefaults();
}

CCellContentCreator::~CCellContentCreator() = default;

// Runs from the constructor and again at the start of LoadSettings, so a new setting needs its
// built-in value here; the same value then serves as the fallback for its key.
void CCellContentCreator::SetDefaults()
{
    // These formatter values hold until LoadSettings builds both formatters from the precision and
    // sign members.
    overtimeFormatter.m_precision = 2;
    overtimeFormatter.m_showPlusSign = false;
    differenceFormatter.m_precision = 2;
    differenceFormatter.m_showPlusSign = false;

    actualPlanCellBackgroundColor = 0xFFFFFF;
    targetPlanCellBackgroundColor = 0xFFE8FF;
    // Monday to Sunday, so the last two values colour Saturday and Sunday.
    weekdayBackgroundColors = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x00FF80, 0x00FF80};
    holidayBackgroundColor = 0x80FFFF;
    todayCellBackgroundColor = 0x80CCFF;
    groupCellCombinationBackgroundColor = 0xE0E0E0;
    leaveBanBackgroundColor = 0x0000FF;
    notEmployedBackgroundColor = 0x808080;

    understaffedBackgroundColor = 0xFF00FF;
    understaffedTextColor = 0x000000;
    overstaffedBackgroundColor = 0xFF0000;
    overstaffedTextColor = 0xFFFFFF;

    showNoteIndicator = true;
    showBirthdayIndicator = true;
    noteIndicatorColor = 0x0000FF;
    birthdayIndicatorColor = 0xFF0000;
    noteIndicatorPosition = CornerTopRight;
    birthdayIndicatorPosition = CornerTopLeft;

    formatNonWorkingDays = false;
    nonWorkingDaysBackgroundColor = 0x8080FF;
    nonWorkingDaysWeekdays.clear();
    // Agrees with what ParseNonWorkingDays makes of the empty list set just above: every day class
    // counts.
    nonWorkingDays.fill(true);
    formatNoGroupMembership = true;
    noGroupMembershipBackgroundColor = 0xE8E8D0;
    noGroupMembershipForegroundColor = 0x606060;

    shiftItemFormat = EntryText;
    absenceFormat = EntryBarWithText;
    shiftTypeWorkplaceFormat = kShiftTypeWorkplaceFormat;
    anonymizedAbsenceShortName = u"X";
    anonymizedAbsenceTextColor = 0x000000;
    anonymizedAbsenceBackgroundColor = kNoColor;
    anonymizedAbsenceBarColor = 0xFF0000;
    anonymizedAbsenceBoldText = false;

    differenceTextColor = 0x000000;
    differenceBackgroundColor = kNoColor;
    differenceBoldText = false;
    differenceFormat = kValueFormat;
    differencePrecision = 2;
    differenceSignAlways = false;
    differenceProtectedText = u"---";
    differenceEqualText.clear();
    hideZeroDifference = false;

    rosterEmployeeCustomColors = false;
    rosterShowWorkplaces = false;
    rosterNameTextColor = 0x000000;
    rosterNameBackgroundColor = kNoColor;
    rosterNameBoldText = false;
    rosterNameAlignment = 0;
    rosterWorkplaceEmployeeFormat = kRosterWorkplaceEmployeeFormat;

    noteRowBackgroundColor = 0xD0FFF0;
    noteTextColor = 0x000000;
    noteBackgroundColor = kNoColor;
    noteBoldText = false;
    noteAlignment = AlignLeft;
    overtimeCustomTextColor = false;
    overtimeTextColor = 0xFF0000;
    overtimeBackgroundColor = kNoColor;
    overtimeBoldText = false;
    overtimeFormat = kValueFormat;
    overtimePrecision = -8;
    overtimeSignAlways = true;
    overtimeAlignment = AlignCentre;

    groupCellInfo = 0;
    groupAttendanceFormat = kAttendanceFormat;
    groupRequirementFormat = kRequirementFormat;
    groupAttendanceAndRequirementFormat = kAttendanceAndRequirementFormat;
    groupCellInfoTextColor = 0x000000;
    formatGroupUnderstaffing = true;

    utilizationSettingsFromDatabase = true;
    utilizationShowMaxRequirement = true;
    utilizationShowUnderOverStaffing = true;
    utilizationNoRequirementText = u"-";
    utilizationNoMaxRequirementText = u"-";
    utilizationNoAbsentCountText = u"-";
    utilizationPlannedCountFormat = kValueFormat;
    utilizationAbsentCountFormat = kValueFormat;
    utilizationMinRequirementFormat = kValueFormat;
    utilizationMinMaxRequirementFormat = kMinMaxRequirementFormat;
    requirementStyle = UtilizationStyle{kNoColor, 0x000000, false, AlignCentre};
    plannedCountStyle = UtilizationStyle{kNoColor, 0x000000, false, AlignCentre};
    absentCountStyle = UtilizationStyle{0xFFFFD0, 0x000000, false, AlignCentre};
}

// May be called again at run time. Each read passes the member's current value as the fallback, so
// the built-in values must be restored first; otherwise a removed key would keep the value loaded
// earlier. Contents created before a reload keep their old colours and texts.
void CCellContentCreator::LoadSettings()
{
    SetDefaults();
    qmt_settings::ISettings* s = settings;
    // The owner's switches (the row item's colours, today, anonymised
    // absences) are not settings of the creator: a reload leaves them as the
    // owner set them.

    actualPlanCellBackgroundColor =
        ReadColor(s, "ActualPlanCellBackgroundColor", actualPlanCellBackgroundColor);
    targetPlanCellBackgroundColor =
        ReadColor(s, "TargetPlanCellBackgroundColor", targetPlanCellBackgroundColor);
    for (int day = 0; day < 7; ++day)
        weekdayBackgroundColors[std::size_t(day)] =
            ReadColor(s, kWeekdayKeys[day], weekdayBackgroundColors[std::size_t(day)]);
    holidayBackgroundColor = ReadColor(s, "HolidayBackgroundColor", holidayBackgroundColor);
    todayCellBackgroundColor = ReadColor(s, "TodayCellBackgroundColor", todayCellBackgroundColor);
    groupCellCombinationBackgroundColor =
        ReadColor(s, "GroupCellCombinationBackgroundColor", groupCellCombinationBackgroundColor);
    leaveBanBackgroundColor = ReadColor(s, "LeaveBanBackgroundColor", leaveBanBackgroundColor);
    notEmployedBackgroundColor =
        ReadColor(s, "ViewEmployeeNotEmployedBackgroundColor", notEmployedBackgroundColor);

    understaffedBackgroundColor = ReadColor(s, "UnderstaffedBackgroundColor", understaffedBackgroundColor);
    understaffedTextColor = ReadColor(s, "UnderstaffedTextColor", understaffedTextColor);
    overstaffedBackgroundColor = ReadColor(s, "OverstaffedBackgroundColor", overstaffedBackgroundColor);
    overstaffedTextColor = ReadColor(s, "OverstaffedTextColor", overstaffedTextColor);

    showNoteIndicator = ReadBool(s, "ShowNoteIndicator", showNoteIndicator);
    showBirthdayIndicator = ReadBool(s, "ShowBirthdayIndicator", showBirthdayIndicator);
    noteIndicatorColor = ReadColor(s, "CellNoteIndicatorColor", noteIndicatorColor);
    birthdayIndicatorColor = ReadColor(s, "CellBirthdayIndicatorColor", birthdayIndicatorColor);
    noteIndicatorPosition = ReadInt(s, "CellNoteIndicatorPosition", noteIndicatorPosition);
    birthdayIndicatorPosition = ReadInt(s, "CellBirthdayIndicatorPosition", birthdayIndicatorPosition);

    formatNonWorkingDays = ReadBool(s, "CellFormatNonWorkingDays", formatNonWorkingDays);
    nonWorkingDaysBackgroundColor =
        ReadColor(s, "CellFormatNonWorkingDaysBackgroundColor", nonWorkingDaysBackgroundColor);
    nonWorkingDaysWeekdays = ReadString(s, "CellFormatNonWorkingDaysWeekdays", nonWorkingDaysWeekdays);
    // Needs the list read just above. Called earlier, it would see the cleared list and mark every
    // day class.
    ParseNonWorkingDays();
    formatNoGroupMembership = ReadBool(s, "CellFormatNoGroupMembership", formatNoGroupMembership);
    noGroupMembershipBackgroundColor =
        ReadColor(s, "CellNoGroupMembershipBackgroundColor", noGroupMembershipBackgroundColor);
    noGroupMembershipForegroundColor =
        ReadColor(s, "CellNoGroupMembershipForegroundColor", noGroupMembershipForegroundColor);

    // This and the next setting hold EntryKind values: 0 text, 1 bar, 2 bar with text, 3 coloured
    // background only.
    shiftItemFormat = ReadInt(s, "ShiftItemFormat", shiftItemFormat);
    absenceFormat = ReadInt(s, "AbsenceFormat", absenceFormat);
    shiftTypeWorkplaceFormat =
        ReadString(s, "FormatScheduleItemShiftTypeWorkplace", shiftTypeWorkplaceFormat);
    anonymizedAbsenceShortName = ReadString(s, "AnonymizedAbsenceShortName", anonymizedAbsenceShortName);
    anonymizedAbsenceTextColor = ReadColor(s, "AnonymizedAbsenceTextColor", anonymizedAbsenceTextColor);
    anonymizedAbsenceBackgroundColor =
        ReadColor(s, "AnonymizedAbsenceBackgroundColor", anonymizedAbsenceBackgroundColor);
    anonymizedAbsenceBarColor = ReadColor(s, "AnonymizedAbsenceBarColor", anonymizedAbsenceBarColor);
    anonymizedAbsenceBoldText = ReadBool(s, "AnonymizedAbsenceBoldText", anonymizedAbsenceBoldText);

    differenceTextColor = ReadColor(s, "CellDifferenceActualTargetPlanItemTextColor", differenceTextColor);
    differenceBackgroundColor =
        ReadColor(s, "CellDifferenceActualTargetPlanItemBackgroundColor", differenceBackgroundColor);
    differenceBoldText = ReadBool(s, "CellDifferenceActualTargetPlanBoldText", differenceBoldText);
    differenceFormat = ReadString(s, "CellDifferenceActualTargetPlanFormat", differenceFormat);
    differencePrecision =
        ReadInt(s, "CellDifferenceActualTargetPlanValueFormatPrecision", differencePrecision);
    differenceSignAlways = ReadBool(s, "CellDifferenceActualTargetPlanValueSignAlways", differenceSignAlways);
    differenceProtectedText =
        ReadString(s, "CellDifferenceActualTargetPlanProtected", differenceProtectedText);
    differenceEqualText = ReadString(s, "CellDifferenceActualTargetPlanEqual", differenceEqualText);
    hideZeroDifference = ReadBool(s, "HideDifferenceActualTargetPlanWithZeroHours", hideZeroDifference);

    rosterEmployeeCustomColors = ReadBool(s, "RosterGridEmployeeCustomColors", rosterEmployeeCustomColors);
    rosterShowWorkplaces = ReadBool(s, "RosterGridShowWorkplaces", rosterShowWorkplaces);
    rosterNameTextColor = ReadColor(s, "RosterGridDisplayNameTextColor", rosterNameTextColor);
    rosterNameBackgroundColor =
        ReadColor(s, "RosterGridDisplayNameBackgroundColor", rosterNameBackgroundColor);
    rosterNameBoldText = ReadBool(s, "RosterGridDisplayNameBoldText", rosterNameBoldText);
    rosterNameAlignment = ReadInt(s, "RosterGridDisplayNameAlignment", rosterNameAlignment);
    rosterWorkplaceEmployeeFormat =
        ReadString(s, "RosterGridFormatWorkplaceEmployee", rosterWorkplaceEmployeeFormat);

    noteRowBackgroundColor = ReadColor(s, "CellDisplayNoteAsStringBackgroundColor", noteRowBackgroundColor);
    noteTextColor = ReadColor(s, "CellNoteItemTextColor", noteTextColor);
    noteBackgroundColor = ReadColor(s, "CellNoteItemBackgroundColor", noteBackgroundColor);
    noteBoldText = ReadBool(s, "CellNoteBoldText", noteBoldText);
    noteAlignment = ReadInt(s, "CellNoteTextAlignment", noteAlignment);
    overtimeCustomTextColor = ReadBool(s, "CellOvertimeItemCustomTextColor", overtimeCustomTextColor);
    overtimeTextColor = ReadColor(s, "CellOvertimeItemTextColor", overtimeTextColor);
    overtimeBackgroundColor = ReadColor(s, "CellOvertimeItemBackgroundColor", overtimeBackgroundColor);
    overtimeBoldText = ReadBool(s, "CellOvertimeBoldText", overtimeBoldText);
    overtimeFormat = ReadString(s, "CellOvertimeFormat", overtimeFormat);
    overtimePrecision = ReadInt(s, "CellOvertimeValueFormatPrecision", overtimePrecision);
    overtimeSignAlways = ReadBool(s, "CellOvertimeValueSignAlways", overtimeSignAlways);
    overtimeAlignment = ReadInt(s, "CellOvertimeTextAlignment", overtimeAlignment);

    // Selects what a group cell shows: 1 the attendance, 2 the requirement, 3 both. With any other
    // value AddGroupInfoEntry adds no text.
    groupCellInfo = ReadInt(s, "ViewGroupCellInfo", groupCellInfo);
    groupAttendanceFormat = ReadString(s, "ViewGroupCellInfoFormatAttendanceCount", groupAttendanceFormat);
    groupRequirementFormat = ReadString(s, "ViewGroupCellInfoFormatRequirement", groupRequirementFormat);
    groupAttendanceAndRequirementFormat = ReadString(
        s, "ViewGroupCellInfoFormatAttendanceCountAndRequirement", groupAttendanceAndRequirementFormat);
    // A colour like every other colour key (so "#RRGGBB" works too).
    groupCellInfoTextColor = ReadColor(s, "ViewGroupCellInfoTextColor", groupCellInfoTextColor);
    formatGroupUnderstaffing =
        ReadBool(s, "ViewScheduleGroupCellFormatUnderstaffing", formatGroupUnderstaffing);

    // Must be read before the next two settings, which receive it as an extra argument.
    utilizationSettingsFromDatabase =
        ReadBool(s, "StaffUtilizationListGetSettingsFromDatabase", utilizationSettingsFromDatabase);
    utilizationShowMaxRequirement = ReadBool(s, "StaffUtilizationListShowMaxShiftRequirement",
                                             utilizationShowMaxRequirement, utilizationSettingsFromDatabase);
    utilizationShowUnderOverStaffing =
        ReadBool(s, "StaffUtilizationListShowUnderOverStaffing", utilizationShowUnderOverStaffing,
                 utilizationSettingsFromDatabase);
    utilizationNoRequirementText =
        ReadString(s, "ScheduleBottomUtilizationGridNoRequirement", utilizationNoRequirementText);
    utilizationNoMaxRequirementText =
        ReadString(s, "ScheduleBottomUtilizationGridNoMaxRequirement", utilizationNoMaxRequirementText);
    utilizationNoAbsentCountText =
        ReadString(s, "ScheduleBottomUtilizationGridNoAbsentEmployeeCount", utilizationNoAbsentCountText);
    utilizationPlannedCountFormat = ReadString(s, "ScheduleBottomUtilizationGridScheduledEmployeeCountFormat",
                                               utilizationPlannedCountFormat);
    utilizationAbsentCountFormat =
        ReadString(s, "ScheduleBottomUtilizationGridAbsentEmployeeCountFormat", utilizationAbsentCountFormat);
    utilizationMinRequirementFormat = ReadString(s, "ScheduleBottomUtilizationGridMinRequirementOnlyFormat",
                                                 utilizationMinRequirementFormat);
    utilizationMinMaxRequirementFormat = ReadString(s, "ScheduleBottomUtilizationGridMinMaxRequirementFormat",
                                                    utilizationMinMaxRequirementFormat);
    requirementStyle.backgroundColor =
        ReadColor(s, "ScheduleBottomUtilizationGridShiftTypeItemRequirementBackgroundColor",
                  requirementStyle.backgroundColor);
    requirementStyle.textColor = ReadColor(
        s, "ScheduleBottomUtilizationGridShiftTypeItemRequirementTextColor", requirementStyle.textColor);
    requirementStyle.bold =
        ReadBool(s, "ScheduleBottomUtilizationGridShiftTypeItemRequirementBoldText", requirementStyle.bold);
    requirementStyle.alignment =
        ReadInt(s, "ScheduleBottomUtilizationGridShiftRequirementAlignment", requirementStyle.alignment);
    plannedCountStyle.backgroundColor =
        ReadColor(s, "ScheduleBottomUtilizationGridShiftTypeItemScheduledEmployeeCountBackgroundColor",
                  plannedCountStyle.backgroundColor);
    plannedCountStyle.textColor =
        ReadColor(s, "ScheduleBottomUtilizationGridShiftTypeItemScheduledEmployeeCountTextColor",
                  plannedCountStyle.textColor);
    plannedCountStyle.bold =
        ReadBool(s, "ScheduleBottomUtilizationGridShiftTypeItemScheduledEmployeeCountBoldText",
                 plannedCountStyle.bold);
    plannedCountStyle.alignment = ReadInt(s, "ScheduleBottomUtilizationGridScheduledEmployeeCountAlignment",
                                          plannedCountStyle.alignment);
    absentCountStyle.backgroundColor = ReadColor(
        s, "ScheduleBottomUtilizationGridLeaveTypeItemBackgroundColor", absentCountStyle.backgroundColor);
    absentCountStyle.textColor =
        ReadColor(s, "ScheduleBottomUtilizationGridLeaveTypeItemTextColor", absentCountStyle.textColor);
    absentCountStyle.bold =
        ReadBool(s, "ScheduleBottomUtilizationGridLeaveTypeItemBoldText", absentCountStyle.bold);
    absentCountStyle.alignment =
        ReadInt(s, "ScheduleBottomUtilizationGridAbsentEmployeeCountAlignment", absentCountStyle.alignment);

    // Each formatter takes the user's decimal separator anew.
    const std::u16string separator = qmt_toolkit::GetUserDecimalSeparator();
    // Built last, because the precisions and sign switches have to be read first. Changing those
    // members afterwards does not reach the formatters until the next load.
    differenceFormatter = qmt_toolkit::CNumberFormatter(separator, differencePrecision, differenceSignAlways);
    overtimeFormatter = qmt_toolkit::CNumberFormatter(separator, overtimePrecision, overtimeSignAlways);
}

// Fills the eight day classes that CreateForEmployee checks: 0 to 6 are Monday to Sunday and 7 is
// a holiday. With 5 and 6 in the list, ordinary Saturdays and Sundays are marked; a holiday
// falling on a Saturday is not, unless 7 is listed too.
void CCellContentCreator::ParseNonWorkingDays()
{
    // An empty list means no restriction, not that no day qualifies.
    if (nonWorkingDaysWeekdays.empty()) {
        nonWorkingDays.fill(true);
        return;
    }
    nonWorkingDays.fill(false);
    // Numbers outside 0 to 7 are skipped, which also keeps the index inside the array; duplicates
    // just set the same flag again. A non-empty list without one number in range leaves every
    // class unmarked.
    for (const std::int32_t day : ParseNumberList(nonWorkingDaysWeekdays))
        if (day >= 0 && day <= 7)
            nonWorkingDays[std::size_t(day)] = true;
}

// Overwrites both halves whatever they held, so it has to run before any other colouring. Weekday,
// holiday and today replace each other in rising priority. The plan colour is combined last and
// affects whichever of them won: in the target plan a default Saturday of 0x00FF80 darkened with
// 0xFFE8FF becomes 0x00E880.
void CCellContentCreator::ApplyDateBackground(CCellContent& content, std::uint32_t date,
                                              qmt_data::IHoliday* holiday, std::int32_t planType) const
{
    // Yields the day number modulo 7, with Monday as 0. For 5 the inner remainder is 6, and 12
    // modulo 7 gives 5, the Saturday slot; for 7 it is 1, and 7 modulo 7 gives 0.
    SetBoth(content, weekdayBackgroundColors[std::size_t(((date + 1) % 7 + 6) % 7)]);
    if (holiday != nullptr) {
        // A half-day holiday recolours one half and leaves the weekday colour on the other. Any
        // value but 1 and 2 counts as the whole day.
        switch (holiday->GetTimeOfDay()) {
        case 1:
            content.firstHalfColor = holidayBackgroundColor;
            break;
        case 2:
            content.secondHalfColor = holidayBackgroundColor;
            break;
        default:
            SetBoth(content, holidayBackgroundColor);
            break;
        }
    }
    // GetToday is asked only while paintToday is 0; a fixed value makes cells created in one pass
    // agree on the day even across midnight. Both halves are replaced, so today's colour hides
    // that of a holiday.
    if (formatTodayCell && date == (paintToday != 0 ? paintToday : GetToday()))
        SetBoth(content, todayCellBackgroundColor);
    // Plan type 1 is the target plan. Every other value takes the actual plan's colour, whose
    // white default changes nothing.
    DarkenBoth(content, planType == 1 ? targetPlanCellBackgroundColor : actualPlanCellBackgroundColor);
}

// Needs no record: the cell gets just the background of its date, has no entries or indicators and
// stays selectable.
std::unique_ptr<CCellContent>
CCellContentCreator::CreateEmpty(std::uint32_t date, qmt_data::IHoliday* holiday, std::int32_t planType) const
{
    auto content = std::make_unique<CCellContent>();
    ApplyDateBackground(*content, date, holiday, planType);
    return content;
}

// The shift type is dereferenced at once, so callers test it for null first; the workplace may be
// null and is then left out of the text. The new entry is the last in the content, where the
// caller finds it to add a sign.
void CCellContentCreator::AddShiftEntry(CCellContent& content, qmt_data::IShiftType* shiftType,
                                        qmt_data::IWorkplace* workplace) const
{
    CCellContentEntry& entry = content.AddEntry();
    entry.fullKind = shiftItemFormat;
    // Without details a shift shrinks to a bar, except when shifts are drawn as coloured blocks,
    // which stay blocks.
    entry.compactKind = shiftItemFormat == EntryBackgroundOnly ? EntryBackgroundOnly : EntryBar;
    entry.text = qmt::TextOrEmpty(shiftType->GetShortName());
    // With the built-in template the short names F and W1 give "F/W1".
    if (workplace != nullptr)
        entry.text = ExpandMessageTemplateOr(shiftTypeWorkplaceFormat, kShiftTypeWorkplaceFormat,
                                             {entry.text, qmt::TextOrEmpty(workplace->GetShortName())});
    entry.textColor = shiftType->GetColorText();
    entry.backgroundColor = shiftType->GetColorBk();
    entry.barColor = shiftType->GetColorBar();
    entry.bold = shiftType->GetBoldText();
    entry.alignment = AlignCentre;
    entry.part = PartWholeDay;
}

// The checks are independent, not alternatives, so an item adds an entry for each kind of content
// it has, in the order fixed, modified, custom, cycle shift, absence. That is also their drawing
// order in the cell. A fixed, modified or cycle shift without a shift type adds nothing, since its
// name and colours come from there.
void CCellContentCreator::AddScheduleItemEntries(CCellContent& content, qmt_data::IScheduleItem* item,
                                                 bool anonymised) const
{
    if (qmt_data::IFixedShift* fixed = item->GetFixedShift();
        fixed != nullptr && fixed->GetShiftType() != nullptr)
        AddShiftEntry(content, fixed->GetShiftType(), fixed->GetWorkplace());
    if (qmt_data::IModifiedShift* modified = item->GetModifiedShift();
        modified != nullptr && modified->GetShiftType() != nullptr) {
        AddShiftEntry(content, modified->GetShiftType(), modified->GetWorkplace());
        // Works on the entry just appended, whose text colour AddShiftEntry has already set for
        // the sign to copy.
        SetModifiedShiftSign(*content.entries.back(), modified);
    }
    // A custom shift supplies name and colours itself instead of through a shift type, so
    // AddShiftEntry cannot be used. Alignment and part keep their initial values, centre and whole
    // day, the same as AddShiftEntry sets.
    if (qmt_data::ICustomShift* custom = item->GetCustomShift()) {
        CCellContentEntry& entry = content.AddEntry();
        entry.fullKind = shiftItemFormat;
        entry.compactKind = shiftItemFormat == EntryBackgroundOnly ? EntryBackgroundOnly : EntryBar;
        entry.text = qmt::TextOrEmpty(custom->GetShortName());
        if (qmt_data::IWorkplace* workplace = custom->GetWorkplace())
            entry.text = ExpandMessageTemplateOr(shiftTypeWorkplaceFormat, kShiftTypeWorkplaceFormat,
                                                 {entry.text, qmt::TextOrEmpty(workplace->GetShortName())});
        entry.textColor = custom->GetColorText();
        entry.backgroundColor = custom->GetColorBk();
        entry.barColor = custom->GetColorBar();
        entry.bold = custom->GetBoldText();
    }
    if (item->IsShiftCycleShift()) {
        qmt_data::IShiftCycleElement* element = item->GetShiftCycleElement();
        // Even for a cycle shift the element may be null, so it is tested before its shift type is
        // read.
        if (element != nullptr && element->GetShiftType() != nullptr)
            AddShiftEntry(content, element->GetShiftType(), element->GetWorkplace());
    }
    if (qmt_data::IAbsence* absence = item->GetAbsence()) {
        qmt_data::ILeaveType* leaveType = absence->GetLeaveType();
        // Name and colours come from the leave type, so without one there is nothing to show. An
        // anonymised absence does not read it and still gets its entry. Returning skips nothing
        // else, as the absence is the last step.
        if (!anonymised && leaveType == nullptr)
            return;
        CCellContentEntry& entry = content.AddEntry();
        entry.fullKind = absenceFormat;
        entry.compactKind = shiftItemFormat == EntryBackgroundOnly ? EntryBackgroundOnly : EntryBar;
        // Every leave type gets the same configured name and colours here, so the cell does not
        // tell which kind of absence it is. The part of the day is still taken from the absence
        // below.
        if (anonymised) {
            entry.text = anonymizedAbsenceShortName;
            entry.textColor = anonymizedAbsenceTextColor;
            entry.backgroundColor = anonymizedAbsenceBackgroundColor;
            entry.barColor = anonymizedAbsenceBarColor;
            entry.bold = anonymizedAbsenceBoldText;
        } else {
            entry.text = qmt::TextOrEmpty(leaveType->GetShortName());
            entry.textColor = leaveType->GetColorText();
            entry.backgroundColor = leaveType->GetColorBk();
            entry.barColor = leaveType->GetColorBar();
            entry.bold = leaveType->GetBoldText();
        }
        entry.part = AbsencePart(absence);
    }
}

// Builds the cell in layers: background, note, shifts and absences, difference, overtime and
// finally the overrides for a missing group membership. Entries are drawn in the order they are
// added, so moving a block moves its text within the cell. The employee may be null; the
// configured colours are then used.
std::unique_ptr<CCellContent> CCellContentCreator::CreateForEmployee(const CEmployeeScheduleDateData& record,
                                                                     std::uint32_t date,
                                                                     std::int32_t planType,
                                                                     bool showNoteText) const
{
    auto content = std::make_unique<CCellContent>();
    qmt_data::IEmployee* employee = record.employee;
    // A day outside the employment ends here, without date background, entries or indicators, and
    // the cell cannot be selected. If kNoColor is configured the halves keep their initial white.
    if (!record.employed) {
        if (notEmployedBackgroundColor != kNoColor)
            SetBoth(*content, notEmployedBackgroundColor);
        content->selectable = false;
        return content;
    }
    ApplyDateBackground(*content, date, record.holiday, planType);

    const int workingDayType = record.workingDayType;
    // A holiday forms its own class 7 whatever its weekday, even if it covers just half the day.
    // Otherwise the class is the same weekday index as in ApplyDateBackground.
    const std::size_t dayClass = record.holiday != nullptr ? 7 : std::size_t(((date + 1) % 7 + 6) % 7);
    // Replaces colours instead of darkening them, so a non-working half loses its weekday,
    // holiday, today and plan colours. This must stay ahead of the leave bans and special periods,
    // whose darkening would otherwise be wiped out.
    if (formatNonWorkingDays && workingDayType != 0 && nonWorkingDays[dayClass]) {
        // -1 colours the whole day, 1 the second half and 2 the first. Other values colour
        // nothing.
        if (workingDayType == -1)
            SetBoth(*content, nonWorkingDaysBackgroundColor);
        else if (workingDayType == 1)
            content->secondHalfColor = nonWorkingDaysBackgroundColor;
        else if (workingDayType == 2)
            content->firstHalfColor = nonWorkingDaysBackgroundColor;
    }
    // Includes the null test, so the later uses of ownColors may dereference the employee
    // directly.
    const bool ownColors = useRowItemColors && employee != nullptr;
    // Kept apart from the half colours, which lets the membership step at the end take it back by
    // setting it to kNoColor.
    if (ownColors)
        content->rowColor = employee->GetColorScheduleBk();
    // Darkens once, however many bans the day has. A default Saturday of 0x00FF80 combined with
    // 0x0000FF gives 0x000080.
    if (!record.leaveBans.empty())
        DarkenBoth(*content, leaveBanBackgroundColor);
    // Several periods add up, in any order, as each can only lower the channels: 0xFFC0FF and
    // 0xC0FFFF on white give 0xC0C0FF.
    for (qmt_data::ISpecialPeriod* period : record.specialPeriods)
        if (period != nullptr)
            DarkenBoth(*content, period->GetColor());

    if (record.note != nullptr) {
        // The corner mark and the note's text are separate: the mark depends on its setting, the
        // text on the caller's showNoteText, and either can appear without the other.
        if (showNoteIndicator)
            content->SetIndicator(noteIndicatorPosition, noteIndicatorColor);
        if (showNoteText) {
            // The first entry added, so the note's text stands left of the shifts. Without details
            // just its background is drawn.
            CCellContentEntry& entry = content->AddEntry();
            entry.text = qmt::TextOrEmpty(record.note->GetText());
            entry.textColor = ownColors ? employee->GetColorScheduleFg() : noteTextColor;
            entry.bold = noteBoldText;
            entry.backgroundColor = noteBackgroundColor;
            entry.alignment = noteAlignment;
            entry.fullKind = EntryText;
            entry.compactKind = EntryBackgroundOnly;
        }
    }
    // Depends on the row and not on the note: a cell without a note gets the tint too, so that the
    // row looks even.
    if (showNoteText)
        DarkenBoth(*content, noteRowBackgroundColor);
    // Comes after the note's mark, so if both are configured for the same corner the birthday's
    // replaces it.
    if (showBirthdayIndicator && record.birthday)
        content->SetIndicator(birthdayIndicatorPosition, birthdayIndicatorColor);

    // Either source is enough, the owner's switch or the flag of this record; a record cannot undo
    // the owner's switch.
    const bool anonymised = anonymizeAbsences || record.anonymizedAbsences;
    for (qmt_data::IScheduleItem* item : record.scheduleItems)
        if (item != nullptr)
            AddScheduleItemEntries(*content, item, anonymised);

    // A computed difference adds its entry even if the text stays empty, so it keeps its place and
    // background in the cell.
    if (record.differenceComputed) {
        CCellContentEntry& entry = content->AddEntry();
        // The order decides. A protected difference shows its replacement text and never the
        // number, then equal plans show theirs. The zero test comes last and so concerns plans not
        // marked equal whose hours cancel out, for which hideZeroDifference leaves the text empty.
        if (record.differenceProtected)
            entry.text = differenceProtectedText;
        else if (record.plansEqual)
            entry.text = differenceEqualText;
        else if (!(hideZeroDifference && std::fabs(record.difference) < kHoursEpsilon))
            entry.text = ExpandPrintfTemplateOr(differenceFormat, kValueFormat,
                                                {differenceFormatter.Format(record.difference)});
        entry.textColor = ownColors ? employee->GetColorScheduleFg() : differenceTextColor;
        entry.bold = differenceBoldText;
        entry.backgroundColor = differenceBackgroundColor;
        entry.alignment = AlignCentre;
        entry.fullKind = EntryText;
        entry.compactKind = EntryBackgroundOnly;
    }
    if (record.overtime != nullptr) {
        CCellContentEntry& entry = content->AddEntry();
        entry.text = ExpandPrintfTemplateOr(overtimeFormat, kValueFormat,
                                            {overtimeFormatter.Format(record.overtime->GetValue())});
        // The employee's colour depends on overtimeCustomTextColor here, not on useRowItemColors
        // as for the note and the difference. Without an employee the configured colour is used.
        entry.textColor = overtimeCustomTextColor && employee != nullptr ? employee->GetColorScheduleFg()
                                                                         : overtimeTextColor;
        entry.bold = overtimeBoldText;
        entry.alignment = overtimeAlignment;
        entry.backgroundColor = overtimeBackgroundColor;
        entry.fullKind = EntryText;
        entry.compactKind = EntryBackgroundOnly;
    }
    // Must come after the row colour is set, because it resets that colour to none and leaves the
    // drawer nothing to combine with the override. Entries and indicators stay in the content;
    // just their colours are overridden.
    if (formatNoGroupMembership && !record.member) {
        content->foregroundOverride = noGroupMembershipForegroundColor;
        content->backgroundOverride = noGroupMembershipBackgroundColor;
        content->rowColor = kNoColor;
    }
    return content;
}

// A negative attendance or requirement counts as not given: it neither marks the cell nor gets
// printed. With 2 present and 3 required the cell is understaffed, and groupCellInfo 1, 2 and 3
// give "2", "(3)" and "2 / 3" with the built-in templates.
void CCellContentCreator::AddGroupInfoEntry(CCellContent& content, int attendance, int requirement,
                                            COLORREF textColor) const
{
    const bool understaffed =
        formatGroupUnderstaffing && attendance >= 0 && requirement >= 0 && attendance < requirement;
    // Happens before the text is known, so understaffing shows even when groupCellInfo selects no
    // text. It discards the colours set so far; darkening the cell after this call would alter the
    // configured warning colour.
    if (understaffed)
        SetBoth(content, understaffedBackgroundColor);
    std::u16string text;
    if (groupCellInfo == 1 && attendance >= 0)
        text = ExpandPrintfTemplateOr(groupAttendanceFormat, kAttendanceFormat, {attendance});
    else if (groupCellInfo == 2 && requirement >= 0)
        text = ExpandPrintfTemplateOr(groupRequirementFormat, kRequirementFormat, {requirement});
    else if (groupCellInfo == 3 && attendance >= 0 && requirement >= 0)
        text = ExpandMessageTemplateOr(groupAttendanceAndRequirementFormat, kAttendanceAndRequirementFormat,
                                       {attendance, requirement});
    // Covers a mode that selects nothing, a count that is not given and a template that expands to
    // nothing. The cell then has no entry at all.
    if (text.empty())
        return;
    CCellContentEntry& entry = content.AddEntry();
    entry.text = std::move(text);
    entry.textColor = understaffed ? understaffedTextColor : textColor;
    entry.fullKind = EntryText;
    entry.compactKind = EntryBackgroundOnly;
}

// Layers the background much like an employee's cell, but has no shift entries. The staffing step
// comes last because it may replace both halves.
std::unique_ptr<CCellContent> CCellContentCreator::CreateForGroup(const CGroupScheduleDateData& record,
                                                                  std::uint32_t date,
                                                                  std::int32_t planType) const
{
    auto content = std::make_unique<CCellContent>();
    ApplyDateBackground(*content, date, record.holiday, planType);
    // Own colours and the combination colour exclude each other: a group's own background becomes
    // the row colour, otherwise both halves are darkened, which turns a white day into the default
    // 0xE0E0E0.
    const bool ownColors = useRowItemColors && record.group != nullptr;
    if (ownColors)
        content->rowColor = record.group->GetColorScheduleBk();
    else
        DarkenBoth(*content, groupCellCombinationBackgroundColor);
    if (!record.leaveBans.empty())
        DarkenBoth(*content, leaveBanBackgroundColor);
    for (qmt_data::ISpecialPeriod* period : record.specialPeriods)
        if (period != nullptr)
            DarkenBoth(*content, period->GetColor());
    // Until the record marks its counts as known, the cell shows neither numbers nor the
    // understaffed colour.
    if (record.staffingKnown)
        AddGroupInfoEntry(*content, record.attendanceCount, record.requirement,
                          ownColors ? record.group->GetColorScheduleFg() : groupCellInfoTextColor);
    return content;
}

// The cell gets exactly one entry, even for an empty name. The name is copied, so the view needs
// to stay valid just during the call.
std::unique_ptr<CCellContent> CCellContentCreator::CreateForRosterCell(const CRosterCellData& cell,
                                                                       std::uint32_t date,
                                                                       qmt_data::IHoliday* holiday,
                                                                       std::int32_t planType,
                                                                       std::u16string_view name) const
{
    auto content = std::make_unique<CCellContent>();
    content->selectable = true;
    ApplyDateBackground(*content, date, holiday, planType);

    CCellContentEntry& entry = content->AddEntry();
    entry.text = std::u16string(name);
    // The workplace is looked up only if the setting asks for it and the cell has a schedule item;
    // otherwise the plain name set above stays.
    qmt_data::IWorkplace* workplace =
        rosterShowWorkplaces && cell.scheduleItem != nullptr ? cell.scheduleItem->GetWorkplace() : nullptr;
    if (workplace != nullptr)
        entry.text =
            ExpandMessageTemplateOr(rosterWorkplaceEmployeeFormat, kRosterWorkplaceEmployeeFormat,
                                    {qmt::TextOrEmpty(workplace->GetShortName()), std::u16string(name)});
    // Text colour, bold and background are taken as a set, either from the employee or from the
    // settings, and are not mixed.
    if (rosterEmployeeCustomColors && cell.employee != nullptr) {
        entry.textColor = cell.employee->GetColorNameFg();
        entry.bold = cell.employee->GetBoldText();
        entry.backgroundColor = cell.employee->GetColorNameBk();
    } else {
        entry.textColor = rosterNameTextColor;
        entry.bold = rosterNameBoldText;
        entry.backgroundColor = rosterNameBackgroundColor;
    }
    // Stored as a flag: anything but left is centred.
    entry.alignment = rosterNameAlignment == 0 ? AlignLeft : AlignCentre;
    // Placed after the colours because the sign copies the text colour.
    if (cell.scheduleItem != nullptr && cell.scheduleItem->IsModifiedShift() &&
        cell.scheduleItem->GetModifiedShift() != nullptr)
        SetModifiedShiftSign(entry, cell.scheduleItem->GetModifiedShift());
    entry.fullKind = EntryText;
    entry.compactKind = EntryBackgroundOnly;

    if (cell.note != nullptr && showNoteIndicator)
        content->SetIndicator(noteIndicatorPosition, noteIndicatorColor);
    if (cell.birthday && showBirthdayIndicator)
        content->SetIndicator(birthdayIndicatorPosition, birthdayIndicatorColor);
    return content;
}

// Serves two kinds of row: requirementRow selects text and style, while the staffing check is the
// same for both, so an understaffed day is marked in either. A negative minimum or maximum means
// that none is set.
std::unique_ptr<CCellContent> CCellContentCreator::CreateForUtilization(std::uint32_t date, int plannedCount,
                                                                        int minimum, int maximum,
                                                                        bool requirementRow,
                                                                        qmt_data::IHoliday* holiday,
                                                                        std::int32_t planType) const
{
    auto content = std::make_unique<CCellContent>();
    ApplyDateBackground(*content, date, holiday, planType);
    bool understaffed = false, overstaffed = false;
    if (utilizationShowUnderOverStaffing) {
        // The limits themselves are within range: with a minimum of 2 and a maximum of 4, 1
        // planned is under, 5 is over, and 2 and 4 are neither.
        understaffed = plannedCount >= 0 && minimum >= 0 && plannedCount < minimum;
        // The maximum counts only together with a minimum, so 5 planned against a maximum of 4
        // alone is not marked.
        overstaffed = plannedCount >= 0 && minimum >= 0 && maximum >= 0 && plannedCount > maximum;
    }
    std::u16string text;
    if (requirementRow) {
        // With the built-in texts 2 and 4 give "2 / 4", 2 without a maximum gives "2 / -", and 2
        // with the maximum switched off gives "2". Without a minimum the maximum is not shown
        // either.
        if (minimum < 0)
            text = utilizationNoRequirementText;
        else if (utilizationShowMaxRequirement)
            text = ExpandMessageTemplateOr(
                utilizationMinMaxRequirementFormat, kMinMaxRequirementFormat,
                {Decimal(minimum), maximum < 0 ? utilizationNoMaxRequirementText : Decimal(maximum)});
        else
            text = ExpandPrintfTemplateOr(utilizationMinRequirementFormat, kValueFormat, {Decimal(minimum)});
    } else {
        text = ExpandPrintfTemplateOr(utilizationPlannedCountFormat, kValueFormat, {Decimal(plannedCount)});
    }
    const UtilizationStyle& style = requirementRow ? requirementStyle : plannedCountStyle;
    CCellContentEntry& entry = content->AddEntry();
    entry.text = std::move(text);
    ApplyStyle(entry, style);
    // Must follow ApplyStyle, which would reset the text colour. If the maximum lies below the
    // minimum both flags can be true, as with 3 planned, minimum 4 and maximum 2; understaffing
    // then wins.
    if (understaffed) {
        entry.textColor = understaffedTextColor;
        entry.backgroundColor = understaffedBackgroundColor;
    } else if (overstaffed) {
        entry.textColor = overstaffedTextColor;
        entry.backgroundColor = overstaffedBackgroundColor;
    }
    entry.fullKind = EntryText;
    entry.compactKind = EntryBackgroundOnly;
    // Tints the cell and not the entry, so the date colours still have their effect. Staffing
    // colours sit on the entry and are not darkened by this.
    DarkenBoth(*content, style.backgroundColor);
    return content;
}

// Makes no staffing check, as it receives no limits to compare with. A negative count shows
// utilizationNoAbsentCountText, whereas 0 is a real count and prints as "0" with the built-in
// template.
std::unique_ptr<CCellContent> CCellContentCreator::CreateForAbsentCount(std::uint32_t date, int absentCount,
                                                                        qmt_data::IHoliday* holiday,
                                                                        std::int32_t planType) const
{
    auto content = std::make_unique<CCellContent>();
    ApplyDateBackground(*content, date, holiday, planType);
    CCellContentEntry& entry = content->AddEntry();
    entry.text = absentCount < 0 ? utilizationNoAbsentCountText
                                 : ExpandPrintfTemplateOr(utilizationAbsentCountFormat, kValueFormat,
                                                          {Decimal(absentCount)});
    ApplyStyle(entry, absentCountStyle);
    entry.fullKind = EntryText;
    entry.compactKind = EntryBackgroundOnly;
    // With the default 0xFFFFD0 a white day takes the tint, while a default Saturday of 0x00FF80
    // stays as it is, none of its channels being brighter than the tint's.
    DarkenBoth(*content, absentCountStyle.backgroundColor);
    return content;
}

} // namespace qmt_plan
