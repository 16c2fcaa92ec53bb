#pragma once
// The host's own settings pages, as child dialogs of the view settings and
// the report settings dialogs: each page moves the values of its rules
// (HostSettingsPageRules.h) to and from its controls and answers the page
// messages load, may-run and save. The application registers the pages at
// start-up by their set names and binds them to its settings store; without
// a store (or without a parent window) a factory makes no page.

#include "HostSettingsPageRules.h"

#include <Dialog.h>
#include <qmt_app_api_host.h>
#include <string_view>

namespace vm_filters {

// The store the host's pages read and write; null makes no page.
void SetHostPagesSettings(qmt_settings::ISettings* settings);
// The factory of the host page with the set name ("ViewSettingsCells",
// "ReportsSettingsPrintPageSetup", ...), or null for a name that is none.
qmt_app_api::CreatePageFunction HostPageFactory(std::u16string_view setName);

// What the host's pages share: the page messages and the store.
class CHostSettingsPage : public CDialog
{
    Q_OBJECT
public:
    CHostSettingsPage(int templateId, qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    // The page messages as calls (tests call them directly as well).
    virtual void LoadSettings() = 0;
    virtual bool MayRun() { return true; }
    virtual void SaveSettings() = 0;

protected:
    bool event(QEvent* event) override;
    // Asks the dialog above to show this page.
    void ShowThisPage();
    void EnableControl(int controlId, bool enable);
    // Gives the control the focus when no control of the page has it.
    void FocusIfNone(int controlId);

    qmt_settings::ISettings* m_settings;
};

// A page of a dialog template over a values class of
// HostSettingsPageRules.h: loading reads the keys into the values and shows
// them, saving takes the controls into the values and writes the keys.
template <class Values, int Template> class CValuesPage : public CHostSettingsPage
{
public:
    static constexpr int TemplateId = Template;
    explicit CValuesPage(qmt_settings::ISettings* settings, QWidget* parent = nullptr)
        : CHostSettingsPage(TemplateId, settings, parent)
    {
    }

    void LoadSettings() override
    {
        m_values.Load(m_settings);
        UpdateData(false);
        OnLoaded();
    }
    void SaveSettings() override
    {
        UpdateData(true);
        BeforeSave();
        m_values.Save(m_settings);
    }

    Values m_values;

protected:
    // What a page does after its values are shown (enabling, choices).
    virtual void OnLoaded() {}
    virtual void BeforeSave() {}
};

// A page of a font name and size: the font list and the size edit with its
// spin button, under the same ids on every such page. Before the values show
// the list is filled and the size edit kept to the limits of the values.
template <class Values, int Template> class CFontPage : public CValuesPage<Values, Template>
{
public:
    static constexpr int FontListId = 1183;
    static constexpr int SizeId = 1182;
    using CValuesPage<Values, Template>::CValuesPage;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// ---- view settings --------------------------------------------------------

class CViewSettingsChildCellsDlg : public CValuesPage<CellsPageValues, 1465>
{
    Q_OBJECT
public:
    using CValuesPage::CValuesPage;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CViewSettingsChildColorsDlg : public CValuesPage<ColorsPageValues, 1474>
{
    Q_OBJECT
public:
    static constexpr int WeekdayComboId = 1202;
    static constexpr int WeekdayColorId = 1203;
    static constexpr int FormatTodayId = 1198;
    CViewSettingsChildColorsDlg(qmt_settings::ISettings* settings, int firstDayOfWeek,
                                QWidget* parent = nullptr);

protected:
    void OnLoaded() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    int ChosenWeekday() const;
    void ShowChosenWeekday();
    void UpdateTodayControls();
    int m_firstDayOfWeek;
};

class CViewSettingsChildDataInputDlg : public CValuesPage<DataInputPageValues, 1483>
{
    Q_OBJECT
public:
    using CValuesPage::CValuesPage;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CViewSettingsChildFontsDlg : public CFontPage<FontsPageValues, 1466>
{
    Q_OBJECT
public:
    using CFontPage::CFontPage;
};

class CViewSettingsChildGroupsDlg : public CValuesPage<GroupsPageValues, 1471>
{
    Q_OBJECT
public:
    static constexpr int GroupRowsId = 1169;
    static constexpr int GroupCellInputId = 1261;
    explicit CViewSettingsChildGroupsDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);

protected:
    void OnLoaded() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateControls();
};

class CViewSettingsChildMiscDlg : public CValuesPage<MiscPageValues, 1475>
{
    Q_OBJECT
public:
    static constexpr int NameId = 1216;
    static constexpr int ShortNameId = 1217;
    explicit CViewSettingsChildMiscDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    bool MayRun() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CViewSettingsChildEmployeesDlg : public CValuesPage<EmployeesPageValues, 1461>
{
    Q_OBJECT
public:
    static constexpr int DaysId = 1190;
    static constexpr int HoursId = 1191;
    static constexpr int SuffixId = 1193;
    explicit CViewSettingsChildEmployeesDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);

protected:
    void OnLoaded() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateControls();
};

// ---- report settings ------------------------------------------------------

class CReportsSettingsChildExportGeneralDlg : public CValuesPage<ExportPageValues, 1505>
{
    Q_OBJECT
public:
    static constexpr int CodePageId = 1288;
    static constexpr int DelimiterId = 1290;
    using CValuesPage::CValuesPage;

protected:
    void OnLoaded() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportsSettingsChildGeneralReportsDlgDlg : public CValuesPage<ReportsDialogPageValues, 30926>
{
    Q_OBJECT
public:
    using CValuesPage::CValuesPage;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportsSettingsChildHtmlGeneralDlg : public CValuesPage<HtmlPageValues, 1506>
{
    Q_OBJECT
public:
    using CValuesPage::CValuesPage;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportsSettingsChildPrintGeneralDlg : public CFontPage<PrintFontPageValues, 1504>
{
    Q_OBJECT
public:
    using CFontPage::CFontPage;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportsSettingsChildPrintPageSetupDlg : public CValuesPage<PageSetupPageValues, 1508>
{
    Q_OBJECT
public:
    static constexpr int MinimalMarginsId = 1297;
    static constexpr int ShowHeaderId = 1310;
    static constexpr int ShowFooterId = 1321;
    static constexpr int MarginEditIds[4] = {1298, 1300, 1302, 1304};
    static constexpr int HeaderContentIds[3] = {1318, 1320, 1319};
    static constexpr int FooterContentIds[3] = {1329, 1330, 1331};
    CReportsSettingsChildPrintPageSetupDlg(qmt_settings::ISettings* settings, bool metricDisplay,
                                           QWidget* parent = nullptr);

protected:
    void OnLoaded() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateLayoutControls();
    void OnContentChanged(PageSetupPageValues::Band& band, int position);
};

class CReportsSettingsChildPrintSchedulesDlg : public CValuesPage<PrintSchedulesPageValues, 1507>
{
    Q_OBJECT
public:
    static constexpr int ScheduleShowAllId = 1298;
    static constexpr int ScheduleRowsId = 1294;
    static constexpr int ScheduleColumnsId = 1296;
    static constexpr int CalendarShowAllId = 1303;
    static constexpr int CalendarRowsId = 1299;
    static constexpr int CalendarColumnsId = 1301;
    explicit CReportsSettingsChildPrintSchedulesDlg(qmt_settings::ISettings* settings,
                                                    QWidget* parent = nullptr);

protected:
    void OnLoaded() override;
    void BeforeSave() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateLegendControls();
    PrintSchedulesPageValues::CountLimits m_limits;
};

} // namespace vm_filters
