#pragma once
// EmployeePage.h: how the employee dialog (CEmployeeDlg) holds its eleven
// pages. Each page is a child dialog built on the dialog's detached scratch
// employee: list pages create their working items from its child
// collections (so a new employee's items carry the employee id -1), the
// plain pages hold fields of the employee itself. The dialog constructs the
// pages, loads them from the employee it edits or copies before their
// windows exist, places them in its page frame and, on OK, asks each for
// its share of the one change document.
//
// Pages are made by CreateEmployeePage (EmployeePages.cpp), one line per
// page; an index outside the pages answers null, and the dialog lists only
// the pages that exist.

#include <DayNumber.h>
#include <MasterDataListDlg.h>
#include <ScheduleDataChanges.h>
#include <memory>

class CDialog;

namespace qmt_data {
class IEmployee;
class IIndividualWorkingTime;
} // namespace qmt_data

namespace qmt_staff {

// The pages by their index in the dialog's page list.
enum EmployeePageIndex : int
{
    PageMemberships = 0,
    PageEmploymentPeriods = 1,
    PageWorkingTimes = 2,
    PageLeaveEntitlements = 3,
    PageShiftCycleAssignments = 4,
    PageShiftTypeRestrictions = 5,
    PageActualHoursBookings = 6,
    PageTargetHoursBookings = 7,
    PageContact = 8,
    PageColours = 9,
    PageNote = 10,
    kEmployeePageCount = 11,
};

// What the pages tell the employee dialog: after every change of the
// employment periods and the individual working times its information
// block shows the current one again.
class IEmployeeDlgHost
{
public:
    virtual void UpdateEmploymentInfo() = 0;
    virtual void UpdateWorkingTimeInfo() = 0;

protected:
    ~IEmployeeDlgHost() = default;
};

// What a page is given when the dialog constructs it.
struct EmployeePageSetup
{
    IEmployeeDlgHost* host = nullptr;
    // The dialog's scratch employee (owned by the dialog, lives longer than
    // the page).
    qmt_data::IEmployee* scratch = nullptr;
    bool readOnly = false;
    qmt_masterdata::MasterDataServices services;
};

class IEmployeePage
{
public:
    virtual ~IEmployeePage() = default;

    // The page's window: a child dialog of its own template, which the
    // employee dialog creates (CDialog::CreateChild) inside itself.
    virtual CDialog* PageWindow() = 0;
    // Takes the employee's values before the window exists (edit and copy
    // only): a list page keeps the employee's items as loaded items (not
    // asCopy) and a working copy of each (id -1 asCopy). False when the
    // page could not copy them; the dialog then refuses to open.
    virtual bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) = 0;
    // The page's share of OK: a list page adds its created, updated and
    // deleted items to the document; a plain page writes its fields into the
    // employee item that the document will post. False stops the save:
    // nothing is posted and the dialog stays open.
    virtual bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) = 0;
};

// What the employee dialog asks the individual working times page for its
// information block and its button.
class IWorkingTimesPage
{
public:
    // The working time that holds today; null when none does.
    virtual qmt_data::IIndividualWorkingTime* GetCurrentWorkingTime() = 0;
    // The first and the last day the working time holds (0 open).
    virtual void GetValidityRange(qmt_data::IIndividualWorkingTime* item, DayNumber& start,
                                  DayNumber& end) = 0;
    virtual void SelectItem(qmt_data::IIndividualWorkingTime* item) = 0;
    virtual void UpdateButtons() = 0;
    virtual void EditWorkingTime(qmt_data::IIndividualWorkingTime* item, bool isNew) = 0;

protected:
    ~IWorkingTimesPage() = default;
};

// The page of the index, constructed with the setup; null for an index
// whose page is not built.
std::unique_ptr<IEmployeePage> CreateEmployeePage(int index, const EmployeePageSetup& setup);

} // namespace qmt_staff
