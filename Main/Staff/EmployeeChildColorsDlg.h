#pragma once
// CEmployeeChildColorsDlg: the employee dialog's page of the colours and the
// bold flag with which the employee's name and schedule rows are drawn. A
// new employee starts with the settings' defaults.

#include "EmployeePage.h"

#include <Dialog.h>
#include <cstdint>

namespace qmt_staff {

class CEmployeeChildColorsDlg : public CDialog, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1443;
    static constexpr int NameTextId = 1080;
    static constexpr int NameBackgroundId = 1081;
    static constexpr int ScheduleBackgroundId = 1082;
    static constexpr int ScheduleTextId = 1083;
    static constexpr int BoldId = 1094;

    // Black on white, not bold, unless the settings' defaults say otherwise.
    explicit CEmployeeChildColorsDlg(const EmployeePageSetup& setup);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    std::uint32_t m_nameText = 0x000000;
    std::uint32_t m_nameBackground = 0xFFFFFF;
    std::uint32_t m_scheduleText = 0x000000;
    std::uint32_t m_scheduleBackground = 0xFFFFFF;
    bool m_bold = false;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace qmt_staff
