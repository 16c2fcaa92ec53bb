/*
 * Turns an index of the employee dialog's page list into the page object behind it and hands
 * ownership to the caller. The concrete page classes are named here, while the result shows just
 * the common IEmployeePage interface. Each page gets the same setup, and nothing is kept between
 * calls.
 */
#include "EmployeeChildBookingsDlg.h"
#include "EmployeeChildColorsDlg.h"
#include "EmployeeChildContactDlg.h"
#include "EmployeeChildEmploymentPeriodsDlg.h"
#include "EmployeeChildIndividualWorkingTimesDlg.h"
#include "EmployeeChildLeaveEntitlementsDlg.h"
#include "EmployeeChildMembershipsDlg.h"
#include "EmployeeChildNoteDlg.h"
#include "EmployeeChildShiftCycleAssignmentsDlg.h"
#include "EmployeeChildShiftTypeRestrictionsDlg.h"
#include "EmployeePage.h"

namespace qmt_staff {

// One line per page; an index outside the pages answers null, and the
// employee dialog leaves it out of its page list.
std::unique_ptr<IEmployeePage> CreateEmployeePage(int index, const EmployeePageSetup& setup)
{
    switch (index) {
    case PageMemberships:
        return std::make_unique<CEmployeeChildMembershipsDlg>(setup);
    case PageEmploymentPeriods:
        return std::make_unique<CEmployeeChildEmploymentPeriodsDlg>(setup);
    case PageWorkingTimes:
        return std::make_unique<CEmployeeChildIndividualWorkingTimesDlg>(setup);
    case PageLeaveEntitlements:
        return std::make_unique<CEmployeeChildLeaveEntitlementsDlg>(setup);
    case PageShiftCycleAssignments:
        return std::make_unique<CEmployeeChildShiftCycleAssignmentsDlg>(setup);
    case PageShiftTypeRestrictions:
        return std::make_unique<CEmployeeChildShiftTypeRestrictionsDlg>(setup);
    // Actual and target hours share one class. The second argument, 0 here and 1 below, is what
    // tells the two pages apart, so the values must stay with their index.
    case PageActualHoursBookings:
        return std::make_unique<CEmployeeChildBookingsDlg>(setup, 0);
    case PageTargetHoursBookings:
        return std::make_unique<CEmployeeChildBookingsDlg>(setup, 1);
    case PageContact:
        return std::make_unique<CEmployeeChildContactDlg>(setup);
    case PageColours:
        return std::make_unique<CEmployeeChildColorsDlg>(setup);
    case PageNote:
        return std::make_unique<CEmployeeChildNoteDlg>(setup);
    // Negative indexes and kEmployeePageCount itself (11) also end here.
    default:
        return nullptr;
    }
}

} // namespace qmt_staff
