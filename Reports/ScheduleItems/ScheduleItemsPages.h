#pragma once
// The settings pages of the three schedule-item lists. All have the date
// range with spin and calendar buttons, the boxes hide employees without
// rows and one page per employee (hidden for the export, which has neither),
// and the paper orientation for print. The schedule items page adds the
// filter choice, the optional columns and the amounts; the surcharge times
// page the holiday rule, the check list of surcharge types and the amounts.

#include <ReportPrinterOrientationDlg.h>
#include <ReportTable.h>
#include <ReportsChildBaseDlg.h>

#include <DayNumber.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QListWidget;

namespace qmt_reports {

// Control ids of the pages.
enum ScheduleItemsPageControl : int
{
    IDC_ITEMS_START_DATE = 1062,
    IDC_ITEMS_START_CALENDAR = 1063,
    IDC_ITEMS_START_SPIN = 1064,
    IDC_ITEMS_END_DATE = 1065,
    IDC_ITEMS_END_SPIN = 1066,
    IDC_ITEMS_END_CALENDAR = 1067,
    IDC_ITEMS_OPTIONS_LABEL = 1347,
    IDC_ITEMS_HIDE_EMPTY = 1366,
    IDC_ITEMS_INDIVIDUAL_PAGES = 1346,
    IDC_ITEMS_AMOUNT_PER_EMPLOYEE = 1367,
    IDC_ITEMS_AMOUNT_TOTAL = 1349,
    IDC_ITEMS_COLUMN_TIME = 1375,
    IDC_ITEMS_COLUMN_MODIFICATION = 1376,
    IDC_ITEMS_COLUMN_WORKPLACE = 1377,
    IDC_ITEMS_COLUMN_ACTUAL_HOURS = 1378,
    IDC_ITEMS_COLUMN_NOTE = 1379,
    IDC_ITEMS_SURCHARGE_TYPES = 1369,
    IDC_ITEMS_IGNORE_HOLIDAY_TIME = 1370,
};

// What every schedule-item page keeps: the range and the two boxes.
struct ScheduleItemsRange
{
    ScheduleItemsRange();

    // The prefixed "StartDate", "EndDate", "HideEmpty", "IndividualPages"
    // (each with the current value as the default), and their writes.
    void Load(qmt_settings::ISettings* settings, const std::string& prefix);
    void Save(qmt_settings::ISettings& settings, const std::string& prefix) const;
    void Exchange(CDataExchange& dx);

    DayNumber start = 0;
    DayNumber end = 0;
    bool hideEmpty = false;
    bool individualPages = false;
};

// Hides the options that the export does not have.
void ShowScheduleItemsOptions(CDialog& page, bool exporting);

class CReportScheduleItemsNotesDlg : public CReportsChildBaseDlg
{
    Q_OBJECT
public:
    explicit CReportScheduleItemsNotesDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;
    void UpdateControls() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    ScheduleItemsRange m_range;
    CReportPrinterOrientationDlg* m_orientation = nullptr;
};

class CReportScheduleItemsScheduleItemsDlg : public CReportsFilterChildBaseDlg
{
    Q_OBJECT
public:
    explicit CReportScheduleItemsScheduleItemsDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;
    void UpdateControls() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    ScheduleItemsRange m_range;
    bool m_columnTimeOfDay = true;
    bool m_columnActualHours = true;
    bool m_columnModification = false;
    bool m_columnWorkplace = false;
    bool m_columnNote = false;
    bool m_amountPerEmployee = false;
    bool m_amountTotal = false;
    CReportPrinterOrientationDlg* m_orientation = nullptr;
};

class CReportScheduleItemsSurchargeTimesDlg : public CReportsChildBaseDlg
{
    Q_OBJECT
public:
    explicit CReportScheduleItemsSurchargeTimesDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;
    // False, with the reason in a message box, when no surcharge type exists
    // or none is ticked.
    bool IsSelectionValid(int groupCount, int employeeCount) override;
    void UpdateControls() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // The lines of the check list: each visible surcharge type's name and
    // id, in display order.
    virtual std::vector<std::pair<std::u16string, std::int32_t>> CollectTypeLines();

private:
    QListWidget* List() const;

    ScheduleItemsRange m_range;
    bool m_ignoreHolidayTimeOfDay = true;
    bool m_amountPerEmployee = false;
    bool m_amountTotal = false;
    std::vector<std::int32_t> m_typeIds; // the ids of the list's lines
    CReportPrinterOrientationDlg* m_orientation = nullptr;
};

} // namespace qmt_reports
