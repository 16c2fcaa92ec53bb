/*
 * Gathers the periods of the selected groups through a callback from the derived report and turns
 * them into rows for print, HTML, table export and calendar export. The constructor settles title,
 * date range and switches; Collect then has to run before an output, since captions, periods and
 * the formatted table are empty until it has. The free functions read that finished data and write
 * it to the exporter or the print table. The settings page edits the same values under the same
 * names, so a name changed on one side must change on the other.
 */
#include "GroupsPeriodLists.h"

#include "GroupReportKit.h"
#include "GroupsLeaveBans.h"
#include "GroupsExtraPeriods.h"

#include <MasterDataHelpers.h>
#include <ReportPageDates.h>
#include <ReportsApp.h>
#include <algorithm>
#include <qmt_data_groups.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

// One switch orders both lists.
constexpr const char* kSortKey = "ReportGroupsLeaveBansSortChronologically";
constexpr int kWithChildGroupsString = 51205;
constexpr int kPeriodLabel = 51250;
constexpr int kIdTitle = 51000;
constexpr int kGroupIdTitle = 51027;
constexpr int kGroupTitle = 51026;
constexpr int kStartTitle = 51050;
constexpr int kEndTitle = 51051;

} // namespace

CGroupPeriodListBase::CGroupPeriodListBase(const GroupPeriodListKind& kind,
                                           qmt_app_api::ReportOutputKind outputKind, const ReportHost& host)
    : CReportBase(kind.prefix, outputKind, host), m_kind(kind), m_option(kind.optionDefault)
{
    SetTitle(LoadResourceString(kind.titleStringId));
    // The current year stands in for dates the settings do not give: both bounds are passed to
    // ReadDate below as the fallback, so this has to come first.
    GetCurrentYearRange(m_start, m_end);
    LoadSettings();
    bool unionMode = true;
    CReportBase::GetSelectedGroups(m_selected, unionMode);
    m_start = ReadDate("StartDate", m_start);
    m_end = ReadDate("EndDate", m_end);
    m_childGroups = ReadBool("ChildGroups", m_childGroups);
    m_option = ReadBool(kind.optionName, m_option);
    // Read by its full key, without the report's own prefix, which is how the leave bans' key also
    // governs the special periods.
    m_sort = ReadKeyBool(kSortKey, m_sort);
}

void CGroupPeriodListBase::Collect(
    const std::function<void(qmt_data::IGroup*, std::vector<GroupPeriod>&)>& periodsOfGroup)
{
    // The callback is handed one shared vector to append to, so unsorted periods stay together by
    // group in the order GroupsToList gives. Nothing clears the vector first; a second call would
    // list the periods twice.
    for (qmt_data::IGroup* group : GroupsToList(m_selected, m_childGroups))
        periodsOfGroup(group, m_periods);
    if (m_sort)
        std::stable_sort(m_periods.begin(), m_periods.end(), [](const GroupPeriod& a, const GroupPeriod& b) {
            // Equal ranges keep their group order because the sort is stable. An open end is
            // stored as 0 and so goes before dated ends: of two periods starting on day 100, one
            // with end 0 precedes one with end 120.
            return a.start != b.start ? a.start < b.start : a.end < b.end;
        });

    m_groupsCaption = FormatGroupsCaption(m_selected, m_childGroups ? kWithChildGroupsString : 0);
    m_caption = {{GroupSelectionLabel(m_selected.size()), m_groupsCaption},
                 {LoadResourceString(kPeriodLabel) + u":", FormatPeriod(m_start, m_end, 0)}};

    // The captions above serve the export too, but it writes its cells from m_periods, so the
    // formatted table is not built for it.
    if (GetOutputKind() == qmt_app_api::ReportOutputExport)
        return;
    m_table.titles = {LoadResourceString(kGroupTitle), LoadResourceString(kStartTitle),
                      LoadResourceString(kEndTitle)};
    m_table.alignments = {0, 2, 2};
    // Titles, alignments and row cells have to grow in step: five columns with the option, four
    // without. The option column sits between the end date and the text in all three, and in
    // GroupPeriodPrintWidths as well.
    if (m_option) {
        m_table.titles.push_back(LoadResourceString(m_kind.optionTitleStringId));
        m_table.alignments.push_back(m_kind.optionAlignment);
    }
    m_table.titles.push_back(LoadResourceString(m_kind.textTitleStringId));
    m_table.alignments.push_back(0);
    const std::u16string openEnd = LoadReportText(0);
    for (const GroupPeriod& period : m_periods) {
        std::vector<std::u16string> row{GroupText(period.group->GetName()),
                                        FormatOpenEndDate(period.start, openEnd, GetDateFormat().c_str()),
                                        FormatOpenEndDate(period.end, openEnd, GetDateFormat().c_str())};
        if (m_option)
            row.push_back(FormatOption(period));
        row.push_back(period.text);
        m_table.rows.push_back(std::move(row));
    }
}

void WriteGroupPeriodRows(CReportExportBase& exporter, const CGroupPeriodListBase& data)
{
    const GroupPeriodListKind& kind = data.Kind();
    exporter.AddCaption(data.GetGroupsCaption(), data.GetSelectedGroups().size() > 1, data.GetReportStart(),
                        data.GetReportEnd(), nullptr);
    if (exporter.m_exportHeaderRow) {
        exporter.NewRow();
        // These conditions and their order are repeated for the data rows below; a column changed
        // in one place only would shift the cells against their titles.
        if (exporter.m_exportDatabaseId) {
            exporter.AddResourceCell(kIdTitle);
            exporter.AddResourceCell(kGroupIdTitle);
        }
        exporter.AddResourceCell(kGroupTitle);
        exporter.AddResourceCell(kStartTitle);
        exporter.AddResourceCell(kEndTitle);
        if (data.GetOption())
            exporter.AddResourceCell(kind.optionTitleStringId);
        exporter.AddResourceCell(kind.textTitleStringId);
    }
    for (const GroupPeriod& period : data.GetPeriods()) {
        exporter.NewRow();
        if (exporter.m_exportDatabaseId) {
            exporter.AddIntegerCell(period.id);
            exporter.AddIntegerCell(period.group->GetID());
        }
        exporter.AddCell(GroupText(period.group->GetName()));
        exporter.AddDateCell(period.start);
        exporter.AddDateCell(period.end);
        if (data.GetOption())
            exporter.AddCell(data.FormatOption(period));
        exporter.AddCell(period.text);
    }
    WriteExportExtraText(exporter, data);
}

void WriteGroupPeriodEvents(CReportExportBase& exporter, const CGroupPeriodListBase& data,
                            const std::u16string& summaryFormat)
{
    for (const GroupPeriod& period : data.GetPeriods()) {
        std::u16string summary =
            qmt_toolkit::ExpandMessageTemplateOr(summaryFormat, u"%1 - %2", {data.GetTitle(), period.text});
        // An empty result is skipped, so a period without an event leaves no entry.
        if (auto event = MakeClippedAllDayEvent(exporter, period.start, period.end, std::move(summary)))
            exporter.AddEvent(std::move(event));
    }
}

std::vector<int> GroupPeriodPrintWidths(const CGroupPeriodListBase& data, std::u16string_view overrides)
{
    // Relative weights, not lengths: without the option column 4, 2, 2 and 5 add up to 13, so the
    // group takes 4/13 of the width. Overrides come last, once the column count is settled.
    std::vector<int> widths{4, 2, 2};
    if (data.GetOption())
        widths.push_back(data.Kind().optionWidth);
    widths.push_back(5);
    return ApplyWidthOverrides(std::move(widths), overrides);
}

void CGroupPeriodListBase::StylePrintTable(qmt_print_lib::ITable& table) const
{
    table.GetBody()->GetStyle()->SetWordWrap(1);
}

bool FillGroupPeriodPrintTable(const CGroupPeriodListBase& data, qmt_print_lib::ITable& table, int& messageId)
{
    // Styling needs the filled body, so it follows the fill and is left out when the fill reports
    // false.
    if (!FillListPrintTable(table, data.m_table, {}, kNoGroupPeriodsString, messageId))
        return false;
    data.StylePrintTable(table);
    return true;
}

int GetGroupPeriodCaptionItems(CReportPrintBase& print, const CGroupPeriodListBase& data, CaptionItems& items,
                               bool continuation)
{
    for (const auto& [label, value] : data.GetCaptionEntries())
        items.emplace_back(label, value);
    // Collect puts the groups entry before the period entry, so the groups are second from the end
    // even if items already held something. Only the value changes; the label stays.
    if (continuation && items.size() >= 2)
        items[items.size() - 2].second = print.FormatPrintEmployeeCaption(data.GetGroupsCaption());
    return static_cast<int>(items.size());
}

// The pages' controls stand in these templates, under the same ids but the
// option's.
constexpr int kSpecialPeriodsPageTemplateId = 30903;
// Fails the build if the report table names another template than the one whose control ids this
// page uses.
static_assert(kSpecialPeriodsPageTemplateId == CReportGroupsSpecialPeriodsEntry::Row.pageTemplateId);
constexpr int kLeaveBansPageTemplateId = 30904;
static_assert(kLeaveBansPageTemplateId == CReportGroupsLeaveBansEntry::Row.pageTemplateId);

CGroupPeriodListPage::CGroupPeriodListPage(qmt_app_api::CPluginApp& app, const ReportTableRow& row,
                                           const GroupPeriodListKind& kind, int optionControlId)
    : COrganizationPage(app, row, kind.titleStringId), m_option(kind.optionDefault), m_kind(kind),
      m_optionControlId(optionControlId)
{
    CReportBase::GetCurrentYearRange(m_start, m_end);
}

bool CGroupPeriodListPage::OnInitDialog()
{
    const bool result = COrganizationPage::OnInitDialog();
    auto* start = Control<QDateEdit>(1062);
    auto* end = Control<QDateEdit>(1065);
    if (start != nullptr && end != nullptr) {
        // The two edits are one range: moving one past the other takes the
        // other along.
        QObject::connect(start, &QDateEdit::dateChanged, end, [end](const QDate& date) {
            // Setting the other edit fires its own handler, which stops at once: with the start
            // moved to 10 March and the end at 5 March, the end becomes 10 March and its handler
            // finds the start no later.
            if (end->date() < date)
                end->setDate(date);
        });
        QObject::connect(end, &QDateEdit::dateChanged, start, [start](const QDate& date) {
            if (start->date() > date)
                start->setDate(date);
        });
    }
    return result;
}

void CGroupPeriodListPage::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    ExchangeDate(dx, 1062, m_start);
    ExchangeDate(dx, 1065, m_end);
    DDX_Check(dx, 1343, m_childGroups);
    DDX_Check(dx, m_optionControlId, m_option);
}

void CGroupPeriodListPage::LoadSettings()
{
    const auto readDate = [this](const char* name, DayNumber fallback) {
        // Without a usable date the fallback is returned: no settings object, a key that does not
        // exist, an empty value, or a day of 0 or less.
        if (Settings() == nullptr)
            return fallback;
        const qmt_settings::ISetting* setting = Settings()->GetSetting(Key(name).c_str(), true);
        const char16_t* value = setting->GetValue();
        if (!setting->Exists() || value == nullptr || *value == u'\0')
            return fallback;
        // A value that holds no date keeps the page's.
        const int day = setting->GetDate(-1);
        return day > 0 ? static_cast<DayNumber>(day) : fallback;
    };
    m_start = readDate("StartDate", m_start);
    m_end = readDate("EndDate", m_end);
    m_childGroups = ReadSettingFlag(Settings(), Key("ChildGroups"), m_childGroups);
    m_option = ReadSettingFlag(Settings(), Key(m_kind.optionName), m_option);
    COrganizationPage::LoadSettings();
}

void CGroupPeriodListPage::SaveSettings()
{
    // Without settings the base class's save is skipped too.
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    Settings()->SetDate(Key("StartDate").c_str(), static_cast<int>(m_start));
    Settings()->SetDate(Key("EndDate").c_str(), static_cast<int>(m_end));
    Settings()->SetBool(Key("ChildGroups").c_str(), m_childGroups);
    Settings()->SetBool(Key(m_kind.optionName).c_str(), m_option);
}

} // namespace qmt_reports
