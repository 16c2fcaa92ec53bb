/*
 * Carries working-time values between the settings, the model and one plain page per basic type.
 * ReadWorkingTimeDefaults supplies the defaults, DefaultPage turns them into a page, LoadPage
 * starts from that page and overwrites the fields its type has in the model, and ApplyPage writes
 * the same fields back. The remaining functions serve the hours-per-weekday table, whose columns
 * are rotated by the first day of the week while dayHours stays Monday first. Nothing is kept
 * between calls.
 */
#include "WorkingTimeModelRules.h"

#include <NumericEditRules.h>
#include <UserFormats.h>
#include <qmt_data_working_times.h>
#include <qmt_settings.h>

namespace qmt_organisation {

// The struct's own initial values serve as the fallback of each setting, so null settings and
// absent values lead to the same defaults.
WorkingTimeDefaults ReadWorkingTimeDefaults(qmt_settings::ISettings* settings)
{
    WorkingTimeDefaults defaults;
    if (settings == nullptr)
        return defaults;
    auto number = [settings](const char* key, double fallback) {
        return settings->GetSetting(key, true)->GetDouble(fallback);
    };
    defaults.dailyHours = number("WorkingTimeModelDlgDefaultDailyHours", defaults.dailyHours);
    defaults.weeklyHours = number("WorkingTimeModelDlgDefaultWeeklyHours", defaults.weeklyHours);
    defaults.monthlyHours = number("WorkingTimeModelDlgDefaultMonthlyHours", defaults.monthlyHours);
    defaults.totalHours = number("WorkingTimeModelDlgDefaultTotalHours", defaults.totalHours);
    const char16_t* workdays = settings->GetSetting("WorkingTimeModelDlgDefaultWorkdays", true)
                                   ->GetString(defaults.workdays.c_str());
    // A null pointer must not reach the std::u16string assignment, which would read through it.
    defaults.workdays = workdays != nullptr ? workdays : u"";
    defaults.subtractHolidays = settings->GetSetting("WorkingTimeModelDlgDefaultSubtractHolidays", true)
                                    ->GetBool(defaults.subtractHolidays);
    defaults.variableWeekdayHours =
        number("WorkingTimeModelDlgDefaultVariableWeekdayHours", defaults.variableWeekdayHours);
    defaults.basicType =
        settings->GetSetting("WorkingTimeModelDlgDefaultType", true)->GetInt(defaults.basicType);
    // The setting can hold any integer: 6 or -1 becomes kWeeklyHoursFixed, while 0 to 5 stay as
    // read.
    if (defaults.basicType < 0 || defaults.basicType >= kBasicTypeCount)
        defaults.basicType = kWeeklyHoursFixed; // an entry the combo box has
    return defaults;
}

// All days start as workdays, and a text of the wrong length skips the loop. u"11111000" gives
// Monday to Friday as workdays, with Saturday, Sunday and the holiday off.
std::array<bool, 8> WorkdaysFromText(std::u16string_view text)
{
    std::array<bool, 8> days;
    days.fill(true);
    if (text.size() == days.size()) {
        for (std::size_t i = 0; i < days.size(); ++i)
            days[i] = text[i] != u'0';
    }
    return days;
}

// The types without a single hour figure (0, 1 and 3) leave hours at 0; the other fields are
// filled whatever the type is.
WorkingTimePage DefaultPage(int basicType, const WorkingTimeDefaults& defaults)
{
    WorkingTimePage page;
    page.dailyHours = defaults.dailyHours;
    switch (basicType) {
    case kWeeklyHoursFixed:
        page.hours = defaults.weeklyHours;
        break;
    case kMonthlyHours:
        page.hours = defaults.monthlyHours;
        break;
    case kTotalHours:
        page.hours = defaults.totalHours;
        break;
    default:
        break;
    }
    page.workdays = WorkdaysFromText(defaults.workdays);
    page.subtractHolidays = defaults.subtractHolidays;
    page.dayHours.fill(defaults.variableWeekdayHours);
    // Weekdays that are off by default get 0 instead of the variable hours: u"11111000" with 8
    // hours gives 8 from Monday to Friday and 0 at the weekend. The length test matches the one in
    // WorkdaysFromText and keeps the index in range. The loop covers seven days, so the holiday
    // flag at index 7 plays no part.
    if (defaults.workdays.size() == 8) {
        for (std::size_t day = 0; day < page.dayHours.size(); ++day) {
            if (defaults.workdays[day] == u'0')
                page.dayHours[day] = 0;
        }
    }
    return page;
}

namespace {

// Tells which types have daily hours and the eight workday flags. LoadPage and ApplyPage both ask
// here, so the fields read and the fields written stay the same.
bool HasDayGroup(int basicType)
{
    return basicType == kDailyHours || basicType == kWeeklyHoursFixed || basicType == kMonthlyHours ||
           basicType == kTotalHours;
}

} // namespace

WorkingTimePage LoadPage(int basicType, qmt_data::IWorkingTimeModel* model,
                         const WorkingTimeDefaults& defaults)
{
    WorkingTimePage page = DefaultPage(basicType, defaults);
    if (model == nullptr)
        return page;
    if (HasDayGroup(basicType)) {
        page.dailyHours = model->GetDailyHours();
        for (std::size_t day = 0; day < page.workdays.size(); ++day)
            page.workdays[day] = model->IsWorkday(std::int32_t(day));
    }
    switch (basicType) {
    case kWeeklyHoursFixed:
        page.hours = model->GetWeeklyHours();
        page.subtractHolidays = model->GetSubtractHolidays();
        break;
    case kMonthlyHours:
        page.hours = model->GetMonthlyHours();
        page.subtractHolidays = model->GetSubtractHolidays();
        break;
    // Holiday subtraction is not exchanged for this type: the page keeps the default flag, and
    // ApplyPage leaves the model's flag alone.
    case kTotalHours:
        page.hours = model->GetTotalHours();
        break;
    case kWeeklyHoursVariable:
        for (std::size_t day = 0; day < page.dayHours.size(); ++day)
            page.dayHours[day] = model->GetDayHours(std::int32_t(day));
        break;
    default:
        break;
    }
    return page;
}

void ApplyPage(int basicType, const WorkingTimePage& page, qmt_data::IWorkingTimeModel* model)
{
    if (model == nullptr)
        return;
    switch (basicType) {
    case kWeeklyHoursFixed:
        model->SetWeeklyHours(page.hours);
        break;
    case kMonthlyHours:
        model->SetMonthlyHours(page.hours);
        break;
    case kTotalHours:
        model->SetTotalHours(page.hours);
        break;
    case kWeeklyHoursVariable:
        for (std::size_t day = 0; day < page.dayHours.size(); ++day)
            model->SetDayHours(std::int32_t(day), page.dayHours[day]);
        // The variable week has no day group, so it is complete here.
        return;
    default:
        break;
    }
    // Type 0 and numbers outside the enum end here with the model unchanged.
    if (!HasDayGroup(basicType))
        return;
    model->SetDailyHours(page.dailyHours);
    for (std::size_t day = 0; day < page.workdays.size(); ++day)
        model->SetWorkday(std::int32_t(day), page.workdays[day]);
    if (basicType == kWeeklyHoursFixed || basicType == kMonthlyHours)
        model->SetSubtractHolidays(page.subtractHolidays);
}

// Adding 7 before the second remainder folds a negative result back into 0 to 6, since % keeps the
// sign in C++: column 0 with first day -1 gives -1, then 6. With first day 6, column 0 is Sunday
// and column 1 is 7 % 7 = 0, Monday.
int WeekdayOfColumn(int column, int firstDayOfWeek)
{
    return ((column + firstDayOfWeek) % 7 + 7) % 7;
}

double WeekHours(const std::array<double, 7>& dayHours)
{
    double sum = 0;
    for (double hours : dayHours)
        sum += hours;
    return sum;
}

void ApplyToColumns(std::array<double, 7>& dayHours, const int* columns, std::size_t count, double value,
                    int firstDayOfWeek)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Without this test the sum column 7 would wrap to the same weekday as column 0 and
        // overwrite its hours.
        if (columns[i] < 0 || columns[i] >= kSumColumn)
            continue;
        dayHours[std::size_t(WeekdayOfColumn(columns[i], firstDayOfWeek))] = value;
    }
}

std::u16string HoursText(double hours, bool decimal, int precision, std::u16string_view separator)
{
    if (!decimal)
        return qmt_controls::FormatHoursMinutes(hours);
    // Precision and separator matter for the decimal form alone; an empty separator is replaced by
    // a full stop.
    const qmt_toolkit::CNumberFormatter formatter(
        separator.empty() ? std::u16string(u".") : std::u16string(separator), precision, false);
    return formatter.Format(hours);
}

} // namespace qmt_organisation
