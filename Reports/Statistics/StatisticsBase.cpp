#include "StatisticsBase.h"

#include <InsertTemplate.h>
#include <ReportEntry.h>
#include <UserFormats.h>
#include <Workbook.h>
#include <algorithm>
#include <limits>
#include <qmt_data_employees.h>

namespace qmt_reports {

namespace {

DayNumber UnitEnd(DayNumber first, int subdivision, int lastDayOfWeek)
{
    switch (subdivision) {
    case StatisticsWeeks:
        return first + static_cast<DayNumber>((lastDayOfWeek - static_cast<int>(GetWeekday(first)) + 7) % 7);
    case StatisticsMonths: {
        DayNumber end = first;
        return SetToLastDayOfMonth(end);
    }
    case StatisticsYears: {
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(first, month, day, year);
        return DateToDayNumber(12, 31, year);
    }
    default:
        return first;
    }
}

bool AllZero(const CReportStatisticsBase::CPeriodValueSets& entry)
{
    return std::all_of(entry.valueSets.begin(), entry.valueSets.end(),
                       [](const auto& valueSet) { return valueSet->IsZero(); });
}

} // namespace

namespace {

// Calls period(first, last) for each subdivided period of start ... end in
// order (the total period not included).
template <typename Period>
void ForEachSubdividedPeriod(DayNumber start, DayNumber end, int subdivision, int lastDayOfWeek, Period&& period)
{
    // A week must end on a weekday; anything else would cut backwards.
    if (lastDayOfWeek < 0 || lastDayOfWeek > 6)
        lastDayOfWeek = 6;
    for (DayNumber first = start; first <= end && first > InvalidDayNumber;) {
        DayNumber last = UnitEnd(first, subdivision, lastDayOfWeek);
        if (last < first || last > end) // an impossible unit end is clipped as well
            last = end;
        period(first, last);
        if (last == end)
            break;
        first = last + 1;
    }
}

} // namespace

std::vector<StatisticsPeriod> CutStatisticsPeriods(DayNumber start, DayNumber end, int subdivision,
                                                   int lastDayOfWeek)
{
    if (subdivision == StatisticsWhole)
        return {{start, end}};
    std::vector<StatisticsPeriod> periods;
    ForEachSubdividedPeriod(start, end, subdivision, lastDayOfWeek,
                            [&periods](DayNumber first, DayNumber last) { periods.emplace_back(first, last); });
    if (periods.size() >= 2)
        periods.emplace_back(start, end);
    return periods;
}

std::uint64_t CountStatisticsPeriods(DayNumber start, DayNumber end, int subdivision, int lastDayOfWeek)
{
    if (subdivision == StatisticsWhole)
        return 1;
    std::uint64_t count = 0;
    if (subdivision == StatisticsWeeks || subdivision == StatisticsMonths || subdivision == StatisticsYears)
        ForEachSubdividedPeriod(start, end, subdivision, lastDayOfWeek, [&count](DayNumber, DayNumber) { ++count; });
    else if (start <= end && start > InvalidDayNumber)
        count = static_cast<std::uint64_t>(end - start) + 1; // days: no need to walk them
    return count >= 2 ? count + 1 : count;
}

int StatisticsUnitOf(int subdivision)
{
    return subdivision >= StatisticsWhole && subdivision <= StatisticsYears ? subdivision : StatisticsDays;
}

std::uint64_t StatisticsBytesPerPeriod(const StatisticsRunSize& size)
{
    // One employee's answers in the data module (each employee's are
    // released once the run has finished with it), one employee's figures
    // and the totals' in the run, and an entry's table rows in print and
    // HTML.
    const std::uint64_t columns = std::max<std::uint64_t>(size.columns, 1);
    const std::uint64_t rows = size.tableRows ? std::max<std::uint64_t>(size.linesPerPeriod, 1) *
                                                        kStatisticsTableLineBytes +
                                                    columns * kStatisticsTableCellBytes
                                              : 0;
    return static_cast<std::uint64_t>(size.answerBytes) + 2 * columns * kStatisticsFigureBytes + rows;
}

std::int32_t StatisticsMaximumDays(int subdivision, std::optional<std::int32_t> storedDays,
                                   const StatisticsRunSize& size)
{
    const int unit = StatisticsUnitOf(subdivision);
    const std::int32_t bound = storedDays ? std::max<std::int32_t>(*storedDays, 1)
                                          : (unit == StatisticsDays ? kDefaultStatisticsMaximumDaysByDay
                                                                    : kDefaultMaximumReportDays);
    // The fewest days a period of the unit holds.
    std::uint64_t unitDays = 0;
    switch (unit) {
    case StatisticsDays:
        unitDays = 1;
        break;
    case StatisticsWeeks:
        unitDays = 7;
        break;
    case StatisticsMonths:
        unitDays = 28;
        break;
    case StatisticsYears:
        unitDays = 365;
        break;
    default:
        return bound; // one period
    }
    const std::uint64_t employees = std::max<std::uint64_t>(size.employees, 1);
    std::uint64_t periods = kStatisticsMaximumBytesHeld / StatisticsBytesPerPeriod(size);
    if (!storedDays)
        periods = std::min(periods, kStatisticsMaximumRows /
                                        (employees * std::max<std::uint64_t>(size.linesPerPeriod, 1)));
    return static_cast<std::int32_t>(
        std::clamp<std::uint64_t>(periods * unitDays, 1, static_cast<std::uint64_t>(bound)));
}

CReportStatisticsBase::CPeriodValueSets::CPeriodValueSets(std::uint64_t index, StatisticsHeldEntries* held)
    : periodIndex(index), m_held(held)
{
    if (m_held != nullptr)
        m_held->peak = std::max(m_held->peak, ++m_held->now);
}

CReportStatisticsBase::CPeriodValueSets::~CPeriodValueSets()
{
    if (m_held != nullptr)
        --m_held->now;
}

const CReportStatisticsBase::CValueSetBase* CReportStatisticsBase::CPeriodValueSets::Find(std::int64_t column) const
{
    // Until zero values go, the value sets stand at their column's index.
    if (column >= 0 && static_cast<std::size_t>(column) < valueSets.size() &&
        valueSets[static_cast<std::size_t>(column)]->GetColumn() == column)
        return valueSets[static_cast<std::size_t>(column)].get();
    for (const auto& valueSet : valueSets)
        if (valueSet->GetColumn() == column)
            return valueSet.get();
    return nullptr;
}

std::size_t CReportStatisticsBase::CPeriods::RemoveAllZeroEntries()
{
    std::erase_if(entries, [](const auto& entry) { return AllZero(*entry); });
    return entries.size();
}

void CReportStatisticsBase::CPeriods::RemoveZeroValueSets()
{
    for (auto& entry : entries)
        std::erase_if(entry->valueSets, [](const auto& valueSet) { return valueSet->IsZero(); });
}

void CReportStatisticsBase::CPeriods::RemoveEmptyEntries()
{
    std::erase_if(entries, [](const auto& entry) { return entry->valueSets.empty(); });
}

CReportStatisticsBase::CReportStatisticsBase(std::string prefix, qmt_app_api::ReportOutputKind outputKind,
                                             const ReportHost& host, int periodLabelId)
    : CReportBase(std::move(prefix), outputKind, host), m_periodLabelId(periodLabelId)
{
    GetCurrentMonthRange(m_startDate, m_endDate);
}

CReportStatisticsBase::~CReportStatisticsBase()
{
    if (m_entryEmployee != nullptr)
        m_entryEmployee->ReleaseAnswers();
}

bool CReportStatisticsBase::IncludeEmployee(qmt_data::IEmployee*)
{
    return true;
}

void CReportStatisticsBase::LoadStatisticsSettings()
{
    LoadSettings();
    GetSelectedGroups(m_selectedGroups, m_selectedGroupsUnion);
    GetReportEmployees(m_reportEmployees, "ReportsStatisticsTableEmployeeDisplayNameFormat");
    m_lastDayOfWeek = ReadKeyInt("ReportsEmployeeStatisticsSubdivisionLastDayOfWeek", m_lastDayOfWeek);
    m_weekCaptionFormat = ReadKeyString("ReportsEmployeeStatisticsSubdivisionFormatCalendarWeek", m_weekCaptionFormat);
    m_monthCaptionFormat =
        ReadKeyString("ReportsEmployeeStatisticsSubdivisionFormatCalendarMonth", m_monthCaptionFormat);
    m_hideZeroRowsInExport = ReadKeyBool("ReportsEmployeeStatisticsHideZeroRowsExport", m_hideZeroRowsInExport);
}

void CReportStatisticsBase::CheckExportRows() const
{
    if (GetOutputKind() != qmt_app_api::ReportOutputExport ||
        ReadKeyInt("ReportsExportFormat", qmt_app_api::ReportExportXlsx) != qmt_app_api::ReportExportXlsx)
        return;
    // Rows the export may leave out are not counted against the sheet.
    if (m_hideZeroRows && m_hideZeroRowsInExport)
        return;
    const std::uint64_t periods = CountStatisticsPeriods(m_startDate, m_endDate, m_subdivision, m_lastDayOfWeek);
    const std::uint64_t employees = m_includedEmployees.size();
    const std::uint64_t totals = m_amountTotal && employees >= 2 ? periods : 0;
    // Caption, header and extra text take at most a dozen rows more.
    constexpr std::uint64_t kOtherRows = 12;
    if (periods * employees + totals + kOtherRows > static_cast<std::uint64_t>(qmt_excel::kMaxRow))
        throw CReportsException(qmt_app_api::ReportResultXlsxLimitExceeded);
}

std::size_t CReportStatisticsBase::CutPeriods()
{
    m_periods = CutStatisticsPeriods(m_startDate, m_endDate, m_subdivision, m_lastDayOfWeek);
    return m_periods.size();
}

void CReportStatisticsBase::ComputeStatistics()
{
    // Nobody is counted whose statistics the current user may not see
    // (no current user, no access at all, or the user's restriction).
    m_includedEmployees.clear();
    for (qmt_data::IEmployee* employee : m_reportEmployees)
        if (IsStatisticsAllowedForEmployee(employee) && IncludeEmployee(employee))
            m_includedEmployees.push_back(employee);

    // What the run will produce is known before any value is computed: a
    // range longer than the bound is cut (and says so) instead of computing
    // millions of periods, then a workbook that cannot hold the rows of the
    // cut range is refused at once. A period prints a row per employee, and
    // holds the data module's answers of one employee, the figures of one
    // employee and of the totals and, printed or as HTML, a table row of one
    // employee: the bound follows the staff and the figures. Stacked in
    // print or HTML, each row takes a line per figure below the period's
    // own; an export writes each as one row, a batch at a time.
    const bool stacked = !m_layoutSideBySide && GetOutputKind() != qmt_app_api::ReportOutputExport;
    StatisticsRunSize size;
    size.employees = m_includedEmployees.size();
    size.columns = m_columnCaptions.size();
    size.answerBytes = m_answerBytesPerPeriod;
    size.linesPerPeriod = stacked ? 1 + m_columnCaptions.size() : 1;
    size.tableRows = GetOutputKind() != qmt_app_api::ReportOutputExport;
    constexpr std::int32_t kNotStored = std::numeric_limits<std::int32_t>::min();
    const std::int32_t stored = ReadKeyInt("ReportsEmployeeStatisticsMaximumDays", kNotStored);
    m_maximumDays = StatisticsMaximumDays(
        m_subdivision, stored != kNotStored ? std::optional<std::int32_t>(stored) : std::nullopt, size);
    // A reversed range stays as it is: cut into units it gives no period,
    // undivided the one reversed period (not the start day's figures).
    m_rangeCapped = m_endDate >= m_startDate && CapRangeToBound(m_startDate, m_endDate, m_maximumDays);
    CheckExportRows();

    CutPeriods();
    ComputeTotalsAndRows();
    if (GetOutputKind() == qmt_app_api::ReportOutputExport)
        return;

    if (m_periodLabelId > 0)
        m_captionLines.emplace_back(LoadResourceString(m_periodLabelId) + u":",
                                    FormatPeriod(m_startDate, m_endDate, 0));
    if (m_rangeCapped)
        m_captionLines.push_back(RangeCappedCaptionEntry(m_maximumDays));
    FormatPeriodCaptions();
}

std::unique_ptr<CReportStatisticsBase::CPeriodValueSets>
CReportStatisticsBase::NewEntry(std::size_t periodIndex) const
{
    auto entry = std::make_unique<CPeriodValueSets>(periodIndex, &m_held);
    entry->valueSets.reserve(m_columnCaptions.size());
    return entry;
}

bool CReportStatisticsBase::HidesZeroRows() const
{
    return m_hideZeroRows && (GetOutputKind() != qmt_app_api::ReportOutputExport || m_hideZeroRowsInExport);
}

void CReportStatisticsBase::HideZeroRows(CPeriods& periods) const
{
    // Side by side a row is an employee's period, stacked a column of it.
    if (HidesZeroRows())
        m_layoutSideBySide ? static_cast<void>(periods.RemoveAllZeroEntries())
                           : periods.RemoveZeroValueSets();
    periods.RemoveEmptyEntries();
}

void CReportStatisticsBase::ComputeTotalsAndRows()
{
    const bool totals = m_amountTotal && m_includedEmployees.size() >= 2;
    CPeriods periods; // an employee's
    // Employee by employee, as an output asks for them: the data module's
    // answers of an employee stand together.
    std::erase_if(m_includedEmployees, [&](qmt_data::IEmployee* employee) {
        periods.entries.clear();
        periods.entries.reserve(m_periods.size());
        for (std::size_t index = 0; index < m_periods.size(); ++index)
            ComputeEmployeeValueSets(*periods.entries.emplace_back(NewEntry(index)), employee, index);
        if (totals) {
            m_totalPeriods.entries.resize(m_periods.size());
            for (std::size_t index = 0; index < m_periods.size(); ++index) {
                std::unique_ptr<CPeriodValueSets>& total = m_totalPeriods.entries[index];
                m_addedUp.clear();
                if (total)
                    m_addedUp.push_back(total.get());
                m_addedUp.push_back(periods.entries[index].get());
                std::unique_ptr<CPeriodValueSets> sum = NewEntry(index);
                ComputeTotalValueSets(*sum, index);
                total = std::move(sum);
            }
            m_addedUp.clear();
        }
        // Its figures are in the totals: what the data module keeps of the
        // employee goes, and an output that asks for its rows has them
        // computed again.
        employee->ReleaseAnswers();
        // An employee without a row left takes no part.
        HideZeroRows(periods);
        return periods.entries.empty();
    });
    HideZeroRows(m_totalPeriods);
    if (m_totalPeriods.entries.empty() || m_includedEmployees.size() < 2)
        m_amountTotal = false;
}

const CReportStatisticsBase::CPeriods*
CReportStatisticsBase::ComputeEntryPeriods(qmt_data::IEmployee* employee) const
{
    if (employee == nullptr)
        return m_amountTotal ? &m_totalPeriods : nullptr;
    if (employee == m_entryEmployee)
        return &m_entryPeriods;
    m_entryPeriods.entries.clear();
    // The output has written the employee asked for before: the data module
    // need not keep its answers.
    if (m_entryEmployee != nullptr)
        m_entryEmployee->ReleaseAnswers();
    m_entryEmployee = nullptr;
    if (std::find(m_includedEmployees.begin(), m_includedEmployees.end(), employee) ==
        m_includedEmployees.end())
        return nullptr;
    m_entryPeriods.entries.reserve(m_periods.size());
    for (std::size_t index = 0; index < m_periods.size(); ++index)
        ComputeEmployeeValueSets(*m_entryPeriods.entries.emplace_back(NewEntry(index)), employee, index);
    HideZeroRows(m_entryPeriods);
    m_entryEmployee = employee;
    return &m_entryPeriods;
}

const CReportStatisticsBase::CPeriods* CReportStatisticsBase::GetEntryPeriods(qmt_data::IEmployee* employee) const
{
    if (GetOutputKind() == qmt_app_api::ReportOutputExport)
        return nullptr;
    return ComputeEntryPeriods(employee);
}

bool CReportStatisticsBase::AppendColumnTexts(const CPeriodValueSets& entry, std::size_t column, TextList& texts) const
{
    const CValueSetBase* valueSet = entry.Find(static_cast<std::int64_t>(column));
    if (valueSet == nullptr)
        return false;
    valueSet->AppendText(texts);
    return true;
}

CReportStatisticsBase::EntryTexts CReportStatisticsBase::GetEntryTexts(qmt_data::IEmployee* employee) const
{
    EntryTexts texts;
    const CPeriods* periods = GetEntryPeriods(employee);
    if (periods == nullptr)
        return texts;
    for (const auto& entry : periods->entries) {
        TextList rowTotal;
        AppendTexts(*entry, texts.cells[entry->periodIndex], rowTotal);
        if (entry->rowTotal)
            texts.rowTotals[entry->periodIndex] = std::move(rowTotal);
    }
    return texts;
}

void CReportStatisticsBase::AppendTexts(const CPeriodValueSets& valueSets, std::map<std::int64_t, TextList>& cells,
                                        TextList& rowTotal) const
{
    for (std::size_t column = 0; column < m_columnCaptions.size(); ++column)
        if (valueSets.Find(static_cast<std::int64_t>(column)) != nullptr)
            AppendColumnTexts(valueSets, column, cells[static_cast<std::int64_t>(column)]);
    if (valueSets.rowTotal)
        valueSets.rowTotal->AppendText(rowTotal);
}

std::size_t CReportStatisticsBase::FormatPeriodCaptions()
{
    m_periodCaptions.clear();
    for (const StatisticsPeriod& period : m_periods)
        m_periodCaptions.push_back(PeriodCaption(period));
    return m_periodCaptions.size();
}

std::u16string CReportStatisticsBase::PeriodCaption(const StatisticsPeriod& period) const
{
    const auto [first, last] = period;
    if (first == m_startDate && last == m_endDate)
        return LoadResourceString(kTotalPeriodCaptionId);
    if (first > EmptyDayNumber && last > EmptyDayNumber && last >= first) {
        std::uint32_t firstMonth = 0, firstDay = 0, firstYear = 0;
        std::uint32_t lastMonth = 0, lastDay = 0, lastYear = 0;
        DayNumberToDate(first, firstMonth, firstDay, firstYear);
        DayNumberToDate(last, lastMonth, lastDay, lastYear);
        if (firstYear == lastYear && firstMonth == 1 && firstDay == 1 && lastMonth == 12 && lastDay == 31) {
            const std::string digits = std::to_string(firstYear);
            return std::u16string(digits.begin(), digits.end());
        }
        if (firstYear == lastYear && firstMonth == lastMonth && firstDay == 1 &&
            lastDay == DaysInMonth(lastMonth, lastYear))
            return qmt_toolkit::ExpandMessageTemplateOr(
                m_monthCaptionFormat, u"%1 %2!d!",
                {LoadResourceString(kMonthNameBaseId + static_cast<int>(firstMonth) - 1),
                 static_cast<std::int32_t>(firstYear)});
    }
    const int system = qmt_toolkit::GetUserWeekNumberingSystem();
    if (last >= first && last - first == 6 && GetWeekday(first) == GetFirstWeekday(system)) {
        const std::u16string week = qmt_toolkit::ExpandMessageTemplateOr(
            LoadResourceString(kWeekNumberFormatId), u"%1",
            {static_cast<std::int32_t>(GetWeekNumber(first, system))});
        return qmt_toolkit::ExpandMessageTemplateOr(m_weekCaptionFormat, u"%1 (%2)",
                                                    {FormatPeriod(first, last, 0), week});
    }
    if (first == last)
        return FormatDateWithWeekday(first, kWeekdayNameBaseId);
    return FormatPeriod(first, last, 0);
}

std::vector<const CReportStatisticsBase::CPeriodValueSets*>
CReportStatisticsBase::EmployeeValueSetsOfPeriod(std::size_t periodIndex) const
{
    std::vector<const CPeriodValueSets*> result;
    for (const CPeriodValueSets* entry : m_addedUp)
        result.push_back(entry->periodIndex == periodIndex ? entry : nullptr);
    return result;
}

} // namespace qmt_reports
