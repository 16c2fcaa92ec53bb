#pragma once
// The employee birthdays report: the birthdays and ages of the employees the
// user may see, as a list by month (January to December under subheadings,
// those without a birthday in a group of their own first) or as a plain list
// in selection order; exported as a table or as yearly calendar events.

#include "EmployeeReportKit.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qmt_reports {

// Whole years from the birthday to the day (one less while the day's month
// and day come before the birthday's); 0 for a birthday after today.
std::int32_t AgeOn(DayNumber birthday, DayNumber day, DayNumber today);

class CReportEmployeesBirthdaysBase : public CReportBase
{
public:
    using NamedEmployee = std::pair<qmt_data::IEmployee*, std::u16string>;

    CReportEmployeesBirthdaysBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    const std::vector<qmt_data::IEmployee*>& GetVisibleEmployees() const { return m_visibleEmployees; }
    // The display names of the visible employees, in selection order.
    const std::vector<NamedEmployee>& GetDisplayNames() const { return m_displayNames; }
    // The age of an employee with a birthday; -1 for one without.
    std::int32_t GetAge(qmt_data::IEmployee* employee) const;
    bool GetListByMonth() const { return m_listByMonth; }
    // The birthday in the user's date format, empty without one.
    std::u16string FormatBirthday(qmt_data::IEmployee& employee) const;
    // The age as text, empty without a birthday.
    std::u16string FormatAge(qmt_data::IEmployee* employee) const;
    // Name, personnel number, birthday and age of a display-name record.
    std::vector<std::u16string> Cells(const NamedEmployee& named) const;

    // Month list: 1 to 12 the months by day of month (ties in selection
    // order), 0 those without a birthday (only when there are some).
    std::map<std::int32_t, std::vector<NamedEmployee>> m_months;
    // Plain list: the titles and one row per visible employee.
    ListTable m_table;
    // The column titles of both lists (name, number, birthday, age).
    std::vector<std::u16string> m_titles;

private:
    std::vector<qmt_data::IEmployee*> m_reportEmployees;
    std::int32_t m_ageCalculation = 0;
    bool m_listByMonth = true;
    std::vector<qmt_data::IEmployee*> m_visibleEmployees;
    std::vector<NamedEmployee> m_displayNames;
    std::map<qmt_data::IEmployee*, std::int32_t> m_ages;
};

class CReportEmployeesBirthdaysExport final : public CReportEmployeesBirthdaysBase, public CReportExportBase
{
public:
    explicit CReportEmployeesBirthdaysExport(CReportsApp& app);
    CReportEmployeesBirthdaysExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                    const ReportResourceIds* ids);
    int Run() override;

    static constexpr const char16_t* kDefaultSummaryFormat = u"%1 - %2";

private:
    void WriteRows();
    void WriteEvents();

    std::u16string m_summaryFormat;
};

class CReportEmployeesBirthdaysHtml final : public TReportHtmlOf<CReportEmployeesBirthdaysBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;

private:
    void AddMonthTable(htk::CHtmlTable& table);
};

class CReportEmployeesBirthdaysPrint final : public CReportEmployeesBirthdaysBase, public CReportPrintTableBase
{
public:
    explicit CReportEmployeesBirthdaysPrint(CReportsApp& app);
    CReportEmployeesBirthdaysPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                   const ReportResourceIds* ids, PrintSession session);

    std::u16string GetTitle() override { return CReportEmployeesBirthdaysBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;

private:
    void LoadColumnWidths();
};

// The page: the age at today or at the end of the year (radio group 1363)
// and the list by month (1362 beside the label 1365, hidden for the
// export, which writes a plain table).
class CReportEmployeesBirthdaysDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportEmployeesBirthdaysDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;
    void UpdateControls() override;

    int m_ageCalculation = 0;
    bool m_listByMonth = true;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

struct CReportEmployeesBirthdaysEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportEmployeesBirthdays"));
    using Page = CReportEmployeesBirthdaysDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
