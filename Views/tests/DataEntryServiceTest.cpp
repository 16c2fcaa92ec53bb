// Entries end to end against a real velmora-server: the demo account opens
// the demo schedule, the input posts its document through the real REST
// client, and the service's answer puts the change into the data module.
#include "CellMenuTestSupport.h"
#include "DataEntryTestSupport.h"

#include <CellContextMenu.h>
#include <CustomShiftDlgModel.h>
#include <PlanServices.h>
#include <SendChanges.h>
#include <ServiceProcess.h>
#include <ShiftTypeInput.h>
#include <algorithm>
#include <memory>
#include <type_traits>

using namespace views_test;
using qmt_rest::test::ClientRig;
using qmt_rest::test::CServiceProcess;
using qmt_rest::test::Wide;

namespace {

// A writable employee, a date of employment and a shift type valid on that
// date; false when the schedule has none.
bool FindFreeCell(ClientRig& rig, const DataEntryHost& host, qmt_data::IEmployee*& employee,
                  std::uint32_t& date, qmt_data::IShiftType*& shiftType)
{
    // The reference parameters serve as the loop variables: on true they hold the first match in
    // the order employee, date, shift type, on false only what was tried last. Items already on
    // the date are not looked at, so callers must count before they enter anything.
    qmt_data::IEmployees* employees = rig.data->GetEmployees();
    qmt_data::IShiftTypes* shiftTypes = rig.data->GetShiftTypes();
    for (std::int32_t e = 0; e < employees->GetCount(); ++e) {
        employee = employees->GetAt(e);
        if (rig.data->GetEmployeeAccessLevel(employee) != qmt_data::AccessReadWrite)
            continue;
        qmt_data::IEmploymentPeriods* periods = employee->GetEmploymentPeriods();
        // Without periods the start counts as 0 and the search begins at 2460311; a later first
        // start moves it forward. The end stays fixed, so 2462310 is the last date tried.
        const std::uint32_t start = periods == nullptr ? 0 : periods->GetFirstStart();
        for (date = std::max<std::uint32_t>(start, 2460311u); date < 2460311u + 2000; ++date) {
            // The first start gives only the earliest date; a later one can still fall outside
            // employment.
            if (!employee->IsEmployedOn(date))
                continue;
            for (std::int32_t s = 0; s < shiftTypes->GetCount(); ++s) {
                shiftType = shiftTypes->GetAt(s);
                // A type that is not valid on the day would be refused instead of posted, so the
                // day is checked here already.
                if (!shiftType->IsHidden() && shiftType->GetCategory() == 0 &&
                    shiftType->IsValidOnDay(GetDayIndex(host, date)))
                    return true;
            }
        }
    }
    return false;
}

// The item of the collection on the date (plan type 0) with the highest id:
// the one the service created last; null when there is none.
template <class Collection> auto NewestOn(Collection* collection, std::uint32_t date)
{
    // The element type comes from what GetByID returns, without calling it, so one template serves
    // fixed and custom shifts alike.
    std::vector<std::remove_pointer_t<decltype(collection->GetByID(0))>*> items(
        collection->GetCountInRange(date, date, 0));
    // Cut to the number of items really delivered, so that no null slot is left for the comparison
    // below to dereference.
    items.resize(collection->GetItemsInRange(items.data(), date, date, 0));
    return items.empty() ? nullptr
                         : *std::max_element(items.begin(), items.end(),
                                             [](auto* a, auto* b) { return a->GetID() < b->GetID(); });
}

// The service with its demo account and the data input wired to a client
// of it.
struct CDemoSession
{
    // The comma expression prepares the application before the service and the client are
    // constructed, and gives `started` its value.
    CDemoSession()
        : started((qmt_rest::test::EnsureApplication(), true)), service(qmt_rest::test::FindServer()),
          demo(service.AddDemo()), rig(service.Url(), service.CaFile())
    {
        // The host only borrows these pointers; the rig keeps ownership and has to outlive their
        // use.
        host.data = rig.data.get();
        host.settings = rig.settings.get();
        host.rest = rig.client.get();
        // The callback captures this session's address, so a session must stay where it was built
        // and not be copied or moved.
        host.onRequestResult = [this](int result) { results.push_back(result); };
    }
    // Logs in and opens the demo schedule.
    bool Open()
    {
        // Zero is success for both calls, and the schedule is requested only after the login
        // succeeded.
        return rig.client->Login(Wide(demo.email).c_str(), Wide(demo.password).c_str(), false) == 0 &&
               rig.client->OpenSchedule(Wide(demo.scheduleApiId).c_str(), u"Demo", 0) == 0;
    }

    // The declaration order is the order of construction: application, service, demo account, then
    // the client that needs the service's address. Destruction runs backwards, so the client goes
    // before its service.
    bool started;
    CServiceProcess service;
    CServiceProcess::DemoLogin demo;
    ClientRig rig;
    DataEntryHost host;
    std::vector<int> results;
};

} // namespace

TEST(DataEntryService, ShiftTypeEntryReachesTheServiceAndComesBack)
{
    CDemoSession session;
    ASSERT_TRUE(session.Open());
    ClientRig& rig = session.rig;
    const DataEntryHost& host = session.host;
    std::vector<int>& results = session.results;
    // FindFreeCell does not look at restrictions, so they are switched off here. Handling 1 keeps
    // existing items without asking, which lets the count below grow by exactly one.
    rig.settings->SetBool("ViewDataInputIgnoreShiftTypeRestrictions", true);
    rig.settings->SetInt("ViewDataInputExistingItemHandling", 1);

    qmt_data::IEmployee* employee = nullptr;
    qmt_data::IShiftType* shiftType = nullptr;
    std::uint32_t date = 0;
    ASSERT_TRUE(FindFreeCell(rig, host, employee, date, shiftType));
    // Ids and the count are copied as plain values, so the checks after the send do not depend on
    // pointers obtained before it.
    const std::int32_t employeeId = employee->GetID();
    const std::int32_t shiftTypeId = shiftType->GetID();
    const std::uint32_t before = employee->GetFixedShifts()->GetCountInRange(date, date, 0);

    CPromptRecorder prompts;
    // The same result code comes back twice: as the return value and through the host's callback,
    // once per post.
    EXPECT_EQ(EnterShiftTypeAndSend(host, {employee}, date, date, 0, shiftType), 0);
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_TRUE(prompts.boxIds.empty());

    // Looked up again: the answer was applied inside the post.
    qmt_data::IEmployee* again = rig.data->GetEmployees()->GetByID(employeeId);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetFixedShifts()->GetCountInRange(date, date, 0), before + 1);
    qmt_data::IFixedShift* shift = NewestOn(again->GetFixedShifts(), date);
    ASSERT_NE(shift, nullptr);
    EXPECT_GT(shift->GetID(), 0) << "the service gave the new shift its id";
    ASSERT_NE(shift->GetShiftType(), nullptr);
    EXPECT_EQ(shift->GetShiftType()->GetID(), shiftTypeId);
}

TEST(DataEntryService, LeaveFromTheCellMenuComesBackAndItsDeletionToo)
{
    CDemoSession session;
    ASSERT_TRUE(session.Open());
    ClientRig& rig = session.rig;
    const DataEntryHost& host = session.host;
    std::vector<int>& results = session.results;
    rig.settings->SetInt("ViewDataInputExistingItemHandling", 1);
    // Leave bans and entitlements are left out of the decision, so the outcome does not hang on
    // what the demo schedule holds about them.
    rig.settings->SetBool("ViewDataInputIgnoreLeaveBans", true);
    rig.settings->SetBool("ViewDataInputCheckLeaveEntitlements", false);

    qmt_data::IEmployee* employee = nullptr;
    qmt_data::IShiftType* shiftType = nullptr;
    std::uint32_t date = 0;
    ASSERT_TRUE(FindFreeCell(rig, host, employee, date, shiftType));
    // The generated leave types are valid on working days only.
    qmt_data::ILeaveType* leaveType = nullptr;
    qmt_data::ILeaveTypes* leaveTypes = rig.data->GetLeaveTypes();
    // The limit is taken once, before the date moves: 14 days are tried, the found cell's date
    // included. Employment is checked again because the search may run past the end of a period.
    for (const std::uint32_t last = date + 14; leaveType == nullptr && date < last; ++date) {
        for (std::int32_t i = 0; i < leaveTypes->GetCount() && leaveType == nullptr; ++i) {
            qmt_data::ILeaveType* candidate = leaveTypes->GetAt(i);
            if (!candidate->IsHidden() && candidate->GetCategory() == 0 && employee->IsEmployedOn(date) &&
                candidate->IsValidDay(GetDayIndex(host, date)))
                leaveType = candidate;
        }
        // Leaves before the loop's increment; otherwise the date would be one day past the one the
        // leave type was found valid for.
        if (leaveType != nullptr)
            break;
    }
    ASSERT_NE(leaveType, nullptr);
    const std::int32_t employeeId = employee->GetID();
    const std::int32_t leaveTypeId = leaveType->GetID();
    const std::string leaveName = qmt_rest::test::Narrow(leaveType->GetName());
    // Counted only now, since the search above may have moved the date.
    const std::uint32_t before = employee->GetAbsences()->GetCountInRange(date, date, 0);

    CPromptRecorder prompts;
    {
        // The recorder ends with this block, before the deletion below installs its own chooser.
        CMenuRecorder menus;
        // The path names the parent entry and then the item, which carries the leave type's own
        // name.
        menus.choose = "30040/" + leaveName;
        EXPECT_EQ(ShowEmployeeCellContextMenu(host, employeeId, date, date, 0, nullptr),
                  DataInputOutcome::Sent);
    }
    EXPECT_EQ(results, std::vector<int>{0});
    qmt_data::IEmployee* again = rig.data->GetEmployees()->GetByID(employeeId);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetAbsences()->GetCountInRange(date, date, 0), before + 1);

    // The new absence is in the cell: the menu deletes the cell's absences.
    {
        CScopedCellMenuChooser chooser([](const CCellContextMenu& menu) {
            // The paths are tried in this order and the first one that yields a command wins; 0
            // reports that none was found.
            for (const char* entry : {"30042", "30043", "30044/30045"})
                if (unsigned id = FindMenuCommand(menu.Root(), entry))
                    return id;
            return 0u;
        });
        EXPECT_EQ(ShowEmployeeCellContextMenu(host, employeeId, date, date, 0, nullptr),
                  DataInputOutcome::Sent);
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    again = rig.data->GetEmployees()->GetByID(employeeId);
    ASSERT_NE(again, nullptr);
    // Zero rather than `before`: the deletion takes all absences of the cell. With one there at
    // first, the count goes 1, 2, 0.
    EXPECT_EQ(again->GetAbsences()->GetCountInRange(date, date, 0), 0u);
    // Deleting the absence must leave its leave type in place.
    EXPECT_NE(rig.data->GetLeaveTypes()->GetByID(leaveTypeId), nullptr);
    EXPECT_TRUE(prompts.boxIds.empty());
}

TEST(DataEntryService, CustomShiftFromTheDialogsModelComesBack)
{
    CDemoSession session;
    ASSERT_TRUE(session.Open());
    ClientRig& rig = session.rig;
    const DataEntryHost& host = session.host;
    rig.settings->SetInt("ViewDataInputExistingItemHandling", 1);

    qmt_data::IEmployee* employee = nullptr;
    qmt_data::IShiftType* shiftType = nullptr;
    std::uint32_t date = 0;
    ASSERT_TRUE(FindFreeCell(rig, host, employee, date, shiftType));
    const std::int32_t employeeId = employee->GetID();
    const std::uint32_t before = employee->GetCustomShifts()->GetCountInRange(date, date, 0);

    CPromptRecorder prompts;
    // The entry is remembered in the settings of the plan services.
    qmt_plan::SetPlanServices({rig.data.get(), rig.settings.get(), {}, {}});
    // An ASSERT that fails returns from the test at once, so the reset sits in a destructor.
    // Declared after the session, it runs before the data and settings it points to are destroyed.
    struct Restore
    {
        ~Restore() { qmt_plan::SetPlanServices({}); }
    } restore;
    // The model is filled directly in place of the dialog's controls, and Confirm does the
    // checking and sending.
    CCustomShiftDlgModel model(host, {employee}, 0, nullptr);
    model.first = model.last = date;
    model.input.name = u"Fair duty";
    model.input.shortName = u"FD";
    model.input.ranges = {};
    // Times are minutes from midnight: 9 * 60 is 540 and 17 * 60 + 30 is 1050.
    model.input.ranges[0] = {{9 * 60, false}, {12 * 60, false}};
    model.input.ranges[1] = {{13 * 60, false}, {17 * 60 + 30, false}};
    // The ranges add up to 3 + 4.5 = 7.5 hours. Entering 6.5 shows below that the hours typed in
    // survive the round trip, not a sum of the ranges.
    model.input.hours = 6.5;
    const DataDialogConfirmation confirmation = model.Confirm();
    EXPECT_EQ(confirmation.sendResult, 0);
    EXPECT_TRUE(confirmation.end);
    EXPECT_EQ(session.results, std::vector<int>{0});
    EXPECT_TRUE(prompts.boxIds.empty());

    // Looked up again: the answer was applied inside the post.
    qmt_data::IEmployee* again = rig.data->GetEmployees()->GetByID(employeeId);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetCustomShifts()->GetCountInRange(date, date, 0), before + 1);
    qmt_data::ICustomShift* shift = NewestOn(again->GetCustomShifts(), date);
    ASSERT_NE(shift, nullptr);
    EXPECT_GT(shift->GetID(), 0) << "the service gave the new shift its id";
    EXPECT_EQ(std::u16string(shift->GetName()), u"Fair duty");
    EXPECT_EQ(std::u16string(shift->GetShortName()), u"FD");
    // Stops the test unless both ranges came back as parts, since part 1 is read next.
    ASSERT_EQ(shift->GetPartCount(), 2);
    EXPECT_EQ(shift->GetStartAt(0), 9 * 60);
    EXPECT_EQ(shift->GetEndAt(1), 17 * 60 + 30);
    EXPECT_DOUBLE_EQ(shift->GetActualHours(), 6.5);
    // The confirmed name is also stored as the last one used, which relies on the plan services
    // set above.
    EXPECT_EQ(std::u16string(rig.settings->GetSetting("CustomShiftDlgLastName", true)->GetString(u"")), u"Fair duty");
}
