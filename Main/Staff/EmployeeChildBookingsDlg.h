#pragma once
// CEmployeeChildBookingsDlg: one of the employee dialog's two bookings
// pages, one per hour account (0 actual hours, 1 target hours), listing
// that account's bookings, all of them or those of one year, edited in
// CBookingDlg. New bookings carry the page's account; the other account's
// bookings are never listed here.

#include "ChildItemTraits.h"
#include "ChildItems.h"
#include "ChildListPage.h"
#include "EmployeePage.h"

#include <string>

namespace qmt_staff {

class CBookingDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1447;
    static constexpr int ValueId = 1001;
    static constexpr int DateId = 1007;
    static constexpr int DateSpinId = 1008;
    static constexpr int CalendarId = 1014;
    static constexpr int DescriptionId = 1016;
    static constexpr int AccountId = 1131;
    static constexpr int ValueSpinId = 1132;

    CBookingDlg(int account, bool isNew, qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    DayNumber m_date;
    double m_value = 0;
    std::u16string m_description;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    int m_account;
    bool m_new;
    qmt_settings::ISettings* m_settings;
};

class CEmployeeChildBookingsDlg : public CChildListPage, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1446;

    CEmployeeChildBookingsDlg(const EmployeePageSetup& setup, int account);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    int Account() const { return m_account; }
    const CChildItemArray<BookingTraits>& Bookings() const { return m_bookings; }

protected:
    bool OnInitDialog() override;
    void SetUpColumns(CCustomListCtrl& list) override;
    void AppendRows(CCustomListCtrl& list, const ChildListFilter& filter) override;
    void EditItem(void* item, bool isNew) override;
    bool RemoveItem(void* item) override;

private:
    qmt_data::IEmployee* m_scratch;
    qmt_settings::ISettings* m_settings;
    int m_account;
    std::u16string m_locale;
    std::u16string m_decimalSeparator;
    int m_precision = 2;
    CChildItemArray<BookingTraits> m_bookings;
};

} // namespace qmt_staff
