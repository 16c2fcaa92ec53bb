/*
 * Moves an employee's address, phone and e-mail texts between the employee object and the page's
 * controls, and opens a mail link. LoadFromEmployee fills the member strings, DoDataExchange
 * carries them to and from the controls, and SaveChanges writes them to the item it is given. The
 * e-mail field also drives a button: each change runs CheckEmail, and a click builds the link
 * through EmailLink from what is typed at that moment.
 */
#include "EmployeeChildContactDlg.h"

#include "EmployeeRules.h"
#include "StaffSettings.h"

#include <PlatformServices.h>
#include <QIcon>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <qmt_data_employees.h>

namespace qmt_staff {

namespace {

std::u16string Text(const char16_t* text)
{
    // A std::u16string must not be built from a null pointer, so an absent text becomes an empty
    // one.
    return text != nullptr ? text : u"";
}

} // namespace

CEmployeeChildContactDlg::CEmployeeChildContactDlg(const EmployeePageSetup& setup)
    : CDialog(TemplateId), m_settings(setup.services.settings)
{
    OnCommand(EmailId, EN_CHANGE, [this] { CheckEmail(); });
    OnCommand(EmailButtonId, BN_CLICKED, [this] { OnEmail(); });
}

bool CEmployeeChildContactDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool)
{
    m_street = Text(employee->GetStreet());
    m_zip = Text(employee->GetZip());
    m_town = Text(employee->GetTown());
    m_phone0 = Text(employee->GetPhone0());
    m_phone1 = Text(employee->GetPhone1());
    m_email = Text(employee->GetEmail());
    return true;
}

bool CEmployeeChildContactDlg::SaveChanges(qmt_rest::CScheduleDataChanges&, qmt_data::IEmployee* item)
{
    // The setters run only after the whole exchange has passed, so input that it rejects leaves
    // the item untouched.
    if (!UpdateData(true))
        return false;
    item->SetStreet(m_street.c_str());
    item->SetZip(m_zip.c_str());
    item->SetTown(m_town.c_str());
    item->SetPhone0(m_phone0.c_str());
    item->SetPhone1(m_phone1.c_str());
    item->SetEmail(m_email.c_str());
    return true;
}

bool CEmployeeChildContactDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* button = GetDlgItem(EmailButtonId)) {
        // Setting the icon by property name needs no knowledge of the button's concrete class.
        button->setProperty("icon", QIcon(qmt_platform::ResourceEntryPath("icons", 345, "png")));
        if (SettingBool(m_settings, "EmployeeDlgHideEmailButton", false))
            button->hide();
    }
    CheckEmail();
    return true;
}

void CEmployeeChildContactDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, StreetId, m_street);
    DDV_MaxChars(dx, StreetId, static_cast<int>(kEmployeeTextLimit));
    DDX_Text(dx, ZipId, m_zip);
    DDV_MaxChars(dx, ZipId, static_cast<int>(kZipLimit));
    DDX_Text(dx, TownId, m_town);
    DDV_MaxChars(dx, TownId, static_cast<int>(kEmployeeTextLimit));
    DDX_Text(dx, Phone0Id, m_phone0);
    DDV_MaxChars(dx, Phone0Id, static_cast<int>(kEmployeeTextLimit));
    DDX_Text(dx, Phone1Id, m_phone1);
    DDV_MaxChars(dx, Phone1Id, static_cast<int>(kEmployeeTextLimit));
    DDX_Text(dx, EmailId, m_email);
    DDV_MaxChars(dx, EmailId, static_cast<int>(kEmployeeTextLimit));
}

void CEmployeeChildContactDlg::CheckEmail()
{
    // Reads the typed text into m_email first. With the setting off, the button is then left in
    // whatever state it has.
    UpdateData(true);
    if (!SettingBool(m_settings, "EmployeeDlgCheckEmail", true))
        return;
    if (QWidget* button = GetDlgItem(EmailButtonId))
        button->setEnabled(!m_email.empty() && EmailButtonEnabled(true, m_email));
}

std::u16string CEmployeeChildContactDlg::EmailLink()
{
    UpdateData(true);
    const std::u16string format = SettingText(m_settings, "MailToFormat", u"mailto:%s");
    // A missing result becomes an empty link, which OnEmail logs without asking the desktop to
    // open it.
    return MailLink(format, m_email).value_or(std::u16string());
}

void CEmployeeChildContactDlg::OnEmail()
{
    const std::u16string link = EmailLink();
    // Only a mailto: link is handed to the desktop; anything else the
    // setting might make of the address (a file, a program) is refused.
    if (link.empty() || !qmt_platform::OpenLink(qmt_platform::ToQString(link), true))
        Log(QStringLiteral("%1: the e-mail link was not opened").arg(qmt_platform::ToQString(link)));
}

} // namespace qmt_staff
