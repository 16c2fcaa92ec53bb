/*
 * Edits an employee's name and schedule colours and the bold flag, held in members between the
 * item and the controls. The constructor fills them with defaults from the settings,
 * LoadFromEmployee replaces these with the employee's values, and SaveChanges writes them to the
 * item it is given.
 */
#include "EmployeeChildColorsDlg.h"

#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <MasterDataItemDlg.h>
#include <qmt_data_employees.h>

namespace qmt_staff {

CEmployeeChildColorsDlg::CEmployeeChildColorsDlg(const EmployeePageSetup& setup)
    : CDialog(qmt_controls::TemplateWithControls(TemplateId))
{
    qmt_settings::ISettings* settings = setup.services.settings;
    // Each member's initial value is passed along as the fallback for its setting.
    m_nameText = SettingColor(settings, "EmployeeDlgDefaultNameFgColor", m_nameText);
    m_nameBackground = SettingColor(settings, "EmployeeDlgDefaultNameBkColor", m_nameBackground);
    m_scheduleText = SettingColor(settings, "EmployeeDlgDefaultScheduleFgColor", m_scheduleText);
    m_scheduleBackground = SettingColor(settings, "EmployeeDlgDefaultScheduleBkColor", m_scheduleBackground);
    m_bold = SettingBool(settings, "EmployeeDlgDefaultBoldText", m_bold);
}

// The copy flag is ignored, as a copied employee takes over the same colours.
bool CEmployeeChildColorsDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool)
{
    m_nameText = employee->GetColorNameFg();
    m_nameBackground = employee->GetColorNameBk();
    m_scheduleText = employee->GetColorScheduleFg();
    m_scheduleBackground = employee->GetColorScheduleBk();
    m_bold = employee->GetBoldText();
    return true;
}

bool CEmployeeChildColorsDlg::SaveChanges(qmt_rest::CScheduleDataChanges&, qmt_data::IEmployee* item)
{
    // Brings the controls' state into the members first; if that fails, the item has not been
    // touched.
    if (!UpdateData(true))
        return false;
    item->SetColorNameFg(m_nameText);
    item->SetColorNameBk(m_nameBackground);
    item->SetColorScheduleFg(m_scheduleText);
    item->SetColorScheduleBk(m_scheduleBackground);
    item->SetBoldText(m_bold);
    return true;
}

// One routine serves both directions, so each control is bound to its member in a single place.
void CEmployeeChildColorsDlg::DoDataExchange(CDataExchange& dx)
{
    qmt_masterdata::DDX_ColourButton(dx, NameTextId, m_nameText);
    qmt_masterdata::DDX_ColourButton(dx, NameBackgroundId, m_nameBackground);
    qmt_masterdata::DDX_ColourButton(dx, ScheduleTextId, m_scheduleText);
    qmt_masterdata::DDX_ColourButton(dx, ScheduleBackgroundId, m_scheduleBackground);
    DDX_Check(dx, BoldId, m_bold);
}

} // namespace qmt_staff
