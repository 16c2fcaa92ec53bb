/*
 * Declares a dialog that collects a model with its starting date, and a list page that holds the
 * working set those entries belong to. The page serves three roles at once: a child list, a page
 * of the employee dialog, and the IWorkingTimesPage interface through which other code can query
 * and edit the entries. Callers preset the dialog's public members, run it, and read them back
 * after OK.
 */
#pragma once
// CEmployeeChildIndividualWorkingTimesDlg: the employee dialog's page of the
// individual working times, one per date (0: from the beginning), each in
// force until the day before the next one's date, edited in
// CIndividualWorkingTimeDlg. Rules: EmployeeChildRules.h.

#include "ChildListPage.h"
#include "EmployeeChildRules.h"
#include "EmployeePage.h"

#include <ResizeDialog.h>

namespace qmt_staff {

class CIndividualWorkingTimeDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1450;
    static constexpr int DateId = 1007;
    static constexpr int DateSpinId = 1008;
    static constexpr int CalendarId = 1014;
    static constexpr int FromBeginningId = 1123;
    static constexpr int FromDateId = 1124;
    // Control ids are unique only within one dialog; the employment period dialog uses 1135 for a
    // radio button.
    static constexpr int ModelId = 1135;

    CIndividualWorkingTimeDlg(bool isNew, const qmt_masterdata::MasterDataServices& services,
                              QWidget* parent = nullptr);

    // The preset on entry and the chosen model after OK; it is not changed by Cancel.
    qmt_data::IWorkingTimeModel* m_model = nullptr;
    // 0 means from the beginning, 1 means from m_date. m_date counts only in the second case.
    int m_dateChoice = 1;
    DayNumber m_date;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    void UpdateControls();

    bool m_new;
    qmt_masterdata::MasterDataServices m_services;
};

class CEmployeeChildIndividualWorkingTimesDlg : public CChildListPage, public IEmployeePage, public IWorkingTimesPage
{
    Q_OBJECT
public:
    // The employment periods page uses the same template; SetUpColumns and AppendRows make the
    // difference.
    static constexpr int TemplateId = 1448;

    explicit CEmployeeChildIndividualWorkingTimesDlg(const EmployeePageSetup& setup);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    qmt_data::IIndividualWorkingTime* GetCurrentWorkingTime() override;
    void GetValidityRange(qmt_data::IIndividualWorkingTime* item, DayNumber& start, DayNumber& end) override;
    using CChildListPage::SelectItem;
    // The qualified call is essential. An unqualified one would pick this overload again and never
    // return.
    void SelectItem(qmt_data::IIndividualWorkingTime* item) override { CChildListPage::SelectItem(item); }
    void UpdateButtons() override { CChildListPage::UpdateButtons(); }
    void EditWorkingTime(qmt_data::IIndividualWorkingTime* item, bool isNew) override;

    const WorkingTimeSet& WorkingTimes() const { return m_items; }

protected:
    void SetUpColumns(CCustomListCtrl& list) override;
    void AppendRows(CCustomListCtrl& list, const ChildListFilter& filter) override;
    void EditItem(void* item, bool isNew) override;
    bool RemoveItem(void* item) override;
    void OnItemsChanged() override;

private:
    IEmployeeDlgHost* m_host;
    qmt_data::IEmployee* m_scratch;
    qmt_masterdata::MasterDataServices m_services;
    WorkingTimeSet m_items;
};

} // namespace qmt_staff
