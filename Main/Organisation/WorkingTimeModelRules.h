#pragma once
// The working-time model as its dialog edits it, without a widget: the
// basic type that decides how the hours are given, one set of page values
// per type (each page keeps its own values, so switching the type shows
// that page's defaults, not another page's numbers), the defaults from the
// settings, the exchange with the model for the type shown, and the texts
// of the hours-per-weekday table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_data {
class IWorkingTimeModel;
}

namespace qmt_settings {
class ISettings;
}

namespace qmt_organisation {

// The basic types, which are also the entries of the type combo box.
enum WorkingTimeBasicType : int
{
    kNoHours = 0,
    kDailyHours = 1,
    kWeeklyHoursFixed = 2,
    kWeeklyHoursVariable = 3,
    kMonthlyHours = 4,
    kTotalHours = 5,
};
inline constexpr int kBasicTypeCount = 6;

struct WorkingTimeDefaults
{
    double dailyHours = 7.7;
    double weeklyHours = 40;
    double monthlyHours = 154;
    double totalHours = 0;
    std::u16string workdays = u"11111000";
    bool subtractHolidays = true;
    double variableWeekdayHours = 8;
    int basicType = kWeeklyHoursFixed;
};
WorkingTimeDefaults ReadWorkingTimeDefaults(qmt_settings::ISettings* settings);

// The workday flags 0 Monday ... 6 Sunday, 7 holiday from a text of exactly
// eight characters ('0' a day off, anything else a workday); a text of any
// other length makes all eight days workdays.
std::array<bool, 8> WorkdaysFromText(std::u16string_view text);

// The values of one hour page. `hours` is the weekly, monthly or total hours
// of the pages that have them.
struct WorkingTimePage
{
    double dailyHours = 0;
    double hours = 0;
    std::array<bool, 8> workdays{};
    bool subtractHolidays = false;
    std::array<double, 7> dayHours{}; // the hours-per-weekday page, Monday first
};

// A page of the type as a new model shows it.
WorkingTimePage DefaultPage(int basicType, const WorkingTimeDefaults& defaults);

// The page of the type loaded from the model, and set on the model (only the
// fields of that type; type 0 sets none).
WorkingTimePage LoadPage(int basicType, qmt_data::IWorkingTimeModel* model,
                         const WorkingTimeDefaults& defaults);
void ApplyPage(int basicType, const WorkingTimePage& page, qmt_data::IWorkingTimeModel* model);

// The hours-per-weekday table: column 0 to 6 shows weekday
// (column + firstDayOfWeek) mod 7; column 7 the sum of all seven.
inline constexpr int kSumColumn = 7;
int WeekdayOfColumn(int column, int firstDayOfWeek);
double WeekHours(const std::array<double, 7>& dayHours);
// Sets the weekdays of the selected columns (0 to 6; the sum column and
// anything else are ignored) to the value.
void ApplyToColumns(std::array<double, 7>& dayHours, const int* columns, std::size_t count, double value,
                    int firstDayOfWeek);
// A value as the table shows it: decimals at the precision with the
// separator, or hours and minutes ("%d:%02d" of the value rounded to whole
// minutes, halves away from zero, "-" before a negative one).
std::u16string HoursText(double hours, bool decimal, int precision, std::u16string_view separator);

} // namespace qmt_organisation
