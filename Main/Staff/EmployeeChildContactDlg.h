#pragma once
// CEmployeeChildContactDlg: the employee dialog's page of address, phones
// and e-mail, with a button that opens the user's mail program on the
// address (only ever as a mailto: link).

#include "EmployeePage.h"

#include <Dialog.h>
#include <string>

namespace qmt_staff {

class CEmployeeChildContactDlg : public CDialog, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1441;
    static constexpr int StreetId = 1044;
    static constexpr int ZipId = 1045;
    static constexpr int TownId = 1046;
    static constexpr int Phone0Id = 1047;
    static constexpr int Phone1Id = 1049;
    static constexpr int EmailId = 1095;
    static constexpr int EmailButtonId = 1016;

    explicit CEmployeeChildContactDlg(const EmployeePageSetup& setup);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    // The link the e-mail button opens now; empty when it opens nothing.
    std::u16string EmailLink();

    std::u16string m_street, m_zip, m_town, m_phone0, m_phone1, m_email;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void CheckEmail();
    void OnEmail();

    qmt_settings::ISettings* m_settings;
};

} // namespace qmt_staff
