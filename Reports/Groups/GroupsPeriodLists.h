#pragma once
// The two period lists of groups: the leave bans report and the special
// periods report. Each lists the periods of the selected groups (with the
// groups below them when asked) that overlap a date range, one row a period:
// the group, first and last day, one optional column (the ban's filter, the
// period's colour) and the text. Printed, as an HTML page, exported as a
// table and as an iCalendar file (whole days, cut to the export's calendar
// window). An open end prints as the open-end text and exports as an empty
// cell.

#include "GroupReportKit.h"

#include <OrganizationOutputs.h>
#include <OrganizationPage.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IGroup;
}
namespace qmt_print_lib {
class ITable;
}

namespace qmt_reports {

// One listed period.
struct GroupPeriod
{
    qmt_data::IGroup* group = nullptr;
    std::int32_t id = 0;
    DayNumber start = 0;
    DayNumber end = 0;       // 0: open
    std::u16string text;     // the ban's description, the period's name
    std::uint32_t value = 0; // the ban's filter, the period's colour
};

// The message of print and HTML without periods.
inline constexpr int kNoGroupPeriodsString = 50900;

// What the two reports differ in.
struct GroupPeriodListKind
{
    const char* prefix;
    int titleStringId;
    const char* optionName; // the option column's switch, after the prefix
    bool optionDefault;
    int optionTitleStringId; // the option column's title
    int optionWidth;         // its built-in print width
    int optionAlignment;
    int textTitleStringId; // the text column's title
};

class CGroupPeriodListBase : public CReportBase
{
public:
    CGroupPeriodListBase(const GroupPeriodListKind& kind, qmt_app_api::ReportOutputKind outputKind,
                         const ReportHost& host);

    const GroupPeriodListKind& Kind() const { return m_kind; }
    DayNumber GetReportStart() const { return m_start; }
    DayNumber GetReportEnd() const { return m_end; }
    bool GetChildGroups() const { return m_childGroups; }
    bool GetOption() const { return m_option; }
    const std::vector<qmt_data::IGroup*>& GetSelectedGroups() const { return m_selected; }
    const std::vector<GroupPeriod>& GetPeriods() const { return m_periods; }
    // (selection label, groups), (period label, first - last day).
    const HtmlCaptionLines& GetCaptionEntries() const { return m_caption; }
    // The groups of the selection, inside the child-groups text when child
    // groups are listed.
    const std::u16string& GetGroupsCaption() const { return m_groupsCaption; }
    // The option column's text of a period.
    virtual std::u16string FormatOption(const GroupPeriod& period) const = 0;
    // Sees the HTML data table after it is filled (nothing in the base).
    virtual DecorateHtmlTable GetHtmlTableDecoration() const { return {}; }
    // Styles the filled print table: word wrap in its body in the base.
    virtual void StylePrintTable(qmt_print_lib::ITable& table) const;

    // Print and HTML only.
    ListTable m_table;

protected:
    // The periods of the groups to list that overlap the report's range,
    // each group's own (not those it inherits), in tree order, then by first
    // and last day when sorted; then the captions and, for print and HTML,
    // the table.
    void Collect(const std::function<void(qmt_data::IGroup*, std::vector<GroupPeriod>&)>& periodsOfGroup);

private:
    const GroupPeriodListKind& m_kind;
    DayNumber m_start = 0;
    DayNumber m_end = 0;
    bool m_childGroups = false;
    bool m_option = false;
    bool m_sort = true;
    std::vector<qmt_data::IGroup*> m_selected;
    std::vector<GroupPeriod> m_periods;
    HtmlCaptionLines m_caption;
    std::u16string m_groupsCaption;
};

// The export of either report: the caption rows, header row and one row a
// period, or one whole-day event a period.
void WriteGroupPeriodRows(CReportExportBase& exporter, const CGroupPeriodListBase& data);
void WriteGroupPeriodEvents(CReportExportBase& exporter, const CGroupPeriodListBase& data,
                            const std::u16string& summaryFormat);
// The built-in print widths of either report (the option column only when
// shown), with the report's overrides.
std::vector<int> GroupPeriodPrintWidths(const CGroupPeriodListBase& data, std::u16string_view overrides);
// The print caption: on later pages the groups in the continuation text.
int GetGroupPeriodCaptionItems(CReportPrintBase& print, const CGroupPeriodListBase& data, CaptionItems& items,
                               bool continuation);
// The print table: the message in place of an empty one.
bool FillGroupPeriodPrintTable(const CGroupPeriodListBase& data, qmt_print_lib::ITable& table,
                               int& messageId);

// The outputs of either report over its data class (Data, a
// CGroupPeriodListBase constructed from the output kind and the host).
template <class Data> class CGroupPeriodListExport final : public Data, public CReportExportBase
{
public:
    explicit CGroupPeriodListExport(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)), CReportExportBase(app),
          m_summaryFormat(Data::ReadString("CalendarExportSummaryFormat", u"%1 - %2"))
    {
    }
    // Without the plug-in: the host's services, resources and tables given.
    CGroupPeriodListExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                           const ReportResourceIds* ids)
        : Data(qmt_app_api::ReportOutputExport, host), CReportExportBase(host.settings, resources, ids),
          m_summaryFormat(Data::ReadString("CalendarExportSummaryFormat", u"%1 - %2"))
    {
    }
    int Run() override
    {
        return RunExport([this] {
            if (m_exportFormat == qmt_app_api::ReportExportICalendar)
                WriteGroupPeriodEvents(*this, *this, m_summaryFormat);
            else
                WriteGroupPeriodRows(*this, *this);
        });
    }

private:
    std::u16string m_summaryFormat;
};

template <class Data> class CGroupPeriodListHtml final : public Data, public CReportHtmlBase
{
public:
    explicit CGroupPeriodListHtml(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)), CReportHtmlBase(app)
    {
    }
    CGroupPeriodListHtml(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                         const ReportResourceIds* ids)
        : Data(qmt_app_api::ReportOutputHtml, host), CReportHtmlBase(host.settings, resources, ids)
    {
    }
    int Run() override
    {
        m_reportStyleSheet = Data::ReadString("HtmlCSS", u"");
        return WriteListPage(*this, *this, Data::GetCaptionEntries(), Data::m_table, kNoGroupPeriodsString,
                             Data::GetHtmlTableDecoration());
    }
};

template <class Data> class CGroupPeriodListPrint final : public Data, public CReportPrintTableBase
{
public:
    explicit CGroupPeriodListPrint(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)), CReportPrintTableBase(app)
    {
        m_relativeColumnWidths =
            GroupPeriodPrintWidths(*this, Data::ReadString("PrintDataTableRelativeColumnWidth", u""));
    }
    CGroupPeriodListPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                          const ReportResourceIds* ids, PrintSession session)
        : Data(qmt_app_api::ReportOutputPrint, host),
          CReportPrintTableBase(host.settings, resources, ids, std::move(session))
    {
        m_relativeColumnWidths =
            GroupPeriodPrintWidths(*this, Data::ReadString("PrintDataTableRelativeColumnWidth", u""));
    }

    std::u16string GetTitle() override { return Data::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override { return GetPrintExtraText(*this, onEachPage); }
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const*) override
    {
        return GetGroupPeriodCaptionItems(*this, *this, items, continuation);
    }
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override
    {
        return FillGroupPeriodPrintTable(*this, table, messageId);
    }
};

// The settings page of either report: the date range (edits 1062 and
// 1065: a start after the end moves the end, an end before the start moves
// the start), the child groups (1343), the option column's check box and the
// paper orientation.
class CGroupPeriodListPage : public COrganizationPage
{
    Q_OBJECT
public:
    CGroupPeriodListPage(qmt_app_api::CPluginApp& app, const ReportTableRow& row,
                         const GroupPeriodListKind& kind, int optionControlId);

    void LoadSettings() override;
    void SaveSettings() override;

    DayNumber m_start = 0;
    DayNumber m_end = 0;
    bool m_childGroups = false;
    bool m_option = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    const GroupPeriodListKind& m_kind;
    int m_optionControlId;
};

} // namespace qmt_reports
