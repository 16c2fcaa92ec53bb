/*
 * Collects the surcharge time of the selected employees once, while the report is constructed, and
 * offers it as list rows, export rows or calendar events. CollectDays fills the days, the amounts
 * and the total, and all later steps only read them. BuildRows turns them into text for outputs
 * other than the export; WriteExportRows and WriteEvents go back to the collected days themselves.
 * Hours come by two routes: a single part's hours are computed from its minutes, while an
 * employee's amount is asked of the statistics function for each surcharge type.
 */
#include "ScheduleItemsSurchargeTimes.h"

#include <MasterDataHelpers.h>
#include <OrganizationOutputs.h>
#include <algorithm>
#include <qmt_print_lib.h>
#include <qmt_data_employees.h>
#include <qmt_data_surcharges.h>

namespace qmt_reports {

namespace {

constexpr int kTitle = 54701;
constexpr int kWeekdayNames = 1000;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kLastNameTitle = 51011;
constexpr int kFirstNameTitle = 51012;
constexpr int kPersonnelNumberTitle = 51013;
constexpr int kDateTitle = 51001;
constexpr int kWorkingTimeTitle = 54710;
constexpr int kWorkStartTitle = 54711;
constexpr int kWorkEndTitle = 54712;
constexpr int kSurchargeTimeTitle = 54715;
constexpr int kSurchargeStartTitle = 54716;
constexpr int kSurchargeEndTitle = 54717;
constexpr int kHoursTitle = 51062;
constexpr int kSurchargeTypeTitle = 51036;
constexpr int kSurchargeTypeIdTitle = 51037;
constexpr int kAmountLabel = 51270;
constexpr int kTotalLabel = 50910;
// Filled by WriteEvents in this order: report title, employee part, surcharge type name, hours.
constexpr const char16_t* kSummaryFormat = u"%1 - %2 -%3: %4";
// Minutes of a day: the data module's interval lists never hold more.
constexpr std::size_t kDayMinutes = 1440;

// Turns a null name into an empty text, because building a string from a null pointer is
// undefined.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

// The end goes through EndMinutes because midnight is stored as 0: for a part from 1320 to 0 a
// plain subtraction would give -22 hours instead of 2. Dividing by 60.0 keeps fractions, so 480 to
// 570 gives 1.5.
double GetSurchargeHours(const SurchargeDay::Part& part)
{
    return (EndMinutes(part.end) - part.start) / 60.0;
}

// The order matters: the settings and the surcharge types must be in place before CollectDays, and
// BuildRows needs what CollectDays leaves behind. Each setting is read with the member's initial
// value as its default.
CReportScheduleItemsSurchargeTimesBase::CReportScheduleItemsSurchargeTimesBase(qmt_app_api::ReportOutputKind kind,
                                                                               const ReportHost& host)
    : CReportScheduleItemsListBase(CReportScheduleItemsSurchargeTimesEntry::Row.settingsPrefix, kTitle, kind, host)
{
    m_planType = ReadInt("PlanType", m_planType);
    m_ignoreHolidayTimeOfDay = ReadBool("IgnoreHolidayTimeOfDay", m_ignoreHolidayTimeOfDay);
    m_amountPerEmployee = ReadBool("AmountPerEmployee", m_amountPerEmployee);
    m_amountTotal = ReadBool("AmountTotal", m_amountTotal);
    m_surchargeTypes = CollectSurchargeTypes(GetHostData());
    KeepSelected(m_surchargeTypes, ParseIntegerList(ReadString("SurchargeTypeSelection", u"")));
    CollectDays();
    if (kind != qmt_app_api::ReportOutputExport)
        BuildRows();
}

// Works through employee, working date, working interval and surcharge type. An employee gets an
// entry in m_days only with at least one surcharge part, but an entry in m_amounts whenever the
// statistics are allowed, even with 0 hours.
void CReportScheduleItemsSurchargeTimesBase::CollectDays()
{
    // Nothing of an employee the user has no access to.
    KeepEmployees([](qmt_data::IEmployee* employee) { return employee->GetAccessLevel() != qmt_data::AccessNone; });
    // The buffers are shared by all employees and dates, so after each call only the first count
    // entries belong to the current date.
    std::vector<std::int32_t> starts(kDayMinutes), ends(kDayMinutes);
    for (qmt_data::IEmployee* employee : m_employees) {
        std::vector<SurchargeDay> days;
        if (HasRange()) {
            // Both calls must be given the same range, plan type and flag, or the buffer may not
            // fit the dates. The second call's result then trims it to the dates reported as
            // written.
            std::vector<std::uint32_t> dates(employee->GetWorkDayCount(m_start, m_end, m_planType, true));
            dates.resize(employee->GetWorkDays(dates.data(), m_start, m_end, m_planType, true));
            for (const std::uint32_t date : dates) {
                SurchargeDay day;
                day.date = date;
                const std::uint32_t count =
                    std::min<std::uint32_t>(employee->GetWorkIntervals(starts.data(), ends.data(), date, m_planType, true),
                                            kDayMinutes);
                for (std::uint32_t i = 0; i < count; ++i)
                    day.work.emplace_back(starts[i], ends[i]);
                // With the types in the outer loop the parts are ordered by type first and by
                // working interval second. A part's index therefore says nothing about which
                // working interval it came from.
                for (qmt_data::ISurchargeType* type : m_surchargeTypes) {
                    for (const auto& [from, to] : day.work) {
                        std::int32_t partStarts[2] = {}, partEnds[2] = {};
                        // There is room for two parts per call. The clamp makes a negative result
                        // 0 and a larger one 2, so the loop below stays inside both arrays.
                        const std::int32_t parts = std::clamp(
                            type->GetSurchargeIntervals(partStarts, partEnds, date, from, to, m_ignoreHolidayTimeOfDay),
                            0, 2);
                        for (std::int32_t p = 0; p < parts; ++p)
                            day.surcharges.push_back({partStarts[p], partEnds[p], type});
                    }
                }
                // A working day without any surcharge part is dropped, its working time included.
                if (!day.surcharges.empty())
                    days.push_back(std::move(day));
            }
        }
        if (!days.empty())
            m_days[employee] = std::move(days);
        if (IsStatisticsAllowedForEmployee(employee)) {
            // The surcharge time statistics' figure, so both reports agree.
            double hours = 0;
            if (HasRange())
                for (qmt_data::ISurchargeType* type : m_surchargeTypes)
                    hours += qmt_reports::GetSurchargeHours(employee, type, m_start, m_end, m_planType,
                                                            m_ignoreHolidayTimeOfDay);
            m_amounts[employee] = hours;
        } else {
            // A single employee whose statistics are withheld turns the total off for the whole
            // report, since the sum would lack that employee's hours.
            m_amountTotal = false;
        }
    }
    // Has to come before the summing below, so that the total covers only employees who stay in
    // the list.
    if (m_hideEmpty) {
        KeepEmployees([this](qmt_data::IEmployee* employee) { return m_days.count(employee) != 0; });
        std::erase_if(m_amounts, [this](const auto& entry) { return m_days.count(entry.first) == 0; });
    }
    for (const auto& [employee, hours] : m_amounts)
        m_total += hours;
}

void CReportScheduleItemsSurchargeTimesBase::BuildRows()
{
    // Every row built below has five cells in this order, and DefaultPrintWidths gives five widths
    // to match. The number beside each title is the column's alignment.
    m_columns = {{LoadResourceString(kDateTitle), 2},
                 {LoadResourceString(kWorkingTimeTitle), 2},
                 {LoadResourceString(kSurchargeTimeTitle), 2},
                 {LoadResourceString(kHoursTitle), 2},
                 {LoadResourceString(kSurchargeTypeTitle), 0}};
    const qmt_toolkit::CNumberFormatter& number = GetNumberFormatter();
    for (const auto& [employee, days] : m_days) {
        std::vector<PeriodListRow>& rows = m_rows[employee];
        for (const SurchargeDay& day : days) {
            // Working intervals and surcharge parts are set side by side by index, and the shorter
            // list leaves its cells empty. With one interval and two parts there are two rows: the
            // first holds the date, the interval and the first part, the second only the second
            // part.
            for (std::size_t i = 0; i < RowCount(day); ++i) {
                PeriodListRow row(5);
                if (i == 0)
                    row[0] = FormatDateWithWeekday(day.date, kWeekdayNames);
                if (i < day.work.size())
                    row[1] = FormatTimeSpan(3, day.work[i].first, day.work[i].second);
                if (i < day.surcharges.size()) {
                    const SurchargeDay::Part& part = day.surcharges[i];
                    row[2] = FormatTimeSpan(3, part.start, part.end);
                    row[3] = number.Format(GetSurchargeHours(part));
                    row[4] = Text(part.type->GetName());
                }
                rows.push_back(std::move(row));
            }
        }
    }
    // The label stands in the surcharge time column, directly before the figure in the hours
    // column.
    const std::u16string label = LoadResourceString(kAmountLabel) + u":";
    for (const auto& [employee, hours] : m_amounts)
        m_amountRows[employee] = {u"", u"", label, number.Format(hours), u""};
    m_totalRow = {u"", u"", label, number.Format(m_total), u""};
}

// All rows must have the same number of cells for the columns to line up: ten, or twelve with
// database ids, which add the employee's id in front and the surcharge type's id at the end. The
// cells are written whether or not there is a header row.
void CReportScheduleItemsSurchargeTimesBase::WriteExportRows(CReportExportBase& out) const
{
    WriteExportCaption(out);
    const bool ids = out.m_exportDatabaseId;
    if (out.m_exportHeaderRow) {
        out.NewRow();
        if (ids)
            out.AddResourceCell(kEmployeeIdTitle);
        for (int title : {kLastNameTitle, kFirstNameTitle, kPersonnelNumberTitle, kDateTitle, kWorkStartTitle,
                          kWorkEndTitle, kSurchargeStartTitle, kSurchargeEndTitle, kHoursTitle, kSurchargeTypeTitle})
            out.AddResourceCell(title);
        if (ids)
            out.AddResourceCell(kSurchargeTypeIdTitle);
    }
    // Date, working start and end, surcharge start empty; the label where
    // the surcharge ends, the hours in their column, no type.
    const auto amountCells = [&](double hours) {
        for (int i = 0; i < 4; ++i)
            out.AddCell(u"");
        out.AddResourceCell(kAmountLabel);
        out.AddNumberCell(hours);
        out.AddCell(u"");
        if (ids)
            out.AddCell(u"");
    };
    for (qmt_data::IEmployee* employee : m_employees) {
        std::size_t count = 0;
        if (const auto found = m_days.find(employee); found != m_days.end()) {
            for (const SurchargeDay& day : found->second) {
                // count runs on over all days of the employee and decides below whether an amount
                // row follows. Unlike the print rows, each export row repeats the date.
                for (std::size_t i = 0; i < RowCount(day); ++i, ++count) {
                    out.NewRow();
                    if (ids)
                        out.AddIntegerCell(employee->GetID());
                    AddEmployeeNameCells(out, employee);
                    out.AddDateCell(day.date);
                    if (i < day.work.size()) {
                        AddMinutesCell(out, day.work[i].first);
                        AddMinutesCell(out, day.work[i].second);
                    } else {
                        out.AddCell(u"");
                        out.AddCell(u"");
                    }
                    if (i < day.surcharges.size()) {
                        const SurchargeDay::Part& part = day.surcharges[i];
                        AddMinutesCell(out, part.start);
                        AddMinutesCell(out, part.end);
                        out.AddNumberCell(GetSurchargeHours(part));
                        out.AddCell(Text(part.type->GetName()));
                        if (ids)
                            out.AddIntegerCell(part.type->GetID());
                    } else {
                        // Fills the surcharge start, end, hours and type, and with ids the type's
                        // id as well.
                        for (int cell = ids ? 5 : 4; cell > 0; --cell)
                            out.AddCell(u"");
                    }
                }
            }
        }
        const auto amount = m_amounts.find(employee);
        // An employee with a single row gets no amount row, and neither does one without an entry
        // in m_amounts.
        if (m_amountPerEmployee && count > 1 && amount != m_amounts.end()) {
            out.NewRow();
            if (ids)
                out.AddIntegerCell(employee->GetID());
            AddEmployeeNameCells(out, employee);
            amountCells(amount->second);
        }
    }
    // The total needs more than one employee in the list. Its label takes the last name's place,
    // and the two empty cells after it stand for first name and personnel number.
    if (m_amountTotal && m_employees.size() > 1) {
        out.NewRow();
        if (ids)
            out.AddCell(u"");
        out.AddResourceCell(kTotalLabel);
        out.AddCell(u"");
        out.AddCell(u"");
        amountCells(m_total);
    }
    WriteExportExtraText(out, *this);
}

// Writes one event per surcharge part; the working intervals themselves are not written. Employees
// without collected days are skipped.
void CReportScheduleItemsSurchargeTimesBase::WriteEvents(CReportExportBase& out) const
{
    std::vector<std::pair<qmt_data::IEmployee*, std::u16string>> names;
    out.GetCalendarEmployeeNames(m_employees, names);
    const qmt_toolkit::CNumberFormatter& number = GetNumberFormatter();
    for (const auto& [employee, name] : names) {
        const auto found = m_days.find(employee);
        if (found == m_days.end())
            continue;
        const std::u16string part = EventEmployeePart(out, employee, name);
        // The remainder arithmetic keeps the times of day within 0 to 1439, also for negative
        // minutes. An end of 0 is the midnight that closes the day, so a part from 1320 to 0 on 8
        // January ends on 9 January at 00:00.
        for (const SurchargeDay& day : found->second)
            for (const SurchargeDay::Part& surcharge : day.surcharges)
                out.AddEvent(MakeTimedEvent(
                    day.date, ((surcharge.start % 1440) + 1440) % 1440, surcharge.end == 0 ? day.date + 1 : day.date,
                    ((surcharge.end % 1440) + 1440) % 1440,
                    FormatSummary(kSummaryFormat, {GetTitle(), part, Text(surcharge.type->GetName()),
                                                   number.Format(GetSurchargeHours(surcharge))})));
    }
}

void CReportScheduleItemsSurchargeTimesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // Uses the same prefix that the constructor passes to the base class, so the marked keys carry
    // the names the report reads.
    MarkPrefixedKeys(settings, Row.settingsPrefix,
                     {"IgnoreHolidayTimeOfDay", "HideEmpty", "IndividualPages", "AmountPerEmployee", "AmountTotal",
                      "PrinterOrientation"});
}

void CReportScheduleItemsSurchargeTimesBase::StylePrintTableBeforeList(
    qmt_print_lib::ITable&, const std::vector<qmt_print_lib::ITableRow*>& rows) const
{
    IndentPrintRowsWithoutAmounts(rows);
}

void CReportScheduleItemsSurchargeTimesBase::StylePrintTableAfterList(
    qmt_print_lib::ITable& table, const std::vector<qmt_print_lib::ITableRow*>& rows) const
{
    KeepPrintBodyOnOneLine(table, rows, false);
    // The surcharge type is the last column. Its ellipsis is set after the call above so that this
    // setting is the one that stands, and rows without a cell there are passed over.
    const int last = table.GetColumnCount() - 1;
    for (qmt_print_lib::ITableRow* row : rows)
        if (qmt_print_lib::ITableCell* cell = row->GetCell(last))
            cell->GetStyle()->SetEllipsis(1);
}

} // namespace qmt_reports
