#pragma once
// CWorkingTimeModelDlg: creates, copies or edits one working-time model: its
// name, its hidden flag and its basic type, with the hour page of that type
// (daily, weekly on fixed days, per weekday, monthly or total hours) shown
// in the page frame. CWorkingTimeModelsDlg: the list of working-time models;
// a model still given to an employee is deleted only after the warning
// question.

#include "WorkingTimeModelRules.h"

#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <SortItemsDlg.h>
#include <array>
#include <memory>

namespace qmt_organisation {

// The pages with a day group: daily hours and workdays, and for the weekly,
// monthly and total pages their hours (and for weekly and monthly whether
// holidays are subtracted).
class CWorkingTimeModelDayPageDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int DailyHoursId = 1179;
    static constexpr int DailyHoursSpinId = 1181;
    static constexpr int DaysId = 1191;
    static constexpr int SubtractHolidaysId = 1196;
    static constexpr int HolidayStringId = 1007;

    CWorkingTimeModelDayPageDlg(int templateId, int basicType, qmt_settings::ISettings* settings,
                                QWidget* parent = nullptr);

    int BasicType() const { return m_basicType; }
    WorkingTimePage m_page;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The edit and spin of the page's own hours (0 for the daily page).
    std::pair<int, int> HoursControls() const;

    int m_basicType;
    qmt_settings::ISettings* m_settings;
};

class CWorkingTimeModelDailyHoursChildDlg : public CWorkingTimeModelDayPageDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1027;
    explicit CWorkingTimeModelDailyHoursChildDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr)
        : CWorkingTimeModelDayPageDlg(TemplateId, kDailyHours, settings, parent)
    {
    }
};

class CWorkingTimeModelWeeklyHoursFixedChildDlg : public CWorkingTimeModelDayPageDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1411;
    explicit CWorkingTimeModelWeeklyHoursFixedChildDlg(qmt_settings::ISettings* settings,
                                                       QWidget* parent = nullptr)
        : CWorkingTimeModelDayPageDlg(TemplateId, kWeeklyHoursFixed, settings, parent)
    {
    }
};

class CWorkingTimeModelMonthlyHoursChildDlg : public CWorkingTimeModelDayPageDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1412;
    explicit CWorkingTimeModelMonthlyHoursChildDlg(qmt_settings::ISettings* settings,
                                                   QWidget* parent = nullptr)
        : CWorkingTimeModelDayPageDlg(TemplateId, kMonthlyHours, settings, parent)
    {
    }
};

class CWorkingTimeModelTotalHoursChildDlg : public CWorkingTimeModelDayPageDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1413;
    explicit CWorkingTimeModelTotalHoursChildDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr)
        : CWorkingTimeModelDayPageDlg(TemplateId, kTotalHours, settings, parent)
    {
    }
};

// The hours of each weekday in a one-row table: the user sets the value in
// the duration edit and drags across the days that get it.
class CWorkingTimeModelWeeklyHoursVariableChildDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1401;
    static constexpr int ValueId = 1195;
    static constexpr int ValueSpinId = 1194;
    static constexpr int GridId = 1193;
    static constexpr int FormatButtonId = 1203;
    static constexpr int FormatIconId = 336;
    static constexpr int SumStringId = 7350;
    static constexpr int FirstWeekdayStringId = 1000;
    static constexpr int HoursAndMinutesCommandId = 32843;
    static constexpr int DecimalCommandId = 32845;

    explicit CWorkingTimeModelWeeklyHoursVariableChildDlg(qmt_settings::ISettings* settings,
                                                          QWidget* parent = nullptr);

    WorkingTimePage m_page;
    double m_value = 8;
    int m_firstDayOfWeek = 0;

    // What the grid's completed selection does, and the format menu's two
    // commands (true: decimal hours).
    void OnGridSelectionDone();
    void SetDecimalDisplay(bool decimal);
    // The texts of the table's cells, column 0 to 7.
    std::vector<std::u16string> CellTexts() const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    bool DecimalDisplay() const;
    void BuildGrid();
    void FillGrid();
    void OnFormatMenu();

    qmt_settings::ISettings* m_settings;
    int m_precision = 2;
    std::u16string m_separator = u".";
};

class CWorkingTimeModelDlg : public qmt_masterdata::CMasterDataItemDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1410;
    static constexpr int BasicTypeId = 1178;
    static constexpr int PageFrameId = 1199;
    static constexpr int HiddenId = 1129;
    static constexpr int FirstTypeStringId = 7340;
    static constexpr std::size_t kMaxModelNameLength = 250;
    static const qmt_masterdata::ItemDialogTexts kTexts;

    CWorkingTimeModelDlg(const qmt_masterdata::MasterDataServices& services,
                         qmt_data::IWorkingTimeModel* model, bool copy, bool readOnly,
                         QWidget* parent = nullptr);
    ~CWorkingTimeModelDlg() override;

    // The name as the dialog holds it (after IDOK: as saved).
    std::u16string SavedName() const { return m_name; }

    std::u16string m_name;
    int m_basicType = kWeeklyHoursFixed;
    bool m_hidden = false;

    // The page object of a basic type (null for type 0 and others).
    CWorkingTimeModelDayPageDlg* DayPage(int basicType) const;
    CWorkingTimeModelWeeklyHoursVariableChildDlg* VariablePage() const { return m_variablePage.get(); }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    void ShowPage();
    CDialog* Page(int basicType) const;

    qmt_masterdata::MasterDataServices m_services;
    qmt_masterdata::CItemEditor<qmt_data::IWorkingTimeModel> m_editor;
    std::array<std::unique_ptr<CWorkingTimeModelDayPageDlg>, kBasicTypeCount> m_dayPages;
    std::unique_ptr<CWorkingTimeModelWeeklyHoursVariableChildDlg> m_variablePage;
};

class CWorkingTimeModelsDlg
    : public qmt_masterdata::TKindListDlg<qmt_data::IWorkingTimeModel, CWorkingTimeModelDlg,
                                          qmt_masterdata::TSortItemsDlg<qmt_data::IWorkingTimeModel>>
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1409;
    static const qmt_masterdata::ListDialogSetup kSetup;
    static const qmt_masterdata::SortDialogSetup kSortSetup;

    CWorkingTimeModelsDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly,
                          QWidget* parent = nullptr);
};

} // namespace qmt_organisation
