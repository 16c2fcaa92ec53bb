/*
 * Prints a leave request form for each chosen employee and provides the options page on which the
 * request is entered. The page's dialog and the report share one set of values, saved by
 * WriteLeaveRequestValues and read back by ReadLeaveRequestValues under a common key prefix. The
 * report's base class does all its reading in the constructor: settings, employees, leave type and
 * length limit first, then one row of finished texts per employee. The print class only lays out
 * these rows, one employee after another, each beginning a new page, with an employee, a request
 * and a decision section. Every layout step takes a vertical position and hands on what the next
 * step needs to continue below it.
 */
#include "EmployeesLeaveRequest.h"

#include <ControlWrappers.h>
#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <NameCuts.h>
#include <NumericEdits.h>
#include <ReportsApp.h>
#include <SmallDialogs.h>
#include <StatisticsReportKit.h>
#include <EmployeeLists.h>
#include <UserFormats.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <QComboBox>
#include <algorithm>
#include <memory>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

// Key() puts this in front of every key name, but MarkSettingKeys spells its keys out in full. A
// change here has to be made there too, or the marked keys no longer match the written ones.
constexpr const char* kPrefix = "ReportEmployeesLeaveRequest";
constexpr int kTitleString = 53801;
constexpr int kNoDataString = 50901;
constexpr int kNoLeaveTypeString = 53820;
constexpr int kRequestTooLongString = 53821;
constexpr int kNoLeaveTypeToChooseString = 53810;
constexpr int kNameLabel = 51100;
constexpr int kNumberLabel = 51101;
constexpr int kBirthdayLabel = 53831;
constexpr int kEmploymentLabel = 53832;
constexpr int kEmployeeHeading = 53830;
constexpr int kRequestHeading = 53840;
constexpr int kRequestSignature = 53850;
constexpr int kFirstRequestLabel = 53851; // 53851 start ... 53860 remaining after the request
constexpr int kDaysFormat = 53868;
constexpr int kHoursFormat = 53869;
constexpr int kDecisionHeading = 53880;
constexpr int kDecisionSignature = 53885;
constexpr int kApprovedText = 53890;
constexpr int kDeniedText = 53891;
constexpr int kDenialReasonLabel = 53892;
constexpr int kApproveChoice = 53893;
constexpr int kDenyChoice = 53894;
// Gives "last name, first name", or the last name alone when the first name is empty. It serves
// both as the default for the format setting and as the fallback handed to FormatEmployeeNames.
constexpr const char16_t* kDisplayNameTemplate = u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

// Page controls.
constexpr int kLeaveTypeCombo = 1348;
constexpr int kReasonEdit = 1349;
constexpr int kDecisionRadio = 1350; // 1350 open, 1351 approved, 1352 denied
constexpr int kDenialReasonEdit = 1353;
constexpr int kShowBirthdayCheck = 1093;
constexpr int kShowEmploymentCheck = 1354;
constexpr int kShowEntitlementCheck = 1355;
// The control ids that belong to one date: the edit field, its spin button and the button that
// opens the calendar. The dialog loops over these sets to wire all four dates alike.
struct DateControls
{
    int edit;
    int spin;
    int calendar;
};
constexpr DateControls kRequestStartControls{1356, 1360, 1358};
constexpr DateControls kRequestEndControls{1357, 1361, 1359};
constexpr DateControls kRequestDateControls{1068, 1069, 1070};
constexpr DateControls kDecisionDateControls{1071, 1072, 1073};

// Turns a null text into an empty one, because building a std::u16string or QString from the
// result must not start from a null pointer.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

// DayNumberToDate hands its results back in the order month, day, year, so the year is the last of
// the three.
std::int32_t YearOf(DayNumber day)
{
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    return static_cast<std::int32_t>(year);
}

// A stored date: the date, no date (1) for a key that holds an empty value,
// the default for a missing key.
DayNumber ReadDateKey(qmt_settings::ISettings* settings, const std::string& key, DayNumber defaultValue)
{
    if (settings == nullptr)
        return defaultValue;
    const qmt_settings::ISetting* setting = settings->GetSetting(key.c_str(), true);
    if (!setting->Exists())
        return defaultValue;
    // The raw text is examined before the date is parsed, since a date the user deliberately left
    // blank must stay blank instead of turning into the default.
    const char16_t* value = setting->GetValue();
    if (value == nullptr || *value == u'\0')
        return EmptyDayNumber;
    // An unreadable value comes back as -1 and, like 0 and 1, gives way to the default. Only
    // numbers from 2 up count as real dates.
    const int day = setting->GetDate(-1);
    return day > 1 ? static_cast<DayNumber>(day) : defaultValue;
}

// Both 0 and EmptyDayNumber mean that a period has no end yet, so test with this function and
// never against just one of the two.
bool IsOpenEnd(DayNumber day)
{
    return day <= EmptyDayNumber;
}

// The defaults: a request of today, made today.
LeaveRequestValues TodaysRequest()
{
    LeaveRequestValues values;
    values.requestStart = values.requestEnd = values.requestDate = GetToday();
    return values;
}

std::string Key(const char* name)
{
    return std::string(kPrefix) + name;
}

} // namespace

// The values passed in are the defaults: each missing key keeps what the caller supplied. The
// report passes today's request, the dialog its current values.
LeaveRequestValues ReadLeaveRequestValues(qmt_settings::ISettings* settings, LeaveRequestValues values)
{
    values.leaveTypeId = ReadSettingInt(settings, Key("LeaveTypeID"), values.leaveTypeId);
    values.requestStart = ReadDateKey(settings, Key("RequestStartDate"), values.requestStart);
    values.requestEnd = ReadDateKey(settings, Key("RequestEndDate"), values.requestEnd);
    values.requestReason = ReadSettingText(settings, Key("RequestReason"), values.requestReason);
    values.decision = ReadSettingInt(settings, Key("Decision"), values.decision);
    // The decision picks a radio button and a printed section, so a stored number outside the
    // known range falls back to open.
    if (values.decision < LeaveRequestOpen || values.decision > LeaveRequestDenied)
        values.decision = LeaveRequestOpen;
    values.denialReason = ReadSettingText(settings, Key("DenialReason"), values.denialReason);
    values.showBirthday = ReadSettingFlag(settings, Key("ShowBirthday"), values.showBirthday);
    values.showEmploymentPeriod = ReadSettingFlag(settings, Key("ShowEmploymentPeriod"), values.showEmploymentPeriod);
    values.showLeaveEntitlement = ReadSettingFlag(settings, Key("ShowLeaveEntitlement"), values.showLeaveEntitlement);
    values.requestDate = ReadDateKey(settings, Key("RequestDate"), values.requestDate);
    values.decisionDate = ReadDateKey(settings, Key("DecisionDate"), values.decisionDate);
    return values;
}

// The counterpart of ReadLeaveRequestValues; a new value needs a line in both, with the same key
// name and a matching type.
void WriteLeaveRequestValues(qmt_settings::ISettings& settings, const LeaveRequestValues& values)
{
    settings.SetInt(Key("LeaveTypeID").c_str(), values.leaveTypeId);
    settings.SetDate(Key("RequestStartDate").c_str(), int(values.requestStart));
    settings.SetDate(Key("RequestEndDate").c_str(), int(values.requestEnd));
    settings.SetString(Key("RequestReason").c_str(), values.requestReason.c_str());
    settings.SetInt(Key("Decision").c_str(), values.decision);
    // The denial reason is written only for a denied request. With another decision, a reason
    // stored earlier stays untouched in the settings.
    if (values.decision == LeaveRequestDenied)
        settings.SetString(Key("DenialReason").c_str(), values.denialReason.c_str());
    settings.SetBool(Key("ShowBirthday").c_str(), values.showBirthday);
    settings.SetBool(Key("ShowEmploymentPeriod").c_str(), values.showEmploymentPeriod);
    settings.SetBool(Key("ShowLeaveEntitlement").c_str(), values.showLeaveEntitlement);
    settings.SetDate(Key("RequestDate").c_str(), int(values.requestDate));
    settings.SetDate(Key("DecisionDate").c_str(), int(values.decisionDate));
}

// Joins periods that overlap or directly follow each other. The list is sorted by start, so each
// period need only be compared with the last merged one. For example, 10-20 and 21-30 become
// 10-30, while 32-40 stays separate because day 31 lies between. An empty list gives an empty
// result.
std::vector<std::pair<DayNumber, DayNumber>> MergeDateIntervals(std::vector<std::pair<DayNumber, DayNumber>> periods)
{
    // Brings both spellings of an open end to 0, so the merged list holds a single value for it.
    for (auto& period : periods)
        if (IsOpenEnd(period.second))
            period.second = 0;
    std::sort(periods.begin(), periods.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        // With equal starts the closed period sorts before the open one. Thus 10-20 and 10-open
        // merge into 10-open; the other way round, 10-20 would follow an open period and stay as
        // an entry of its own.
        if (IsOpenEnd(a.second) || IsOpenEnd(b.second))
            return !IsOpenEnd(a.second) && IsOpenEnd(b.second);
        return a.second < b.second;
    });
    std::vector<std::pair<DayNumber, DayNumber>> merged;
    for (const auto& period : periods) {
        if (!merged.empty()) {
            auto& current = merged.back();
            // After an open period every period begins one of its own.
            if (!IsOpenEnd(current.second) && period.first <= current.second + 1) {
                // The end only ever moves outward: a period lying inside the current one changes
                // nothing, and an open end replaces any closed one.
                if (IsOpenEnd(period.second) || period.second > current.second)
                    current.second = period.second;
                continue;
            }
        }
        merged.push_back(period);
    }
    return merged;
}

// The order matters: LoadSettings runs before anything is read from Settings(), and both the leave
// type and the length check must be settled before BuildRows. When the constructor ends, the rows
// are complete.
CReportEmployeesLeaveRequestBase::CReportEmployeesLeaveRequestBase(qmt_app_api::ReportOutputKind kind,
                                                                   const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    std::vector<qmt_data::IEmployee*> employees;
    GetReportEmployees(employees, Key("EmployeeDisplayName"));
    m_values = ReadLeaveRequestValues(Settings(), TodaysRequest());
    // Without host data there is no leave type list, and m_leaveType stays null. The same happens
    // when the list does not yield a type for the stored id.
    qmt_data::IData* data = GetHostData();
    qmt_data::ILeaveTypes* leaveTypes = data ? data->GetLeaveTypes() : nullptr;
    m_leaveType = leaveTypes ? leaveTypes->GetByID(m_values.leaveTypeId) : nullptr;
    m_maximumDays = ReadMaximumDays(Key("MaximumDays"), kDefaultMaximumReportDays);
    const DayNumber start = m_values.requestStart;
    const DayNumber end = m_values.requestEnd;
    // Both end days count, so the difference is one less than the length. With a limit of 30, days
    // 100 to 129 differ by 29 and pass, while 100 to 130 are 31 days and too long. Testing end >=
    // start first keeps the subtraction from going below zero.
    m_requestTooLong = HasDate(start) && HasDate(end) && end >= start && end - start >= DayNumber(m_maximumDays);
    // Without a leave type, or over too long a range, the form prints only
    // its message.
    if (m_leaveType != nullptr && !m_requestTooLong)
        BuildRows(employees);
}

std::u16string CReportEmployeesLeaveRequestBase::FormatRequestTooLongText() const
{
    return qmt_toolkit::ExpandInsertTemplate(LoadResourceString(kRequestTooLongString), {m_maximumDays});
}

// Rows follow the order that FormatEmployeeNames leaves in the name list, which therefore decides
// the order of the printed pages.
void CReportEmployeesLeaveRequestBase::BuildRows(const std::vector<qmt_data::IEmployee*>& employees)
{
    const std::u16string format = ReadKeyString("ReportsEmployeeDisplayNameFormat", kDisplayNameTemplate);
    qmt_toolkit::EmployeeNameList names;
    qmt_toolkit::FormatEmployeeNames(names, employees, format, kDisplayNameTemplate);
    for (const auto& [employee, name] : names)
        m_rows.push_back(BuildRow(employee, name));
}

// Fills the row in stages and returns early as soon as the user may see no more, so later fields
// stay empty and the print sections must check the same flags. It relies on a leave type being
// set, which the constructor ensures before it calls BuildRows.
LeaveRequestRow CReportEmployeesLeaveRequestBase::BuildRow(qmt_data::IEmployee* employee,
                                                           const std::u16string& name) const
{
    LeaveRequestRow row;
    row.employee = employee;
    row.masterDataVisible = IsMasterDataVisible(GetHostData(), employee);
    // Figures need both permissions: statistics allowed for this employee and read-only display
    // allowed for the host's data.
    row.statisticsVisible =
        IsStatisticsAllowedForEmployee(employee) && IsReadOnlyDisplayAllowed(GetHostData(), employee);
    row.displayName = name;
    row.requestStart = FormatOptionalDate(m_values.requestStart, GetDateFormat().c_str());
    row.requestEnd = FormatOptionalDate(m_values.requestEnd, GetDateFormat().c_str());
    row.sameYear = YearOf(m_values.requestStart) == YearOf(m_values.requestEnd);
    // Nothing more is read of an employee whose master data stays hidden.
    if (!row.masterDataVisible)
        return row;
    row.birthday = FormatOptionalDate(employee->GetBirthday(), GetDateFormat().c_str());
    row.employmentPeriods = FormatEmploymentPeriods(employee);

    // The request counts in the unit of the year's entitlement (days over a
    // year's end), whether the user may see the entitlement or not; nothing
    // is read of an employee he has no access to.
    double entitlement = 0, remaining = 0, total = 0, taken = 0;
    // Stays true, meaning days, when the entitlement is not read, that is, for a request across
    // two years or an employee without access.
    bool inDays = true;
    const std::int32_t year = YearOf(m_values.requestStart);
    // The call returns the total and fills in the entitlement, the remainder from the previous
    // year and the unit. It has to come before GetRequestedAmount, which needs the unit.
    if (row.sameYear && employee->GetAccessLevel() > qmt_data::AccessNone)
        total = employee->GetLeaveEntitlement(m_leaveType, year, &entitlement, &remaining, &inDays);
    const double requested = GetRequestedAmount(employee, inDays);
    row.requested = FormatLeaveAmount(requested, inDays);
    // The figures only where he may see them.
    if (!row.statisticsVisible)
        return row;
    if (row.sameYear) {
        // Leave taken is summed over the whole calendar year of the request, from 1 January to 31
        // December, in the same unit as the entitlement so that the figures can be subtracted.
        const DayNumber first = DateToDayNumber(1, 1, std::uint32_t(year));
        const DayNumber last = DateToDayNumber(12, 31, std::uint32_t(year));
        taken = inDays ? employee->GetLeaveTakenInDays(m_leaveType, first, last, 0)
                       : employee->GetLeaveTakenInHours(m_leaveType, first, last, 0);
    }
    row.remainingFromPreviousYear = FormatLeaveAmount(remaining, inDays);
    row.entitlement = FormatLeaveAmount(entitlement, inDays);
    row.totalEntitlement = FormatLeaveAmount(total, inDays);
    row.taken = FormatLeaveAmount(taken, inDays);
    // With a total of 30 days, 12 taken and 5 requested, 13 remain. The result may be negative
    // when the request exceeds what is left.
    row.remainingAfterRequest = FormatLeaveAmount(total - taken - requested, inDays);
    return row;
}

// Lists the employment periods that touch the calendar years of the request, not just its days. A
// request from 28 December to 3 January thus covers two full years. The text is empty when either
// date is missing or there are no periods.
std::u16string CReportEmployeesLeaveRequestBase::FormatEmploymentPeriods(qmt_data::IEmployee* employee) const
{
    qmt_data::IEmploymentPeriods* periods = employee->GetEmploymentPeriods();
    if (periods == nullptr || !HasDate(m_values.requestStart) || !HasDate(m_values.requestEnd))
        return {};
    const DayNumber first = DateToDayNumber(1, 1, std::uint32_t(YearOf(m_values.requestStart)));
    const DayNumber last = DateToDayNumber(12, 31, std::uint32_t(YearOf(m_values.requestEnd)));
    // The count sizes the buffer and the second call fills it; the list is then cut to the number
    // of items really delivered, so no unfilled null pointers are left for the loop below.
    std::vector<qmt_data::IEmploymentPeriod*> items(periods->GetCountInRange(first, last));
    if (!items.empty())
        items.resize(periods->GetItemsInRange(items.data(), first, last));
    std::vector<std::pair<DayNumber, DayNumber>> spans;
    for (qmt_data::IEmploymentPeriod* period : items)
        spans.emplace_back(period->GetStart(), period->GetEnd());
    std::u16string text;
    for (const auto& [start, end] : MergeDateIntervals(std::move(spans))) {
        if (!text.empty())
            text += u"; ";
        // FormatPeriod gets 0 for an open end, whichever of the two open values the merged period
        // holds.
        text += FormatPeriod(start, IsOpenEnd(end) ? 0 : end, -1);
    }
    return text;
}

// Works out the amount day by day by asking a temporary absence what it would count for, so the
// day's value comes from the data model and not from simple calendar counting. Days outside
// employment add nothing, and an end before the start gives 0.
double CReportEmployeesLeaveRequestBase::GetRequestedAmount(qmt_data::IEmployee* employee, bool inDays) const
{
    qmt_data::IAbsences* absences = employee->GetAbsences();
    if (absences == nullptr || !HasDate(m_values.requestStart) || !HasDate(m_values.requestEnd))
        return 0;
    double amount = 0;
    for (DayNumber day = m_values.requestStart; day <= m_values.requestEnd; ++day) {
        if (!employee->IsEmployedOn(day))
            continue;
        qmt_data::IAbsence* absence = absences->CreateItem();
        if (absence == nullptr)
            continue;
        // The date and leave type have to be set before the amount is asked for, as they are all
        // that tells the absence which day and kind of leave it stands for.
        absence->SetDate(day);
        absence->SetLeaveType(m_leaveType);
        amount += inDays ? absence->GetDays() : absence->GetHours();
        // Each temporary absence is released in the same round that created it, so a long request
        // does not pile them up.
        absence->ReleaseIfDetached();
    }
    return amount;
}

std::u16string CReportEmployeesLeaveRequestBase::FormatLeaveAmount(double amount, bool inDays) const
{
    return qmt_toolkit::ExpandPrintfTemplateOr(LoadResourceString(inDays ? kDaysFormat : kHoursFormat), u"%s",
                                               {GetNumberFormatter().Format(amount)});
}

CReportEmployeesLeaveRequestPrint::CReportEmployeesLeaveRequestPrint(CReportsApp& app)
    : CReportEmployeesLeaveRequestBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintBase(app)
{
    ReadLayoutSettings();
}

// Used when the caller brings its own host, resources and print session instead of an app. It
// reads the same layout settings, so both ways give the same form.
CReportEmployeesLeaveRequestPrint::CReportEmployeesLeaveRequestPrint(const ReportHost& host,
                                                                     qmt_app_api::IResourceModule* resources,
                                                                     const ReportResourceIds* ids,
                                                                     PrintSession session)
    : CReportEmployeesLeaveRequestBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintBase(host.settings, resources, ids, std::move(session))
{
    ReadLayoutSettings();
}

// Apart from the footer, which defaults to off, each setting falls back to the value the member
// already has. The ratios are percentages that PrintContents turns into distances once the fonts
// are known.
void CReportEmployeesLeaveRequestPrint::ReadLayoutSettings()
{
    m_print.footer.show = ReadInt("Footer", 0) != 0;
    m_headingFontSize = ReadInt("PrintHeadingTextFontSize", m_headingFontSize);
    m_paragraphMarginRatio = ReadInt("PrintParagraphMarginBottomRatio", m_paragraphMarginRatio);
    m_headingMarginRatio = ReadInt("PrintHeadingMarginBottomRatio", m_headingMarginRatio);
    m_columnSpacingRatio = ReadInt("PrintTableColumnSpacingRatio", m_columnSpacingRatio);
    m_rowMarginTopRatio = ReadInt("PrintTableRowMarginTopRatio", m_rowMarginTopRatio);
}

std::u16string CReportEmployeesLeaveRequestPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Draws the heading with a line under it across the full width and returns the position where the
// section's content begins.
int CReportEmployeesLeaveRequestPrint::AddHeading(IReport& document, int stringId, int y)
{
    const int width = GetPrintableWidth();
    IPage* page = document.GetLastPage();
    const std::u16string text = CReportBase::LoadResourceString(stringId);
    page->Add(document.CreateTextBox(text.c_str(), 0, y, width, m_headingHeight, m_headingFont, 0));
    page->Add(document.CreateLine(0, y + m_headingHeight, width, y + m_headingHeight, m_resources.defaultPen));
    return y + m_headingHeight + m_headingMargin;
}

// Lays out label and value pairs in two columns and returns the position below the table. Label id
// 0 makes a blank spacer row. boldValues may be shorter than lines; values beyond its end use the
// normal font.
int CReportEmployeesLeaveRequestPrint::AddFormTable(IReport& document, const FormLines& lines,
                                                    const std::vector<bool>& boldValues, int y)
{
    ITable* table = document.CreateTable(0, GetBodyTop(), GetContentBottom(), y);
    // Holds the table until AddTable has taken it over, so an exception while the rows are being
    // built does not leak it. release() must stay after AddTable, or the table would be deleted
    // twice.
    std::unique_ptr<ITable> pending(table);
    table->SetColumnCount(2);
    ITableCellStyle& style = *table->GetStyle();
    style.SetFont(m_resources.normalFont);
    style.SetBorderPens(-1);
    style.SetInnerMargins(0, m_rowMarginTop, 0, 0);
    style.SetWordWrap(1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ITableRow* row = table->GetBody()->AddRow(-1);
        const std::u16string label = lines[i].first == 0 ? u" " : CReportBase::LoadResourceString(lines[i].first) + u":";
        // A label never wraps: its column is as wide as the widest label.
        row->AddCell(label.c_str(), -1)->GetStyle()->SetWordWrap(-1);
        const std::u16string value = lines[i].first == 0 ? u" " : lines[i].second;
        ITableCell* cell = row->AddCell(value.c_str(), -1);
        cell->GetStyle()->SetInnerMargin(SideLeft, m_columnSpacing);
        if (i < boldValues.size() && boldValues[i])
            cell->GetStyle()->SetFont(m_resources.boldFont);
    }
    // The natural widths serve only to measure the label column; the values then get all the rest.
    // At a printable width of 1000 and labels of 300, the columns become 300 and 700. The cap
    // keeps the second width from going negative.
    table->SetNaturalColumnWidths(GetPrintableWidth(), 0);
    const int labelWidth = std::min(table->GetColumnWidth(0), GetPrintableWidth());
    const int widths[] = {labelWidth, GetPrintableWidth() - labelWidth};
    table->SetColumnWidths(widths);
    document.GetLastPage()->AddTable(table);
    pending.release();
    return table->GetEndY();
}

// Returns the height used, not the next position as the other helpers do, so callers add it
// themselves. A wrapping text passes -1 as its height and is measured afterwards.
int CReportEmployeesLeaveRequestPrint::AddTextLine(IReport& document, const std::u16string& text, int y, bool wrap)
{
    ITextBox* box = document.CreateTextBox(text.c_str(), 0, y, GetPrintableWidth(), wrap ? -1 : m_lineHeight,
                                           m_resources.normalFont, 0);
    box->SetWordWrap(wrap);
    document.GetLastPage()->Add(box);
    return wrap ? box->GetTextHeight() : m_lineHeight;
}

// Prints the label, then the date if there is one, and draws the line from the end of the label to
// the right edge. Without a date the line stays empty. Returns the position of the line.
int CReportEmployeesLeaveRequestPrint::AddSignatureLine(IReport& document, int labelId, DayNumber date, int y)
{
    const int width = GetPrintableWidth();
    IPage* page = document.GetLastPage();
    const std::u16string label = CReportBase::LoadResourceString(labelId);
    page->Add(document.CreateTextBox(label.c_str(), 0, y, width, m_lineHeight, m_resources.boldFont, 0));
    const int labelWidth = std::min(document.GetTextWidth(m_resources.boldFont, label.c_str()), width);
    if (HasDate(date)) {
        const std::u16string text = u"  " + FormatDate(date, CReportBase::GetDateFormat().c_str());
        page->Add(document.CreateTextBox(text.c_str(), labelWidth, y, width - labelWidth, m_lineHeight,
                                         m_resources.normalFont, 0));
    }
    page->Add(document.CreateLine(labelWidth, y + m_lineHeight, width, y + m_lineHeight, m_resources.defaultPen));
    return y + m_lineHeight;
}

int CReportEmployeesLeaveRequestPrint::AddEmployeeSection(IReport& document, const LeaveRequestRow& row, int y)
{
    y = AddHeading(document, kEmployeeHeading, y);
    // The name and personnel number are printed even when the master data is hidden; the birthday
    // and employment period need both the option and the permission.
    FormLines lines{{kNameLabel, row.displayName}, {kNumberLabel, Text(row.employee->GetPersonnelNumber())}};
    if (GetValues().showBirthday && row.masterDataVisible)
        lines.emplace_back(kBirthdayLabel, row.birthday);
    if (GetValues().showEmploymentPeriod && row.masterDataVisible)
        lines.emplace_back(kEmploymentLabel, row.employmentPeriods);
    return AddFormTable(document, lines, {true}, y) + m_paragraphMargin;
}

// The label ids count up from kFirstRequestLabel, so the offsets here must match the order of the
// text resources. GetLeaveType() is used without a check because PrintContents stops earlier when
// there is none.
int CReportEmployeesLeaveRequestPrint::AddRequestSection(IReport& document, const LeaveRequestRow& row, int y)
{
    y = AddHeading(document, kRequestHeading, y);
    FormLines lines{{kFirstRequestLabel, row.requestStart},
                    {kFirstRequestLabel + 1, row.requestEnd},
                    {0, {}},
                    {kFirstRequestLabel + 2, Text(GetLeaveType()->GetName())}};
    if (!GetValues().requestReason.empty())
        lines.emplace_back(kFirstRequestLabel + 3, GetValues().requestReason);
    if (row.masterDataVisible) {
        lines.emplace_back(0, std::u16string());
        lines.emplace_back(kFirstRequestLabel + 4, row.requested);
        // A request across two years has no single entitlement to compare with, so this block is
        // left out and only the requested amount is shown.
        if (row.statisticsVisible && row.sameYear) {
            lines.emplace_back(0, std::u16string());
            lines.emplace_back(kFirstRequestLabel + 5, row.remainingFromPreviousYear);
            lines.emplace_back(kFirstRequestLabel + 6, row.entitlement);
            lines.emplace_back(kFirstRequestLabel + 7, row.totalEntitlement);
            lines.emplace_back(kFirstRequestLabel + 8, row.taken);
            lines.emplace_back(kFirstRequestLabel + 9, row.remainingAfterRequest);
        }
    }
    y = AddFormTable(document, lines, {true, true}, y);
    return AddSignatureLine(document, kRequestSignature, GetValues().requestDate, y + 2 * m_lineHeight) + m_paragraphMargin;
}

// Here l is the bottom of the decision text, and the signature stands two lines below it. With y
// at 100 and a line height of 10, an approval prints at 110, l becomes 120 and the signature
// begins at 140.
int CReportEmployeesLeaveRequestPrint::AddDecisionSection(IReport& document, int y)
{
    y = AddHeading(document, kDecisionHeading, y);
    const int line = m_lineHeight;
    int l = y;
    switch (GetValues().decision) {
    case LeaveRequestApproved:
        AddTextLine(document, CReportBase::LoadResourceString(kApprovedText), y + line, false);
        l = y + 2 * line;
        break;
    case LeaveRequestDenied:
        AddTextLine(document, CReportBase::LoadResourceString(kDeniedText), y + line, false);
        l = y + 2 * line;
        if (!GetValues().denialReason.empty()) {
            // The reason may wrap, so its measured height moves l. Continuing the numbers above, a
            // reason 20 high starts at 130, l becomes 150 and the signature begins at 170.
            const int h = AddTextLine(
                document, CReportBase::LoadResourceString(kDenialReasonLabel) + u": " + GetValues().denialReason, l + line, true);
            l = l + line + h;
        }
        break;
    // An open request leaves both choices with an empty box to tick by hand, and free space after
    // the reason label for writing.
    default: {
        const std::u16string box = u"\u2610  ";
        AddTextLine(document, box + CReportBase::LoadResourceString(kApproveChoice), y + line, false);
        AddTextLine(document, box + CReportBase::LoadResourceString(kDenyChoice), y + 2 * line + m_rowMarginTop, false);
        AddTextLine(document, CReportBase::LoadResourceString(kDenialReasonLabel) + u":", y + 4 * line + m_rowMarginTop,
                    false);
        l = y + 6 * line + m_rowMarginTop;
        break;
    }
    }
    return AddSignatureLine(document, kDecisionSignature, GetValues().decisionDate, l + 2 * line);
}

int CReportEmployeesLeaveRequestPrint::PrintContents(IReport& document)
{
    int y = GetBodyTop();
    const int page = document.GetPageCount() - 1;
    // These checks run from cause to consequence. A missing leave type or too long a request also
    // leaves the rows empty, so testing the rows first would show the no-data message instead of
    // the real reason.
    if (GetLeaveType() == nullptr)
        return AddResourceTextRow(document, page, y, kNoLeaveTypeString);
    if (IsRequestTooLong())
        return AddTextRow(document, page, y, FormatRequestTooLongText());
    if (GetRows().empty())
        return AddResourceTextRow(document, page, y, kNoDataString);
    const ReportPrintSettings& settings = PrintSettings();
    // The heading size is a percentage of the body size, passed on times ten: 150 percent of size
    // 10 gives 150, ten times the scaled size of 15.
    m_headingFont = document.AddPointFont(settings.fontName.c_str(),
                                          static_cast<int>(m_headingFontSize * settings.fontSize * 10 / 100), 700,
                                          false, false, false);
    m_lineHeight = document.GetFontHeight(m_resources.boldFont);
    m_headingHeight = document.GetFontHeight(m_headingFont);
    // All distances are percentages of the line height, so they grow with the chosen font. With a
    // line height of 40, a ratio of 50 gives 20. They must be set before the first section is laid
    // out.
    m_paragraphMargin = m_lineHeight * m_paragraphMarginRatio / 100;
    m_headingMargin = m_lineHeight * m_headingMarginRatio / 100;
    m_columnSpacing = m_lineHeight * m_columnSpacingRatio / 100;
    m_rowMarginTop = m_lineHeight * m_rowMarginTopRatio / 100;
    // The loop below places the extra text itself after each employee's decision section.
    m_extraTextPlaced = true;
    bool first = true;
    for (const LeaveRequestRow& row : GetRows()) {
        if (!first) {
            document.AddPage();
            y = GetBodyTop();
        }
        first = false;
        y = AddEmployeeSection(document, row, y);
        y = AddRequestSection(document, row, y);
        y = AddDecisionSection(document, y);
        y = PlaceExtraTextAfterSection(document, y);
    }
    return y;
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30907;
static_assert(kPageTemplateId == CReportEmployeesLeaveRequestEntry::Row.pageTemplateId);

CReportEmployeesLeaveRequestDlg::CReportEmployeesLeaveRequestDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportEmployeesLeaveRequestEntry::Row, kTitleString)
{
    // Today's request supplies the defaults that LoadSettings keeps wherever a key is missing.
    m_values = TodaysRequest();
    // The three decision buttons have consecutive ids; each click runs UpdateControls, which
    // enables or disables the denial reason.
    for (int id : {kDecisionRadio, kDecisionRadio + 1, kDecisionRadio + 2})
        OnCommand(id, BN_CLICKED, [this] { UpdateControls(); });
    for (const DateControls& controls :
         {kRequestStartControls, kRequestEndControls, kRequestDateControls, kDecisionDateControls}) {
        // The edit id is captured by value, because the loop variable is gone by the time the
        // button is clicked. The control itself is looked up only then.
        OnCommand(controls.calendar, BN_CLICKED, [this, edit = controls.edit] {
            if (auto* dateEdit = Control<CDateEdit>(edit))
                ::OpenCalendarPopup(*dateEdit, this);
        });
    }
}

bool CReportEmployeesLeaveRequestDlg::OnInitDialog()
{
    const bool result = COrganizationPage::OnInitDialog();
    for (const DateControls& controls :
         {kRequestStartControls, kRequestEndControls, kRequestDateControls, kDecisionDateControls})
        if (auto* spin = Control<CCustomSpinButtonCtrl>(controls.spin))
            spin->SetBuddy(GetDlgItem(controls.edit));
    auto* start = Control<CDateEdit>(kRequestStartControls.edit);
    auto* end = Control<CDateEdit>(kRequestEndControls.edit);
    if (start != nullptr && end != nullptr)
        qmt_controls::LinkDateEdits(*start, *end);
    // The request and decision dates may stay blank, which prints a signature line without a date.
    for (int id : {kRequestDateControls.edit, kDecisionDateControls.edit})
        if (auto* edit = Control<CDateEdit>(id))
            edit->m_blankAllowed = true;
    FillLeaveTypes();
    return result;
}

// Offers only visible leave types that carry an entitlement, and stores each id as item data. The
// first entry is selected, so a list that is not empty always starts with a choice.
void CReportEmployeesLeaveRequestDlg::FillLeaveTypes()
{
    auto* combo = Control<QComboBox>(kLeaveTypeCombo);
    if (combo == nullptr)
        return;
    qmt_controls::TellNamesApart(*combo);
    combo->clear();
    qmt_data::IData* data = ReportHost::FromApp(App()).data;
    for (qmt_data::ILeaveType* leaveType : VisibleLeaveTypes(data))
        if (leaveType->GetEntitled())
            combo->addItem(QString::fromStdU16String(Text(leaveType->GetName())), leaveType->GetID());
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

// Needs a filled list. An id that is not in it, such as that of a type no longer offered, leaves
// the current selection as it is.
void CReportEmployeesLeaveRequestDlg::SelectLeaveType(int id)
{
    auto* combo = Control<QComboBox>(kLeaveTypeCombo);
    if (combo == nullptr)
        return;
    const int index = combo->findData(id);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// Returns -1 when nothing is selected or the combo box is missing.
int CReportEmployeesLeaveRequestDlg::SelectedLeaveTypeId() const
{
    auto* combo = Control<QComboBox>(kLeaveTypeCombo);
    if (combo == nullptr || combo->currentIndex() < 0)
        return -1;
    return combo->currentData().toInt();
}

// Moves the values between controls and m_values in either direction, as dx directs. The leave
// type is not part of it; it goes through SelectLeaveType and SelectedLeaveTypeId.
void CReportEmployeesLeaveRequestDlg::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    DDX_DayNumber(dx, kRequestStartControls.edit, m_values.requestStart);
    DDX_DayNumber(dx, kRequestEndControls.edit, m_values.requestEnd);
    DDX_Text(dx, kReasonEdit, m_values.requestReason);
    // The decision is exchanged as the position within the radio group, so the button order has to
    // agree with the decision values.
    DDX_Radio(dx, kDecisionRadio, m_values.decision);
    DDX_Text(dx, kDenialReasonEdit, m_values.denialReason);
    DDX_Check(dx, kShowBirthdayCheck, m_values.showBirthday);
    DDX_Check(dx, kShowEmploymentCheck, m_values.showEmploymentPeriod);
    DDX_Check(dx, kShowEntitlementCheck, m_values.showLeaveEntitlement);
    DDX_DayNumber(dx, kRequestDateControls.edit, m_values.requestDate);
    DDX_DayNumber(dx, kDecisionDateControls.edit, m_values.decisionDate);
}

void CReportEmployeesLeaveRequestDlg::LoadSettings()
{
    m_values = ReadLeaveRequestValues(Settings(), m_values);
    COrganizationPage::LoadSettings();
    SelectLeaveType(m_values.leaveTypeId);
}

// The leave type is fetched from the combo box just before writing, since no other step copies the
// selection into m_values. Without settings nothing is saved, as WriteLeaveRequestValues needs a
// real object.
void CReportEmployeesLeaveRequestDlg::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    m_values.leaveTypeId = SelectedLeaveTypeId();
    WriteLeaveRequestValues(*Settings(), m_values);
}

// Ignores its arguments and adds one condition: there must be a leave type to choose. Otherwise it
// shows an error, moves the focus to the combo box and refuses.
bool CReportEmployeesLeaveRequestDlg::IsSelectionValid(int, int)
{
    auto* combo = Control<QComboBox>(kLeaveTypeCombo);
    if (combo != nullptr && combo->count() > 0)
        return true;
    MessageBox(kNoLeaveTypeToChooseString, qmt_platform::MessageIcon::Error);
    if (QWidget* control = GetDlgItem(kLeaveTypeCombo))
        control->setFocus();
    return false;
}

void CReportEmployeesLeaveRequestDlg::UpdateControls()
{
    // Brings the clicked radio button into m_values first; without this the next test would still
    // see the previous decision.
    UpdateDataAll(true);
    if (QWidget* denial = GetDlgItem(kDenialReasonEdit))
        denial->setEnabled(m_values.decision == LeaveRequestDenied);
    COrganizationPage::UpdateControls();
}

// Marks the request reason, the three display options and the printer orientation. The leave type,
// the dates, the decision and the denial reason are not marked here.
void CReportEmployeesLeaveRequestEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    for (const char* key :
         {"ReportEmployeesLeaveRequestRequestReason", "ReportEmployeesLeaveRequestShowBirthday",
          "ReportEmployeesLeaveRequestShowEmploymentPeriod", "ReportEmployeesLeaveRequestShowLeaveEntitlement",
          "ReportEmployeesLeaveRequestPrinterOrientation"})
        settings.MarkKeyToSave(key);
}

int CReportEmployeesLeaveRequestEntry::Print(qmt_app_api::CPluginApp& app, IReport* document,
                                             qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportEmployeesLeaveRequestPrint>(app, document, dc, attributeDc);
}

} // namespace qmt_reports
