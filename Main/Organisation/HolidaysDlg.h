#pragma once
// CHolidaysDlg: the holidays of one year with their weekday, date, name and
// part of the day; the planner browses years, adds holidays (CHolidayDlg)
// and deletes them. Holidays are not edited in place: adding one on a date
// that has one replaces it.
//
// CHolidayDlg: a new holiday, optionally recurring on the same day and month
// in the following years ("HolidayDlgRecurrentYearCount", default 5), all
// in one change document.

#include "HolidayRules.h"

#include <Dialog.h>
#include <MasterDataListDlg.h>
#include <ResizeDialog.h>

class CCustomListCtrl;
class CIntEdit;

namespace qmt_organisation {

class CHolidayDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 331;
    static constexpr int NameId = 1041;
    static constexpr int DateId = 1007;
    static constexpr int DateSpinId = 1008;
    static constexpr int CalendarId = 1014;
    static constexpr int RecurrentId = 1037;
    static constexpr int WholeDayId = 1038; // 1038, 1039, 1040: whole day, first half, second half
    static constexpr int EmptyNameStringId = 7101;
    static constexpr int DescriptionStringId = 7100;

    CHolidayDlg(const qmt_masterdata::MasterDataServices& services, QWidget* parent = nullptr);

    std::u16string m_name;
    DayNumber m_date;
    bool m_recurrent = false;
    int m_timeOfDay = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    void OnCalendar();

    qmt_masterdata::MasterDataServices m_services;
};

class CHolidaysDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1403;
    static constexpr int ListId = 1019;
    static constexpr int DeleteId = 1021;
    static constexpr int AddId = 1032;
    static constexpr int YearId = 1033;
    static constexpr int YearSpinId = 1034;
    static constexpr int CloseId = 1036;
    static constexpr int TitleStringId = 7009;
    static constexpr int DeleteDescriptionStringId = 7010;
    static constexpr int DeleteQuestionStringId = 7011;

    CHolidaysDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent = nullptr);

    int ShownYear() const { return m_year; }
    // The rows' holidays as listed.
    const std::vector<qmt_data::IHoliday*>& Holidays() const { return m_holidays; }

protected:
    bool OnInitDialog() override;
    void done(int code) override;

private:
    void FillList(DayNumber select, int index);
    // The year of the year edit within 1601 to 9999; an empty edit is 1601.
    int EditYear() const;
    void UpdateButtons();
    void OnYearChanged();
    void OnAdd();
    void OnDelete();
    int SelectedIndex() const;

    qmt_masterdata::MasterDataServices m_services;
    bool m_readOnly;
    int m_year = 0;
    bool m_filling = false;
    std::vector<qmt_data::IHoliday*> m_holidays;
    CCustomListCtrl* m_list = nullptr;
    CIntEdit* m_yearEdit = nullptr;
};

} // namespace qmt_organisation
