/*
 * Gives the statistics reports their common parts: the shift and surcharge types in display order,
 * the values shown in table cells, the totals over employees and the settings of reports over a
 * date range. The totals find each employee's value by column number and value type, so a report
 * has to number its columns from 0 and use the matching value class. Number values only point to
 * their formatter and suffix, which must therefore outlive the table. Functions that take the data
 * accept null and answer with an empty list or 0.
 */
#include "StatisticsReportKit.h"

#include <Collation.h>
#include <UserFormats.h>
#include <NumberText.h>
#include <StringToolkit.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_surcharges.h>
#include <qmt_settings.h>

#include <algorithm>
#include <cmath>

namespace qmt_reports {

namespace {

// Replaces null by an empty text, so items without a name can still be compared.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

// Position, then name in the user's locale, then id.
template <typename Item> void SortForDisplay(std::vector<Item*>& items)
{
    const std::u16string localeName = qmt_toolkit::GetConfiguredLocaleNameW();
    // The comparison below captures this bare pointer, so localeName has to live until the sort is
    // done. An empty name is passed on as null.
    const char16_t* locale = localeName.empty() ? nullptr : localeName.c_str();
    std::stable_sort(items.begin(), items.end(), [locale](Item* a, Item* b) {
        if (a->GetPosition() != b->GetPosition())
            return a->GetPosition() < b->GetPosition();
        // Case does not count here: "Early" with id 9 and "early" with id 4 at the same position
        // compare as equal, and the id then puts 4 first.
        const int byName = qmt_collation::CompareIgnoreCase(locale, Text(a->GetName()), Text(b->GetName()));
        if (byName != 0)
            return byName < 0;
        // Settles the order of items with equal position and name, so it does not depend on the
        // order in the collection.
        return a->GetID() < b->GetID();
    });
}

template <typename Item, typename Collection> std::vector<Item*> VisibleItems(Collection* collection)
{
    // Holds the collection's own pointers, not copies. Null entries are dropped along with hidden
    // ones, so callers can use each item unchecked.
    std::vector<Item*> items;
    if (collection == nullptr)
        return items;
    const auto count = collection->GetCount();
    // The index takes the type of GetCount, which avoids comparing signed with unsigned numbers.
    for (decltype(collection->GetCount()) i = 0; i < count; ++i)
        if (Item* item = collection->GetAt(i); item != nullptr && !item->IsHidden())
            items.push_back(item);
    return items;
}

std::u16string Digits(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    // Decimal digits are plain ASCII, so each char widens to the same UTF-16 character. No
    // grouping is added.
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

// Keeps order and duplicates: "7,3,7" gives 7, 3, 7. An empty text gives no values at all.
std::vector<std::int32_t> ParseIntegerList(std::u16string_view text)
{
    std::vector<std::int32_t> values;
    if (text.empty())
        return values;
    std::vector<std::u16string> pieces;
    stk::SplitString(pieces, text, u',');
    for (const std::u16string& piece : pieces)
        values.push_back(stk::ParseLeadingInteger(piece));
    return values;
}

// Sorted by position, name and id, and without hidden types, so its size can be smaller than
// ShiftTypeCount.
std::vector<qmt_data::IShiftType*> CollectShiftTypes(qmt_data::IData* data)
{
    std::vector<qmt_data::IShiftType*> items =
        VisibleItems<qmt_data::IShiftType>(data ? data->GetShiftTypes() : nullptr);
    SortForDisplay(items);
    return items;
}

std::vector<qmt_data::ISurchargeType*> CollectSurchargeTypes(qmt_data::IData* data)
{
    std::vector<qmt_data::ISurchargeType*> items =
        VisibleItems<qmt_data::ISurchargeType>(data ? data->GetSurchargeTypes() : nullptr);
    SortForDisplay(items);
    return items;
}

namespace {

// A negative count is raised to 0 before the cast, since -1 would turn into a huge unsigned
// number.
template <typename Collection> std::size_t CountOf(Collection* collection)
{
    return collection != nullptr ? static_cast<std::size_t>(std::max<std::int64_t>(collection->GetCount(), 0))
                                 : 0;
}

} // namespace

// Counts hidden types as well, as do the two functions below.
std::size_t LeaveTypeCount(qmt_data::IData* data)
{
    return data != nullptr ? CountOf(data->GetLeaveTypes()) : 0;
}

std::size_t ShiftTypeCount(qmt_data::IData* data)
{
    return data != nullptr ? CountOf(data->GetShiftTypes()) : 0;
}

std::size_t SurchargeTypeCount(qmt_data::IData* data)
{
    return data != nullptr ? CountOf(data->GetSurchargeTypes()) : 0;
}

double GetSurchargeHours(qmt_data::IEmployee* employee, qmt_data::ISurchargeType* surchargeType, DayNumber from,
                         DayNumber to, std::int32_t planType, bool ignoreHolidayTimeOfDay)
{
    if (employee == nullptr || surchargeType == nullptr)
        return 0;
    // Dividing by 60.0 keeps the fraction: 90 minutes give 1.5 hours.
    return employee->GetSurchargeMinutes(surchargeType, from, to, planType, ignoreHolidayTimeOfDay) / 60.0;
}

// Stores the addresses of formatter and suffix without copying them. A null suffix means that the
// number stands alone.
CStatisticsNumberValue::CStatisticsNumberValue(std::int64_t column, double value,
                                               const qmt_toolkit::CNumberFormatter& formatter,
                                               const std::u16string* suffix)
    : m_value(value), m_formatter(&formatter), m_suffix(suffix)
{
    SetColumn(column);
}

bool CStatisticsNumberValue::IsZero() const
{
    // Sums of fractional hours can leave a tiny rounding remainder, which must not count as a
    // value. A single minute, about 0.0167 hours, is far above the limit.
    return std::fabs(m_value) < 1e-6;
}

// Returns the size of the whole list after the addition, not the number of texts added.
std::size_t CStatisticsNumberValue::AppendText(std::vector<std::u16string>& texts) const
{
    texts.push_back(m_suffix != nullptr ? m_formatter->Format(m_value) + *m_suffix
                                        : m_formatter->Format(m_value));
    return texts.size();
}

CStatisticsCountValue::CStatisticsCountValue(std::int64_t column, std::uint32_t count) : m_count(count)
{
    SetColumn(column);
}

std::size_t CStatisticsCountValue::AppendText(std::vector<std::u16string>& texts) const
{
    texts.push_back(Digits(m_count));
    return texts.size();
}

namespace {

// The value of the column in the employee's period, found by its column.
template <typename Value>
const Value* ValueOfColumn(const CReportStatisticsBase::CPeriodValueSets* entry, std::size_t column)
{
    // An employee without an entry contributes nothing to the totals.
    if (entry == nullptr)
        return nullptr;
    // A value of another class in this column gives null as well and is skipped by the sums.
    return dynamic_cast<const Value*>(entry->Find(static_cast<std::int64_t>(column)));
}

} // namespace

// Adds up each column over the employees, then the columns. With 1.5 and 2 in column 0, and only
// one employee having 4 in column 1, the totals are 3.5 and 4 and the sum is 7.5. The sum is
// returned even when no row total is wanted.
double SumNumberTotals(CReportStatisticsBase::CPeriodValueSets& totals,
                       const std::vector<const CReportStatisticsBase::CPeriodValueSets*>& employees,
                       std::size_t columns, bool rowTotal, const qmt_toolkit::CNumberFormatter& formatter,
                       const std::u16string* suffix)
{
    double sum = 0;
    for (std::size_t column = 0; column < columns; ++column) {
        double value = 0;
        for (const auto* entry : employees)
            if (const auto* found = ValueOfColumn<CStatisticsNumberValue>(entry, column))
                value += found->GetValue();
        // Added even when no employee has a value, so the totals have an entry for each column.
        // The entries are appended to whatever totals already holds.
        totals.valueSets.push_back(
            std::make_unique<CStatisticsNumberValue>(static_cast<std::int64_t>(column), value, formatter, suffix));
        sum += value;
    }
    if (rowTotal)
        totals.rowTotal = std::make_unique<CStatisticsNumberValue>(-1, sum, formatter, suffix);
    return sum;
}

// Works like SumNumberTotals but adds in whole numbers; a double holds each 32-bit count exactly,
// so the returned sum loses nothing.
double SumCountTotals(CReportStatisticsBase::CPeriodValueSets& totals,
                      const std::vector<const CReportStatisticsBase::CPeriodValueSets*>& employees,
                      std::size_t columns, bool rowTotal)
{
    std::uint32_t sum = 0;
    for (std::size_t column = 0; column < columns; ++column) {
        std::uint32_t count = 0;
        for (const auto* entry : employees)
            if (const auto* found = ValueOfColumn<CStatisticsCountValue>(entry, column))
                count += found->GetCount();
        totals.valueSets.push_back(std::make_unique<CStatisticsCountValue>(static_cast<std::int64_t>(column), count));
        sum += count;
    }
    if (rowTotal)
        totals.rowTotal = std::make_unique<CStatisticsCountValue>(-1, sum);
    return sum;
}

std::vector<int> CReportStatisticsRangeBase::DefaultPrintWidths() const
{
    return GetLayoutSideBySide() ? std::vector<int>{40, 20, 30} : std::vector<int>{30, 10, 20};
}

// Each layout has its own key, so widths stored for one do not affect the other. The layout must
// be settled before this or DefaultPrintWidths is asked.
std::string CReportStatisticsRangeBase::PrintWidthsKey() const
{
    return GetPrefix() + (GetLayoutSideBySide() ? "PrintDataTableSideBySideRelativeColumnWidth"
                                                : "PrintDataTableBeneathRelativeColumnWidth");
}

void CReportStatisticsRangeBase::LoadRangeSettings(bool amountPerEmployeeKey)
{
    LoadStatisticsSettings();
    m_startDate = ReadDate("StartDate", m_startDate);
    m_endDate = ReadDate("EndDate", m_endDate);
    m_planType = ReadInt("PlanType", m_planType);
    m_hideZeroRows = ReadBool("HideZeroRows", m_hideZeroRows);
    m_individualPages = ReadBool("IndividualPages", m_individualPages);
    // Reports without this setting pass false, and the member keeps its value.
    if (amountPerEmployeeKey)
        m_amountPerEmployee = ReadBool("AmountPerEmployee", m_amountPerEmployee);
    m_amountTotal = ReadBool("AmountTotal", m_amountTotal);
    m_subdivision = ReadInt("Subdivision", m_subdivision);
    m_layoutSideBySide = ReadBool("LayoutSideBySide", m_layoutSideBySide);
    // Has to follow the reading of LayoutSideBySide: an export is laid out side by side whatever
    // is stored.
    if (GetOutputKind() == qmt_app_api::ReportOutputExport)
        m_layoutSideBySide = true;
}

CReportsApp& StatisticsReportsApp(qmt_app_api::CPluginApp& app)
{
    auto* reports = dynamic_cast<CReportsApp*>(&app);
    // Throws instead of returning null, so callers get a reference they can use without a check.
    if (reports == nullptr)
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return *reports;
}

void MarkPrefixedKeys(qmt_settings::ISettings& settings, const char* prefix, std::initializer_list<const char*> names)
{
    // The joined key is a temporary that lives until the call returns, so its c_str is valid
    // during the call only. The prefix must not be null.
    for (const char* name : names)
        settings.MarkKeyToSave((std::string(prefix) + name).c_str());
}

} // namespace qmt_reports
