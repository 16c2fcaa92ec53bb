#pragma once
// CEmployeeChildEmploymentPeriodsDlg: the employee dialog's page of the
// employment periods (either side may be open), edited in
// CEmploymentPeriodDlg. A new employee starts with one open period unless
// the setting "EmployeeChildEmploymentPeriodsDlgAutoCreateEmploymentPeriod"
// is off. The page tells the employee dialog the period that holds today.

#include "ChildItemTraits.h"
#include "ChildItems.h"
#include "ChildListPage.h"
#include "DateRangeEdit.h"
#include "EmployeePage.h"

namespace qmt_staff {

class CEmploymentPeriodDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1449;
    static constexpr int NoStartId = 1133;
    static constexpr int NoEndId = 1135;
    static constexpr int StartId = 1062;
    static constexpr int StartCalendarId = 1063;
    static constexpr int EndId = 1065;
    static constexpr int EndCalendarId = 1067;

    CEmploymentPeriodDlg(bool isNew, const DateRangeEdit& range, QWidget* parent = nullptr);

    bool m_new;
    DateRangeEdit m_range;

protected:
    // For a period dialog of another item on its own template with the same
    // date controls.
    CEmploymentPeriodDlg(int templateId, bool isNew, const DateRangeEdit& range, QWidget* parent);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateControls();
    void OnCalendar(int side);
};

class CEmployeeChildEmploymentPeriodsDlg : public CChildListPage, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1448;

    explicit CEmployeeChildEmploymentPeriodsDlg(const EmployeePageSetup& setup);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    const CChildItemArray<EmploymentPeriodTraits>& Periods() const { return m_periods; }
    bool IsModified() const { return m_modified; }
    bool HasOverlappingPeriods() const;
    // The first working period that holds today; null when none does.
    qmt_data::IEmploymentPeriod* GetCurrentPeriod() const;
    // Edits the period, or adds one (preset from it when given).
    void EditPeriod(qmt_data::IEmploymentPeriod* period, bool isNew);

protected:
    void SetUpColumns(CCustomListCtrl& list) override;
    void AppendRows(CCustomListCtrl& list, const ChildListFilter& filter) override;
    void EditItem(void* item, bool isNew) override;
    bool RemoveItem(void* item) override;
    void OnItemsChanged() override;

private:
    IEmployeeDlgHost* m_host;
    qmt_data::IEmployee* m_scratch;
    CChildItemArray<EmploymentPeriodTraits> m_periods;
    bool m_modified = false;
};

} // namespace qmt_staff
