/*
 * Reads the leave balance of each included employee for each entitled leave type at one date and
 * carries its five figures into rows, totals and the export. Construction does the whole run:
 * today as the default date, then the settings, then the leave types as columns, then
 * ComputeStatistics. Row, column and grand totals are all made with CValueSet::Add, so an invalid
 * figure spreads to each total it enters. The index in m_leaveTypes is the column number, and -1
 * marks a total across leave types, which the export relies on to label its rows.
 */
#include "StatisticsLeaveEntitlements.h"

#include <ReportSelection.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_users.h>

#include <cmath>

namespace qmt_reports {

namespace {

constexpr int kTitle = 55101;
constexpr int kDateLabel = 51053;
constexpr int kFirstColumnHeader = 55130;
constexpr int kValueHeaders[] = {55122, 55121, 55120, 55123, 55124};
constexpr int kEntitlementIdHeader = 51000;
constexpr int kDatabaseIdHeader = 51029;
constexpr int kLastNameHeader = 51011;
constexpr int kFirstNameHeader = 51012;
constexpr int kPersonnelNumberHeader = 51013;
constexpr int kLeaveTypeHeader = 51022;
constexpr int kLeaveTypeIdHeader = 51023;
constexpr int kUnitHeader = 51070;
constexpr int kUnitHours = 51071;
constexpr int kUnitDays = 51072;
constexpr int kRowTotalText = 51270;
constexpr int kTotalText = 50910;

// Lets names that come back as null be used as empty texts; building a string from a null pointer
// is undefined.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

// The formatter is only pointed to and must outlive the value set, while the suffix and the
// no-value text are the set's own copies.
CReportStatisticsLeaveEntitlementsBase::CValueSet::CValueSet(std::int64_t column,
                                                             const qmt_toolkit::CNumberFormatter& formatter,
                                                             std::u16string hoursSuffix, std::u16string noValueText)
    : m_formatter(&formatter), m_hoursSuffix(std::move(hoursSuffix)), m_noValueText(std::move(noValueText))
{
    SetColumn(column);
}

bool CReportStatisticsLeaveEntitlementsBase::CValueSet::IsZero() const
{
    // An invalid total has no known figures, so it must not pass for a row of zeros.
    if (!isValid)
        return false;
    // One figure that differs from zero is enough: 30 days entitled and 30 taken leave a balance
    // of 0, yet the set is not zero.
    for (double figure : {entitlementTotal, entitlement, carriedOver, taken, balance})
        if (std::fabs(figure) >= 1e-6)
            return false;
    return true;
}

std::size_t CReportStatisticsLeaveEntitlementsBase::CValueSet::AppendText(std::vector<std::u16string>& texts) const
{
    // Gives five texts in each case, also for an invalid set, so that the cells stay under the
    // headers of kValueHeaders. The order of the figures is the same in IsZero and in
    // WriteExportRow.
    for (double figure : {entitlementTotal, entitlement, carriedOver, taken, balance})
        texts.push_back(!isValid ? m_noValueText
                                 : m_formatter->Format(figure) + (inDays ? std::u16string() : m_hoursSuffix));
    return texts.size();
}

void CReportStatisticsLeaveEntitlementsBase::CValueSet::Add(const CValueSet& other)
{
    // Being invalid is final: no later call sets isValid again, and the figures stop changing.
    // What was added before stays in the fields, so readers have to test isValid first.
    if (other.inDays != inDays || !other.isValid)
        isValid = false;
    if (!isValid)
        return;
    entitlementTotal += other.entitlementTotal;
    entitlement += other.entitlement;
    carriedOver += other.carriedOver;
    taken += other.taken;
    balance += other.balance;
}

CReportStatisticsLeaveEntitlementsBase::CReportStatisticsLeaveEntitlementsBase(
    qmt_app_api::ReportOutputKind outputKind, const ReportHost& host)
    : CReportStatisticsBase(CReportStatisticsLeaveEntitlementsEntry::Row.settingsPrefix, outputKind, host, 0)
{
    SetDefaultTitle(LoadResourceString(kTitle));
    // Has to come before the settings are loaded, where ReadDate takes the present value of
    // m_endDate as its fallback.
    m_endDate = GetToday();
    LoadReportSettings();
    BuildColumns();
}

void CReportStatisticsLeaveEntitlementsBase::LoadReportSettings()
{
    LoadStatisticsSettings();
    // The names as every employee list shows them.
    GetSelectedGroups(m_selectedGroups, m_selectedGroupsUnion);
    m_reportEmployees.clear();
    GetReportEmployees(m_reportEmployees, "");
    m_endDate = ReadDate("Date", m_endDate);
    // One period from the 1 January of the date's year to the date; only the
    // date enters the figures.
    std::uint32_t month = 0, day = 0, year = 0;
    // Works on the date just read, so it has to follow ReadDate: 15 May 2024 gives a period from 1
    // January 2024 to 15 May 2024.
    DayNumberToDate(m_endDate, month, day, year);
    m_startDate = DateToDayNumber(1, 1, year);
    // Fixed rather than read from the settings, since an account state at one date cannot be split
    // into periods.
    m_subdivision = StatisticsWhole;
    m_layoutSideBySide = false;
    m_planType = ReadInt("PlanType", m_planType);
    m_hideZeroRows = ReadBool("HideZeroRows", m_hideZeroRows);
    m_individualPages = ReadBool("IndividualPages", m_individualPages);
    m_amountPerEmployee = ReadBool("AmountPerEmployee", m_amountPerEmployee);
    m_amountTotal = ReadBool("AmountTotal", m_amountTotal);
    m_selectedLeaveTypeIds = ParseIntegerList(ReadString("LeaveTypeSelection", u""));
}

void CReportStatisticsLeaveEntitlementsBase::BuildColumns()
{
    // Narrows the leave types in three steps: visible, entitled, selected. The list must be final
    // before ComputeStatistics, because value sets refer to leave types by their index in it. The
    // pointers are borrowed, not owned.
    m_leaveTypes = VisibleLeaveTypes(GetHostData());
    std::erase_if(m_leaveTypes, [](qmt_data::ILeaveType* leaveType) { return !leaveType->GetEntitled(); });
    KeepSelected(m_leaveTypes, m_selectedLeaveTypeIds);
    for (qmt_data::ILeaveType* leaveType : m_leaveTypes)
        m_columnCaptions.emplace_back(Text(leaveType->GetName()));
    m_firstColumnHeader = LoadResourceString(kFirstColumnHeader);
    for (int header : kValueHeaders)
        m_valueHeaders.push_back(LoadResourceString(header));
    ComputeStatistics();
    // The export is left out because WriteExportRows writes the date itself, as a date cell
    // instead of a text.
    if (GetOutputKind() != qmt_app_api::ReportOutputExport)
        AddCaptionLine(LoadResourceString(kDateLabel) + u":", FormatDate(m_endDate, GetDateFormat().c_str()));
}

// Without a current user no employee is included. Restriction 2 shuts out everyone and restriction
// 1 everyone without read-write access. Otherwise an employee without read-write access counts
// only if GetReadOnlyAbsencesDisplay gives 0: with restriction 0 and a display value of 1, a
// read-only employee is left out.
bool CReportStatisticsLeaveEntitlementsBase::IncludeEmployee(qmt_data::IEmployee* employee)
{
    qmt_data::IUserPermit* user = GetHostData() ? GetHostData()->GetCurrentUser() : nullptr;
    if (employee == nullptr || user == nullptr)
        return false;
    const std::int32_t level = employee->GetAccessLevel();
    switch (user->GetEmployeeMasterDataVisibilityRestriction()) {
    case 2:
        return false;
    case 1:
        if (level != qmt_data::AccessReadWrite)
            return false;
        break;
    default:
        break;
    }
    return level == qmt_data::AccessReadWrite || user->GetReadOnlyAbsencesDisplay() == 0;
}

std::unique_ptr<CReportStatisticsLeaveEntitlementsBase::CValueSet>
CReportStatisticsLeaveEntitlementsBase::NewValueSet(std::int64_t column) const
{
    return std::make_unique<CValueSet>(column, GetNumberFormatter(), GetHoursSuffix(), GetValueNotAvailable());
}

// Ignores the period index, as there is one period and only its end date matters. Adds one value
// set per leave type in column order, and the row total separately.
double CReportStatisticsLeaveEntitlementsBase::ComputeEmployeeValueSets(CPeriodValueSets& valueSets,
                                                                        qmt_data::IEmployee* employee,
                                                                        std::size_t) const
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(m_endDate, month, day, year);
    qmt_data::ILeaveEntitlements* entitlements = employee->GetLeaveEntitlements();
    std::unique_ptr<CValueSet> rowTotal = NewValueSet(-1);
    for (std::size_t column = 0; column < m_leaveTypes.size(); ++column) {
        qmt_data::ILeaveType* leaveType = m_leaveTypes[column];
        std::unique_ptr<CValueSet> valueSet = NewValueSet(static_cast<std::int64_t>(column));
        const LeaveBalance balance = GetLeaveEntitlementBalance(employee, leaveType, m_endDate, m_planType);
        valueSet->entitlementTotal = balance.total;
        valueSet->entitlement = balance.entitlement;
        valueSet->carriedOver = balance.carriedOver;
        valueSet->taken = balance.taken;
        valueSet->inDays = balance.inDays;
        valueSet->balance = balance.balance;
        // The entitlement is looked up for the year of the report date. Without one the id stays
        // 0, which the export writes as an empty cell; the figures do not depend on it.
        if (entitlements != nullptr)
            if (qmt_data::ILeaveEntitlement* item = entitlements->Find(leaveType, static_cast<std::int32_t>(year)))
                valueSet->entitlementId = item->GetID();
        // Must come before the move below, which leaves valueSet empty.
        rowTotal->Add(*valueSet);
        valueSets.valueSets.push_back(std::move(valueSet));
    }
    valueSets.rowTotal = std::move(rowTotal);
    return 0;
}

double CReportStatisticsLeaveEntitlementsBase::ComputeTotalValueSets(CPeriodValueSets& valueSets,
                                                                     std::size_t periodIndex) const
{
    const std::vector<const CPeriodValueSets*> employees = EmployeeValueSetsOfPeriod(periodIndex);
    std::unique_ptr<CValueSet> grandTotal = NewValueSet(-1);
    for (std::size_t column = 0; column < m_leaveTypes.size(); ++column) {
        std::unique_ptr<CValueSet> total = NewValueSet(static_cast<std::int64_t>(column));
        // Employees without an entry, or without a value set for this column, are passed over and
        // leave the total valid.
        for (const CPeriodValueSets* entry : employees)
            if (entry != nullptr)
                if (const auto* valueSet =
                        dynamic_cast<const CValueSet*>(entry->Find(static_cast<std::int64_t>(column))))
                    total->Add(*valueSet);
        // The grand total is built from the column totals, so one invalid leave type makes it
        // invalid while the other columns keep their figures.
        grandTotal->Add(*total);
        valueSets.valueSets.push_back(std::move(total));
    }
    valueSets.rowTotal = std::move(grandTotal);
    return 0;
}

// Writes one row for one value set; a null employee stands for the total over all employees. Each
// branch has to write the same number of cells, in the order of the header row: 10, or 13 when the
// database ids are exported.
void CReportStatisticsLeaveEntitlementsBase::WriteExportRow(CReportExportBase& out, const CValueSet& valueSet,
                                                            qmt_data::IEmployee* employee) const
{
    out.NewRow();
    if (out.m_exportDatabaseId) {
        if (valueSet.entitlementId >= 1)
            out.AddIntegerCell(valueSet.entitlementId);
        else
            out.AddCell(u"");
        if (employee != nullptr)
            out.AddIntegerCell(employee->GetID());
        else
            out.AddCell(u"");
    }
    if (employee != nullptr) {
        out.AddCell(Text(employee->GetLastname()));
        out.AddCell(Text(employee->GetFirstname()));
        out.AddCell(Text(employee->GetPersonnelNumber()));
    } else {
        // The total text takes the place of the last name, and two empty cells fill first name and
        // personnel number so that the later columns stay aligned.
        out.AddResourceCell(kTotalText);
        out.AddCell(u"");
        out.AddCell(u"");
    }
    const std::int64_t column = valueSet.GetColumn();
    // Column -1, the row total or grand total, fails this test and gets the total text instead of
    // a leave type name.
    if (column >= 0 && static_cast<std::size_t>(column) < m_leaveTypes.size()) {
        out.AddCell(Text(m_leaveTypes[static_cast<std::size_t>(column)]->GetName()));
        if (out.m_exportDatabaseId)
            out.AddIntegerCell(m_leaveTypes[static_cast<std::size_t>(column)]->GetID());
    } else {
        out.AddResourceCell(kRowTotalText);
        if (out.m_exportDatabaseId)
            out.AddCell(u"");
    }
    if (!valueSet.isValid) {
        // Six cells: one for the unit and five for the figures.
        for (int i = 0; i < 6; ++i)
            out.AddCell(GetValueNotAvailable());
        return;
    }
    out.AddResourceCell(valueSet.inDays ? kUnitDays : kUnitHours);
    for (double figure :
         {valueSet.entitlementTotal, valueSet.entitlement, valueSet.carriedOver, valueSet.taken, valueSet.balance})
        out.AddNumberCell(figure);
}

void CReportStatisticsLeaveEntitlementsBase::WriteExportRows(CReportExportBase& out) const
{
    if (out.m_caption) {
        out.SetBlankRowAfterCaption(false);
        out.AddCaptionWithGroups(GetReportGroups(), GetReportGroupsUnion(), 0, 0, nullptr);
        out.NewRow();
        out.AddCell(LoadResourceString(kDateLabel) + u":");
        out.AddDateCell(m_endDate);
        // A row with one empty cell separates the caption from the table, in place of the blank
        // row switched off above.
        out.NewRow();
        out.AddCell(u"");
    }
    if (out.m_exportHeaderRow) {
        out.NewRow();
        // The id columns appear here under the same condition as in WriteExportRow; changing one
        // place without the other shifts the cells against their headers.
        if (out.m_exportDatabaseId) {
            out.AddResourceCell(kEntitlementIdHeader);
            out.AddResourceCell(kDatabaseIdHeader);
        }
        for (int header : {kLastNameHeader, kFirstNameHeader, kPersonnelNumberHeader, kLeaveTypeHeader})
            out.AddResourceCell(header);
        if (out.m_exportDatabaseId)
            out.AddResourceCell(kLeaveTypeIdHeader);
        out.AddResourceCell(kUnitHeader);
        for (int header : kValueHeaders)
            out.AddResourceCell(header);
    }
    auto writeEntry = [&](const CPeriodValueSets& entry, qmt_data::IEmployee* employee) {
        for (const auto& valueSet : entry.valueSets)
            WriteExportRow(out, static_cast<const CValueSet&>(*valueSet), employee);
        // With a single leave type the row total would only repeat the row above it, so it needs
        // at least two.
        if (GetAmountPerEmployee() && entry.valueSets.size() >= 2 && entry.rowTotal)
            WriteExportRow(out, static_cast<const CValueSet&>(*entry.rowTotal), employee);
    };
    for (qmt_data::IEmployee* employee : GetIncludedEmployees())
        if (const CPeriods* periods = ComputeEntryPeriods(employee))
            for (const auto& entry : periods->entries)
                writeEntry(*entry, employee);
    // The totals over all employees need at least two of them, as for one they would repeat that
    // employee's rows. Whether the grand total follows the leave types is decided in writeEntry.
    if (GetAmountTotal() && GetIncludedEmployees().size() >= 2)
        for (const auto& entry : GetTotalPeriods().entries)
            writeEntry(*entry, nullptr);
    if (GetShowExtraText() && out.m_exportExtraText && !GetExtraText().empty()) {
        // The first new row stays empty and sets the extra text apart from the table.
        out.NewRow();
        out.NewRow();
        out.AddCell(GetExtraText());
    }
}

void CReportStatisticsLeaveEntitlementsEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    MarkPrefixedKeys(settings, Row.settingsPrefix,
                     {"HideZeroRows", "IndividualPages", "AmountPerEmployee", "AmountTotal", "PrinterOrientation"});
}

} // namespace qmt_reports
