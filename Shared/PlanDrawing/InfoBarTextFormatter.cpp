/*
 * Builds the one-line texts that describe a date, a selection, or an employee, group, roster or
 * utilization cell, from templates that settings can replace. LoadSettings fills the templates,
 * the regional formats and the number formatters, so it has to run before texts are requested. The
 * public methods join fragments in a fixed order: plan type, date, extras such as a holiday, name,
 * then the details. Many of the fragment helpers answer an empty string when they have nothing to
 * show, which lets callers append them without testing first. Schedule items go through
 * ScheduleItemText, which picks the wording by kind of item.
 */
#include "InfoBarTextFormatter.h"

#include "DataInputItemLists.h"
#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "RosterCellData.h"
#include "RosterList.h"
#include "ScheduleDateData.h"
#include "ScheduleItemHelpers.h"

#include <DayNumber.h>
#include <InsertTemplate.h>
#include <NullSafeText.h>
#include <algorithm>
#include <cmath>
#include <qmt_data.h>

namespace qmt_plan {
namespace {

using namespace settings_detail;
using qmt_toolkit::ExpandMessageTemplateOr;
using qmt_toolkit::ExpandPrintfTemplateOr;
using qmt_toolkit::TemplateInsert;

// Resource texts.
constexpr int kAnonymizedAbsenceName = 890;
// First id of a run: DateLabel adds the weekday number to it, and likewise to the base of the
// short names.
constexpr int kWeekdayNames = 1000;
constexpr int kShortWeekdayNames = 1020;
// First of three consecutive labels; GetStatisticsText also reads the two ids after it.
constexpr int kStatisticsLabels = 25230;
constexpr int kToday = 26000;
constexpr int kActualPlan = 26010;
constexpr int kTargetPlan = 26011;
constexpr int kSelectionDate = 26020;
constexpr int kSelectionRange = 26021;
constexpr int kSelectionNameDate = 26025;
constexpr int kSelectionNameRange = 26026;
constexpr int kBirthday = 26030;
constexpr int kLeaveBan = 26040;
constexpr int kNotEmployed = 26060;
constexpr int kNotMemberOfGroup = 26070;
constexpr int kNotMemberOfGroups = 26071;
constexpr int kFirstHalf = 26090;
constexpr int kSecondHalf = 26091;
constexpr int kDifference = 26100;
constexpr int kPlanned = 26220;
constexpr int kPlannedMinimum = 26221;
constexpr int kPlannedMinimumMaximum = 26222;
constexpr int kUnderstaffed = 26230;
constexpr int kOverstaffed = 26231;
constexpr int kAbsent = 26250;

// Built-in templates, also the fallbacks of templates that do not fit.
constexpr const char16_t* kPlanTypeInfoFormat = u"%s: ";
// The numbers refer to the values DateLabel passes: %1 the date, %2 the short weekday and %3 the
// full weekday. The default therefore shows the full weekday and the date.
constexpr const char16_t* kDateInfoFormat = u"%3 %1";
constexpr const char16_t* kBracketed = u" (%s)";
// The blank belongs to the template, so a text left out altogether leaves no stray space behind.
constexpr const char16_t* kBlankBefore = u" %s";
constexpr const char16_t* kDashed = u" --- %s";
constexpr const char16_t* kLeaveBansFormat = u" --- %s (%s)";
constexpr const char16_t* kSeparator = u" / ";
constexpr const char16_t* kValue = u"%s";
constexpr const char16_t* kHalfDayFormat = u"%s (%s)";
constexpr const char16_t* kStartEndFormat = u"%s (%s-%s)";
// The values are numbered name, times, hours, workplace, so the workplace comes first in the
// brackets although it is the fourth value. A result might read "Early (Ward; 06:00-14:00;
// 8.00h)".
constexpr const char16_t* kShiftTypeWorkplaceFormat = u"%1 (%4; %2; %3h)";
constexpr const char16_t* kShiftTypeFormat = u"%1 (%2; %3h)";
// The fifth value is the difference in hours, which only modified shifts supply.
constexpr const char16_t* kModifiedShiftWorkplaceFormat = u"%1 (%4; %2; %3h / %5h)";
constexpr const char16_t* kModifiedShiftFormat = u"%1 (%2; %3h / %5h)";
constexpr const char16_t* kShiftTimesFormat = u"%s-%s";
// Seven values in order: the name, then three pairs of label and value.
constexpr const char16_t* kStatisticsValueFormat = u"%s --- %s: %s; %s: %s; %s: %s";
constexpr const char16_t* kDifferenceFormat = u" --- %s: %s";

// The fallback replaces a format that does not fit the values, so a badly edited setting still
// yields a readable text.
std::u16string Printf(std::u16string_view format, std::u16string_view fallback,
                      std::vector<TemplateInsert> values)
{
    return ExpandPrintfTemplateOr(format, fallback, values);
}

// Here the template itself is a resource text, and the fallback covers a resource that does not
// fit the values.
std::u16string StringTemplate(int id, std::u16string_view fallback, std::vector<TemplateInsert> values)
{
    return ExpandPrintfTemplateOr(LoadPlanString(id), fallback, values);
}

// Periods and bans by start, then end (an open end first).
template <class Item> std::vector<Item*> SortedByPeriod(std::vector<Item*> items)
{
    // The items were taken by value, so sorting leaves the caller's list alone. Of two periods
    // starting on day 10, one ending on day 15 comes before one ending on day 20, and equal
    // periods keep their given order.
    std::stable_sort(items.begin(), items.end(), [](Item* a, Item* b) {
        if (a->GetStart() != b->GetStart())
            return a->GetStart() < b->GetStart();
        return a->GetEnd() < b->GetEnd();
    });
    return items;
}

std::u16string Join(const std::vector<std::u16string>& parts, std::u16string_view separator)
{
    std::u16string text;
    JoinStrings(text, parts, separator);
    return text;
}

} // namespace

// This sets the templates but not the date, time and number formats, which LoadSettings prepares.
CInfoBarTextFormatter::CInfoBarTextFormatter() : settings(GetPlanServices().settings)
{
    SetDefaults();
}

CInfoBarTextFormatter::~CInfoBarTextFormatter() = default;

// These values are also the fallbacks for the keys read in LoadSettings, so a template changed
// here changes what a missing key gives.
void CInfoBarTextFormatter::SetDefaults()
{
    showActualPlanInfo = false;
    showTargetPlanInfo = true;
    planTypeInfoFormat = kPlanTypeInfoFormat;
    dateInfoFormat = kDateInfoFormat;
    formatTodayCell = true;
    dateExtrasFormat = kBracketed;
    showBirthday = true;
    nameFormat = kBlankBefore;
    specialPeriodsFormat = kBracketed;
    specialPeriodsSeparator = kSeparator;
    leaveBansFormat = kLeaveBansFormat;
    leaveBansNoDescriptionFormat = kDashed;
    leaveBansSeparator = kSeparator;
    unemployedFormat = kDashed;
    noGroupMemberFormat = kDashed;
    scheduleItemFormat = kDashed;
    // This default is a resource text rather than a constant, so it is loaded anew whenever the
    // defaults are set.
    anonymizedAbsenceName = LoadPlanString(kAnonymizedAbsenceName);
    absenceAllDayFormat = kValue;
    absenceHalfDayFormat = kHalfDayFormat;
    absenceStartEndFormat = kStartEndFormat;
    shiftTypeWorkplaceFormat = kShiftTypeWorkplaceFormat;
    shiftTypeFormat = kShiftTypeFormat;
    modifiedShiftWorkplaceFormat = kModifiedShiftWorkplaceFormat;
    modifiedShiftFormat = kModifiedShiftFormat;
    // Custom shifts start with the same wording as ordinary shift types; the name, times and hours
    // have the same numbers in both.
    customShiftFormat = kShiftTypeFormat;
    shiftTimesFormat = kShiftTimesFormat;
    shiftTimesSeparator = u"; ";
    actualHoursPrecision = 2;
    shiftDifferencePrecision = 2;
    statisticsValueFormat = kStatisticsValueFormat;
    showUnderOverStaffing = true;
    utilizationNameFormat = kBlankBefore;
    utilizationDataFormat = kDashed;
    utilizationStaffingFormat = kHalfDayFormat;
    planDifferencePrecision = 2;
    differenceFormat = kDifferenceFormat;
    planDifferenceSignAlways = false;
    rosterItemNameFormat = kDashed;
}

void CInfoBarTextFormatter::LoadSettings()
{
    // Starting from the defaults makes a repeated load independent of the one before: a key that
    // has since been removed falls back to the built-in value, not to the value read last time.
    SetDefaults();
    qmt_settings::ISettings* s = settings;
    showActualPlanInfo = ReadBool(s, "InfoBarShowActualPlanInfo", showActualPlanInfo);
    showTargetPlanInfo = ReadBool(s, "InfoBarShowTargetPlanInfo", showTargetPlanInfo);
    planTypeInfoFormat = ReadString(s, "InfoBarPlanTypeInfoFormat", planTypeInfoFormat);
    dateInfoFormat = ReadString(s, "InfoBarDateInfoFormat", dateInfoFormat);
    formatTodayCell = ReadBool(s, "FormatTodayCell", formatTodayCell);
    dateExtrasFormat = ReadString(s, "InfoBarDateHolidayTodayInfoFormat", dateExtrasFormat);
    showBirthday = ReadBool(s, "ShowBirthdayIndicator", showBirthday);
    nameFormat = ReadString(s, "InfoBarDateStaffItemDisplayNameFormat", nameFormat);
    specialPeriodsFormat = ReadString(s, "InfoBarSpecialPeriodsFormat", specialPeriodsFormat);
    specialPeriodsSeparator = ReadString(s, "InfoBarSpecialPeriodsSeparator", specialPeriodsSeparator);
    leaveBansFormat = ReadString(s, "InfoBarLeaveBansFormat", leaveBansFormat);
    leaveBansNoDescriptionFormat =
        ReadString(s, "InfoBarLeaveBansFormatNoDescription", leaveBansNoDescriptionFormat);
    leaveBansSeparator = ReadString(s, "InfoBarLeaveBansSeparator", leaveBansSeparator);
    unemployedFormat = ReadString(s, "InfoBarUnemployedFormat", unemployedFormat);
    noGroupMemberFormat = ReadString(s, "InfoBarNoGroupMemberFormat", noGroupMemberFormat);
    scheduleItemFormat = ReadString(s, "InfoBarScheduleItemFormat", scheduleItemFormat);
    anonymizedAbsenceName = ReadString(s, "AnonymizedAbsenceName", anonymizedAbsenceName);
    absenceAllDayFormat = ReadString(s, "InfoBarAbsenceAllDayFormat", absenceAllDayFormat);
    absenceHalfDayFormat = ReadString(s, "InfoBarAbsenceHalfDayFormat", absenceHalfDayFormat);
    absenceStartEndFormat = ReadString(s, "InfoBarAbsenceStartEndFormat", absenceStartEndFormat);
    shiftTypeWorkplaceFormat = ReadString(s, "InfoBarShiftTypeItemWorkplaceFormat", shiftTypeWorkplaceFormat);
    shiftTypeFormat = ReadString(s, "InfoBarShiftTypeItemFormat", shiftTypeFormat);
    modifiedShiftWorkplaceFormat =
        ReadString(s, "InfoBarModifiedShiftWorkplaceFormat", modifiedShiftWorkplaceFormat);
    modifiedShiftFormat = ReadString(s, "InfoBarModifiedShiftFormat", modifiedShiftFormat);
    customShiftFormat = ReadString(s, "InfoBarCustomShiftFormat", customShiftFormat);
    shiftTimesFormat = ReadString(s, "InfoBarShiftTimesFormat", shiftTimesFormat);
    shiftTimesSeparator = ReadString(s, "InfoBarShiftTimesSeparator", shiftTimesSeparator);
    actualHoursPrecision = ReadInt(s, "InfoBarActualHoursFormatPrecision", actualHoursPrecision);
    shiftDifferencePrecision =
        ReadInt(s, "InfoBarModifiedShiftDifferenceFormatPrecision", shiftDifferencePrecision);
    statisticsValueFormat = ReadString(s, "InfoBarStatisticsValueFormat", statisticsValueFormat);
    // The second key, true unless set, is read first and its answer goes along as a fourth
    // argument, which no other read here supplies.
    showUnderOverStaffing = ReadBool(s, "StaffUtilizationListShowUnderOverStaffing", showUnderOverStaffing,
                                     ReadBool(s, "StaffUtilizationListGetSettingsFromDatabase", true));
    utilizationNameFormat = ReadString(s, "InfoBarUtilizationNameFormat", utilizationNameFormat);
    utilizationDataFormat = ReadString(s, "InfoBarUtilizationDataFormat", utilizationDataFormat);
    utilizationStaffingFormat =
        ReadString(s, "InfoBarUtilizationUnderOverstaffingFormat", utilizationStaffingFormat);
    planDifferencePrecision =
        ReadInt(s, "CellDifferenceActualTargetPlanValueFormatPrecision", planDifferencePrecision);
    differenceFormat = ReadString(s, "InfoBarDifferenceActualTargetPlanFormat", differenceFormat);
    planDifferenceSignAlways =
        ReadBool(s, "CellDifferenceActualTargetPlanValueSignAlways", planDifferenceSignAlways);
    rosterItemNameFormat = ReadString(s, "InfoBarRosterItemNameFormat", rosterItemNameFormat);

    // Date format, time format and decimal separator come from the user's regional settings, not
    // from the settings keys.
    dateFormat = qmt_toolkit::GetUserDateFormat();
    timeFormat = qmt_toolkit::GetUserTimeFormat();
    const std::u16string separator = qmt_toolkit::GetUserDecimalSeparator();
    // The formatters copy the precisions into their set-up, so they must be created after the keys
    // are read. The last argument asks for a sign on positive numbers too: off for hours, on for
    // shift differences such as +1.50, and configurable for plan differences.
    hoursFormatter = qmt_toolkit::CNumberFormatter(separator, actualHoursPrecision, false);
    shiftDifferenceFormatter = qmt_toolkit::CNumberFormatter(separator, shiftDifferencePrecision, true);
    planDifferenceFormatter =
        qmt_toolkit::CNumberFormatter(separator, planDifferencePrecision, planDifferenceSignAlways);
}

// Type 0 is the actual plan and type 1 the target plan, each with its own switch; any other type
// gives no prefix.
std::u16string CInfoBarTextFormatter::PlanPrefix(std::int32_t planType) const
{
    std::u16string name;
    if (planType == 0 && showActualPlanInfo)
        name = LoadPlanString(kActualPlan);
    else if (planType == 1 && showTargetPlanInfo)
        name = LoadPlanString(kTargetPlan);
    // An empty name skips the template, which would otherwise leave a lone colon in front of the
    // date. By default this is the case for the actual plan.
    return name.empty() ? name : Printf(planTypeInfoFormat, kPlanTypeInfoFormat, {name});
}

std::u16string CInfoBarTextFormatter::DateLabel(std::uint32_t date) const
{
    const int weekday = GetWeekdayOf(date);
    // All three values are passed whatever the template uses, so a setting can switch to the short
    // weekday with %2.
    return ExpandMessageTemplateOr(dateInfoFormat, kDateInfoFormat,
                                   {FormatDate(date, dateFormat.empty() ? nullptr : dateFormat.c_str()),
                                    LoadPlanString(kShortWeekdayNames + weekday),
                                    LoadPlanString(kWeekdayNames + weekday)});
}

qmt_data::IHoliday* CInfoBarTextFormatter::HolidayOn(std::uint32_t date)
{
    qmt_data::IData* data = GetPlanServices().data;
    // The order of the tests matters: the holidays are requested only once the data exists and is
    // loaded. Until then a date simply has no holiday. Texts built from an employee or group
    // record use the record's holiday instead.
    return data != nullptr && data->IsLoaded() && data->GetHolidays() != nullptr
               ? data->GetHolidays()->FindByDate(date)
               : nullptr;
}

std::u16string CInfoBarTextFormatter::DateExtras(std::uint32_t date, qmt_data::IHoliday* holiday,
                                                 bool withBirthday) const
{
    // The extras share one pair of brackets, in the order holiday, today, birthday. A plain date
    // collects none and gets no brackets at all.
    std::vector<std::u16string> extras;
    if (holiday != nullptr)
        extras.push_back(qmt::TextOrEmpty(holiday->GetName()));
    if (formatTodayCell && date == GetToday())
        extras.push_back(LoadPlanString(kToday));
    // The caller says whether the date is a birthday and the setting whether birthdays are shown;
    // both must hold.
    if (withBirthday && showBirthday)
        extras.push_back(LoadPlanString(kBirthday));
    return extras.empty() ? std::u16string()
                          : Printf(dateExtrasFormat, kBracketed, {Join(extras, dateExtrasSeparator)});
}

std::u16string CInfoBarTextFormatter::Name(std::u16string_view name) const
{
    // An empty name must not reach the template, whose leading blank would remain in the text.
    return name.empty() ? std::u16string() : Printf(nameFormat, kBlankBefore, {std::u16string(name)});
}

std::u16string
CInfoBarTextFormatter::SpecialPeriods(const std::vector<qmt_data::ISpecialPeriod*>& periods) const
{
    std::vector<std::u16string> names;
    // Periods without a name are skipped, so the list has no separators with nothing between them.
    // If none has a name, the whole fragment is dropped.
    for (qmt_data::ISpecialPeriod* period : SortedByPeriod(periods))
        if (const std::u16string name = qmt::TextOrEmpty(period->GetName()); !name.empty())
            names.push_back(name);
    return names.empty() ? std::u16string()
                         : Printf(specialPeriodsFormat, kBracketed, {Join(names, specialPeriodsSeparator)});
}

std::u16string CInfoBarTextFormatter::LeaveBans(const std::vector<qmt_data::ILeaveBan*>& bans) const
{
    if (bans.empty())
        return {};
    std::vector<std::u16string> descriptions;
    for (qmt_data::ILeaveBan* ban : SortedByPeriod(bans))
        if (const std::u16string text = qmt::TextOrEmpty(ban->GetDescription()); !text.empty())
            descriptions.push_back(text);
    const std::u16string label = LoadPlanString(kLeaveBan);
    // Bans without any description are still announced, by the label alone. If one of two bans is
    // described as "Stocktaking", the default gives the label followed by "(Stocktaking)".
    if (descriptions.empty())
        return Printf(leaveBansNoDescriptionFormat, kDashed, {label});
    return Printf(leaveBansFormat, kLeaveBansFormat, {label, Join(descriptions, leaveBansSeparator)});
}

std::u16string CInfoBarTextFormatter::NotMember(const std::vector<qmt_data::IGroup*>& groups,
                                                bool groupsUnion) const
{
    if (groups.empty())
        return {};
    // One group and several groups have separate resource texts, as the sentence differs. The
    // finished sentence then goes into the configurable frame below.
    const std::u16string text = StringTemplate(groups.size() == 1 ? kNotMemberOfGroup : kNotMemberOfGroups,
                                               kValue, {GetGroupsDisplayName(groups, groupsUnion)});
    return Printf(noGroupMemberFormat, kDashed, {text});
}

// A shift with a break has two parts, which the default templates join as in "08:00-12:00;
// 13:00-17:00". No parts give an empty text.
std::u16string CInfoBarTextFormatter::ShiftTimes(const std::vector<std::pair<int, int>>& parts) const
{
    std::vector<std::u16string> texts;
    for (const auto& [start, end] : parts)
        texts.push_back(Printf(shiftTimesFormat, kShiftTimesFormat,
                               {FormatTimeOfDay(start, timeFormat), FormatTimeOfDay(end, timeFormat)}));
    return Join(texts, shiftTimesSeparator);
}

std::u16string CInfoBarTextFormatter::ShiftTypeText(qmt_data::IShiftType* shiftType, std::uint32_t date,
                                                    qmt_data::IWorkplace* workplace) const
{
    if (shiftType == nullptr)
        return {};
    // A shift type keeps its times and hours by class of day, so the same shift can read
    // differently on two dates.
    const int day = GetDayClass(date);
    std::vector<std::pair<int, int>> parts;
    // The count is limited to 0 to 3 before it drives the loop: a count of 5 reads three parts and
    // a negative one reads none.
    const int count = std::clamp(shiftType->GetPartCount(day), 0, 3);
    for (int part = 0; part < count; ++part)
        parts.emplace_back(shiftType->GetStartAt(day, part), shiftType->GetEndAt(day, part));
    // The order must match the numbers in the templates. The workplace slot is filled even when
    // there is no workplace, so a template that mentions %4 still finds a value.
    const std::vector<TemplateInsert> values{
        qmt::TextOrEmpty(shiftType->GetName()), ShiftTimes(parts),
        hoursFormatter.Format(shiftType->GetActualHours(day)),
        qmt::TextOrEmpty(workplace != nullptr ? workplace->GetName() : nullptr)};
    // The choice depends on whether a workplace is assigned, not on its name; a workplace without
    // a name still uses the workplace template.
    return workplace != nullptr
               ? ExpandMessageTemplateOr(shiftTypeWorkplaceFormat, kShiftTypeWorkplaceFormat, values)
               : ExpandMessageTemplateOr(shiftTypeFormat, kShiftTypeFormat, values);
}

std::u16string CInfoBarTextFormatter::AbsenceText(qmt_data::IAbsence* absence, bool anonymised) const
{
    // An anonymised absence needs no leave type, because its name comes from the settings and the
    // real one is not read.
    if (absence == nullptr || (!anonymised && absence->GetLeaveType() == nullptr))
        return {};
    const std::u16string name =
        anonymised ? anonymizedAbsenceName : qmt::TextOrEmpty(absence->GetLeaveType()->GetName());
    // Anonymising replaces the name alone; half days and times are still shown.
    switch (absence->GetTimeOfDay()) {
    case qmt_data::FirstHalf:
    case qmt_data::SecondHalf:
        return Printf(absenceHalfDayFormat, kHalfDayFormat,
                      {name, LoadPlanString(absence->GetTimeOfDay() == qmt_data::FirstHalf ? kFirstHalf
                                                                                           : kSecondHalf)});
    case qmt_data::TimeRange:
        return Printf(absenceStartEndFormat, kStartEndFormat,
                      {name, FormatTimeOfDay(absence->GetStartAt(), timeFormat),
                       FormatTimeOfDay(absence->GetEndAt(), timeFormat)});
    // Any other time of day is worded as a whole day.
    default:
        return Printf(absenceAllDayFormat, kValue, {name});
    }
}

// The kinds are tested in turn and the first match decides. An item whose matching object is
// missing gives an empty text. The anonymised flag affects absences alone; shifts keep their
// names.
std::u16string CInfoBarTextFormatter::ScheduleItemText(qmt_data::IScheduleItem* item, bool anonymised) const
{
    if (item == nullptr)
        return {};
    if (item->IsAbsence())
        return AbsenceText(item->GetAbsence(), anonymised);
    if (item->IsFixedShift()) {
        qmt_data::IFixedShift* shift = item->GetFixedShift();
        // A fixed shift has no times of its own here, so they come from its shift type for the
        // item's date.
        return shift != nullptr ? ShiftTypeText(shift->GetShiftType(), item->GetDate(), shift->GetWorkplace())
                                : std::u16string();
    }
    if (item->IsModifiedShift()) {
        qmt_data::IModifiedShift* shift = item->GetModifiedShift();
        if (shift == nullptr || shift->GetShiftType() == nullptr)
            return {};
        std::vector<TimeRange> parts;
        // Unlike a fixed shift, a modified one can differ from its type, so its time ranges are
        // taken from the item and its hours from the shift.
        GetScheduleItemTimeRanges(parts, item);
        qmt_data::IWorkplace* workplace = shift->GetWorkplace();
        // The first four values keep the numbering used for ordinary shift types; the difference
        // is added as the fifth.
        const std::vector<TemplateInsert> values{
            qmt::TextOrEmpty(shift->GetShiftType()->GetName()), ShiftTimes(parts),
            hoursFormatter.Format(shift->GetActualHours()),
            qmt::TextOrEmpty(workplace != nullptr ? workplace->GetName() : nullptr),
            shiftDifferenceFormatter.Format(shift->GetActualHoursDifference())};
        return workplace != nullptr
                   ? ExpandMessageTemplateOr(modifiedShiftWorkplaceFormat, kModifiedShiftWorkplaceFormat,
                                             values)
                   : ExpandMessageTemplateOr(modifiedShiftFormat, kModifiedShiftFormat, values);
    }
    if (item->IsCustomShift()) {
        qmt_data::ICustomShift* shift = item->GetCustomShift();
        if (shift == nullptr)
            return {};
        std::vector<TimeRange> parts;
        GetScheduleItemTimeRanges(parts, item);
        qmt_data::IWorkplace* workplace = shift->GetWorkplace();
        // A custom shift carries its own name instead of a shift type's, and there is no
        // difference to show, so four values are enough.
        const std::vector<TemplateInsert> values{
            qmt::TextOrEmpty(shift->GetName()), ShiftTimes(parts),
            hoursFormatter.Format(shift->GetActualHours()),
            qmt::TextOrEmpty(workplace != nullptr ? workplace->GetName() : nullptr)};
        return workplace != nullptr
                   ? ExpandMessageTemplateOr(customShiftWorkplaceTemplate, kShiftTypeWorkplaceFormat, values)
                   : ExpandMessageTemplateOr(customShiftFormat, kShiftTypeFormat, values);
    }
    // A shift from a cycle is worded like a fixed shift, with shift type and workplace taken from
    // the cycle element.
    if (item->IsShiftCycleShift()) {
        qmt_data::IShiftCycleElement* element = item->GetShiftCycleElement();
        return element != nullptr
                   ? ShiftTypeText(element->GetShiftType(), item->GetDate(), element->GetWorkplace())
                   : std::u16string();
    }
    return {};
}

std::u16string CInfoBarTextFormatter::Difference(const CEmployeeScheduleDateData& record) const
{
    // The difference appears only if it was computed, the plans differ and the record does not
    // mark it as protected.
    if (!record.differenceComputed || record.plansEqual || record.differenceProtected)
        return {};
    return Printf(differenceFormat, kDifferenceFormat,
                  {LoadPlanString(kDifference), planDifferenceFormatter.Format(record.difference)});
}

std::u16string CInfoBarTextFormatter::GetDateText(std::uint32_t date, std::int32_t planType,
                                                  bool withoutPlanType) const
{
    // No employee is involved here, so the birthday is switched off and the holiday is looked up
    // directly.
    return (withoutPlanType ? std::u16string() : PlanPrefix(planType)) + DateLabel(date) +
           DateExtras(date, HolidayOn(date), false);
}

std::u16string CInfoBarTextFormatter::GetSelectionText(std::u16string_view name, std::uint32_t first,
                                                       std::uint32_t last, std::int32_t planType) const
{
    std::u16string text = PlanPrefix(planType);
    const std::u16string owner(name);
    // A single day and a range, with and without a name, have four separate resource texts. With
    // the fallbacks, a named range reads "name: first - last" and an unnamed single day is just
    // its date label.
    if (first == last)
        text += name.empty() ? StringTemplate(kSelectionDate, kValue, {DateLabel(first)})
                             : StringTemplate(kSelectionNameDate, u"%s: %s", {owner, DateLabel(first)});
    else
        text += name.empty()
                    ? StringTemplate(kSelectionRange, u"%s - %s", {DateLabel(first), DateLabel(last)})
                    : StringTemplate(kSelectionNameRange, u"%s: %s - %s",
                                     {owner, DateLabel(first), DateLabel(last)});
    return text;
}

std::u16string CInfoBarTextFormatter::GetEmployeeSelectionText(qmt_data::IEmployee* employee,
                                                               std::uint32_t first, std::uint32_t last,
                                                               std::int32_t planType,
                                                               std::u16string_view name) const
{
    // The selection is narrowed to the time the employee is employed. Without an employee the
    // dates go on unchanged.
    if (employee != nullptr) {
        qmt_data::IEmploymentPeriods* periods = employee->GetEmploymentPeriods();
        const std::uint32_t count = periods != nullptr ? periods->GetIntervalCount(first, last) : 0;
        // An employee without any employment in the range gets an empty text, without even the
        // plan prefix.
        if (count == 0)
            return {};
        // The arrays take their size from the count asked for just before, as GetIntervals writes
        // through plain pointers.
        std::vector<std::uint32_t> starts(count), ends(count);
        const std::uint32_t found = periods->GetIntervals(starts.data(), ends.data(), first, last);
        if (found == 0)
            return {};
        // The text runs from the first start to the last end, and gaps are not mentioned:
        // intervals 5-10 and 20-25 are shown as 5-25.
        first = starts.front();
        // The smaller number guards the index: with room for 2 intervals and 3 reported, the end
        // is read from position 1.
        last = ends[std::min(found, count) - 1];
    }
    return GetSelectionText(name, first, last, planType);
}

std::u16string CInfoBarTextFormatter::GetEmployeeDateText(const CEmployeeScheduleDateData& record,
                                                          std::uint32_t date, std::int32_t planType,
                                                          std::u16string_view name) const
{
    std::u16string text = PlanPrefix(planType) + DateLabel(date);
    // For a date outside the employment the text stops after the notice. Birthday, special
    // periods, group membership, leave bans and schedule items are all left out.
    if (!record.employed)
        return text + DateExtras(date, record.holiday, false) + Name(name) +
               Printf(unemployedFormat, kDashed, {LoadPlanString(kNotEmployed)});
    text += DateExtras(date, record.holiday, record.birthday) + Name(name) +
            SpecialPeriods(record.specialPeriods);
    // The groups are copied into the vector type that NotMember expects. If the record names no
    // groups, nothing is added.
    if (!record.member)
        text += NotMember(std::vector<qmt_data::IGroup*>(record.groups.begin(), record.groups.end()),
                          record.groupsUnion);
    text += LeaveBans(record.leaveBans);
    // Items are framed one by one, so by default each has its own dashes. They follow the order of
    // the record.
    for (qmt_data::IScheduleItem* item : record.scheduleItems)
        text += Printf(scheduleItemFormat, kDashed, {ScheduleItemText(item, record.anonymizedAbsences)});
    return text + Difference(record);
}

std::u16string CInfoBarTextFormatter::GetGroupDateText(const CGroupScheduleDateData& record,
                                                       std::uint32_t date, std::int32_t planType,
                                                       std::u16string_view name) const
{
    // A group has no birthday, employment or schedule items, so its text ends with the leave bans.
    return PlanPrefix(planType) + DateLabel(date) + DateExtras(date, record.holiday, false) + Name(name) +
           SpecialPeriods(record.specialPeriods) + LeaveBans(record.leaveBans);
}

std::u16string CInfoBarTextFormatter::GetRosterItemText(const CRosterListItem* rosterItem,
                                                        const CRosterCellData* cell, std::uint32_t date,
                                                        std::int32_t planType, std::u16string_view name) const
{
    // The cell may be null, in which case there is no birthday to show.
    std::u16string text = PlanPrefix(planType) + DateLabel(date) +
                          DateExtras(date, HolidayOn(date), cell != nullptr && cell->birthday) + Name(name);
    // A schedule item in the cell takes precedence over the roster entry's own text. With neither
    // of them, the text ends after the name.
    if (cell != nullptr && cell->scheduleItem != nullptr)
        text += Printf(scheduleItemFormat, kDashed, {ScheduleItemText(cell->scheduleItem, cell->anonymised)});
    else if (rosterItem != nullptr)
        text += Printf(rosterItemNameFormat, kDashed, {rosterItem->text});
    return text;
}

std::u16string CInfoBarTextFormatter::GetUtilizationShiftTypeText(std::u16string_view name,
                                                                  std::uint32_t date, int plannedCount,
                                                                  int minimum, int maximum,
                                                                  std::int32_t planType) const
{
    std::u16string text = PlanPrefix(planType) + DateLabel(date) + DateExtras(date, HolidayOn(date), false) +
                          Printf(utilizationNameFormat, kBlankBefore, {std::u16string(name)});
    std::u16string figures;
    // A negative limit means there is none, while 0 is a real minimum. With the fallback
    // templates, 3 planned reads "3" without limits, "3 (4)" with minimum 4, and "3 (4 - 6)" with
    // maximum 6 as well. Without a minimum the maximum is ignored.
    if (minimum < 0)
        figures = StringTemplate(kPlanned, u"%d", {plannedCount});
    else if (maximum < 0)
        figures = StringTemplate(kPlannedMinimum, u"%d (%d)", {plannedCount, minimum});
    else
        figures = StringTemplate(kPlannedMinimumMaximum, u"%d (%d - %d)", {plannedCount, minimum, maximum});
    if (showUnderOverStaffing) {
        // Counts equal to a limit are within it: with limits 4 and 6, 3 is understaffed, 4 and 6
        // are fine and 7 is overstaffed.
        const bool understaffed = minimum >= 0 && plannedCount < minimum;
        const bool overstaffed = minimum >= 0 && maximum >= 0 && plannedCount > maximum;
        // The note wraps the figures already built, so the default gives "3 (4 - 6)" followed by
        // the staffing word in brackets. If both conditions hold because the maximum is below the
        // minimum, understaffed wins.
        if (understaffed || overstaffed)
            figures = Printf(utilizationStaffingFormat, kHalfDayFormat,
                             {figures, LoadPlanString(understaffed ? kUnderstaffed : kOverstaffed)});
    }
    return text + Printf(utilizationDataFormat, kDashed, {figures});
}

std::u16string CInfoBarTextFormatter::GetUtilizationLeaveTypeText(std::u16string_view name,
                                                                  std::uint32_t date, int absentCount,
                                                                  std::int32_t planType) const
{
    std::u16string text = PlanPrefix(planType) + DateLabel(date) + DateExtras(date, HolidayOn(date), false) +
                          Printf(utilizationNameFormat, kBlankBefore, {std::u16string(name)});
    // A negative count leaves the figure out, whereas 0 is shown as a count.
    if (absentCount >= 0)
        text += Printf(utilizationDataFormat, kDashed, {StringTemplate(kAbsent, u"%d", {absentCount})});
    return text;
}

std::u16string CInfoBarTextFormatter::GetStatisticsText(std::u16string_view value1,
                                                        std::u16string_view value2,
                                                        std::u16string_view value3, std::int32_t planType,
                                                        std::u16string_view name) const
{
    // The three values arrive as finished texts and are not formatted again. The text carries no
    // date, and the name is passed to the template even when it is empty, since the other values
    // depend on their position.
    return PlanPrefix(planType) +
           Printf(statisticsValueFormat, kStatisticsValueFormat,
                  {std::u16string(name), LoadPlanString(kStatisticsLabels), std::u16string(value1),
                   LoadPlanString(kStatisticsLabels + 1), std::u16string(value2),
                   LoadPlanString(kStatisticsLabels + 2), std::u16string(value3)});
}

} // namespace qmt_plan
