/*
 * Opens organisation dialogs for main window commands and for view messages. A command goes
 * straight to its dialog through RunOrganisationDialog. A view message takes two steps:
 * ItemIdOfViewMessage turns the address into an id, then RunViewItemDialog looks that id up again
 * and edits the item. The settings function marks the keys these dialogs keep, so a new dialog
 * with stored settings has to be added there too.
 */
#include "OrganisationDialogs.h"

#include "HolidaysDlg.h"
#include "LeaveTypesDlg.h"
#include "ShiftCycleDlg.h"
#include "ShiftRequirementsDlg.h"
#include "ShiftTypeDlg.h"
#include "SurchargeTypeDlg.h"
#include "WorkingTimeModelDlg.h"
#include "WorkplaceDlg.h"

#include <StaffSortDlgs.h>
#include <qmt_settings.h>

namespace qmt_organisation {

namespace {

// Fits dialogs whose constructor takes services, the read-only flag and a parent; the dialog lives
// on the stack until its modal loop ends.
template <typename Dialog>
int Run(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent)
{
    Dialog dialog(services, readOnly, parent);
    return dialog.DoModal();
}

// The live item of the collection at that address, or null.
template <typename Item> Item* LiveItemAt(std::uintptr_t address, qmt_data::IData* data)
{
    // The address is only compared as a number, and the pointer returned comes from the collection
    // itself. An item that has left the collection matches nothing and gives null.
    for (Item* item : qmt_masterdata::AllItems<Item>(qmt_masterdata::Kind<Item>::Of(data))) {
        if (reinterpret_cast<std::uintptr_t>(item) == address)
            return item;
    }
    return nullptr;
}

template <typename Item, typename Dialog>
int RunItemDialog(std::int32_t id, const qmt_masterdata::MasterDataServices& services, bool readOnly,
                  QWidget* parent)
{
    auto* items = qmt_masterdata::Kind<Item>::Of(services.data);
    // Id 0 is what ItemIdOfViewMessage returns for no match, so it is turned away before the
    // lookup. A missing collection or an id no longer found ends the same way, as a cancel.
    Item* item = items != nullptr && id != 0 ? items->GetByID(id) : nullptr;
    if (item == nullptr)
        return qmt_platform::IDCANCEL;
    // The false is the copy flag: the item itself is edited, not used as a template for a new one.
    Dialog dialog(services, item, false, readOnly, parent);
    return dialog.DoModal();
}

} // namespace

// Returns an id instead of the pointer because the id can still be looked up after a refresh has
// replaced the items. The message picks the collection to search, so a leave type's address sent
// with the shift type message gives 0.
std::int32_t ItemIdOfViewMessage(unsigned message, std::uintptr_t item, qmt_data::IData* data)
{
    qmt_data::IItem* found = nullptr;
    if (message == kMessageEditShiftType)
        found = LiveItemAt<qmt_data::IShiftType>(item, data);
    else if (message == kMessageEditLeaveType)
        found = LiveItemAt<qmt_data::ILeaveType>(item, data);
    return found != nullptr ? found->GetID() : 0;
}

int RunViewItemDialog(unsigned message, std::int32_t id, const qmt_masterdata::MasterDataServices& services,
                      bool readOnly, QWidget* parent)
{
    if (message == kMessageEditShiftType)
        return RunItemDialog<qmt_data::IShiftType, CShiftTypeDlg>(id, services, readOnly, parent);
    if (message == kMessageEditLeaveType)
        return RunItemDialog<qmt_data::ILeaveType, CLeaveTypeDlg>(id, services, readOnly, parent);
    return qmt_platform::IDCANCEL;
}

// Must list the same commands as the switch in RunOrganisationDialog. A command listed only here
// would be claimed as an organisation command, yet open nothing and return IDCANCEL.
bool IsOrganisationCommand(int command)
{
    switch (command) {
    case kCommandHolidays:
    case kCommandSurchargeTypes:
    case kCommandWorkplaces:
    case kCommandLeaveTypes:
    case kCommandShiftTypes:
    case kCommandShiftCycles:
    case kCommandShiftRequirements:
    case kCommandWorkingTimeModels:
        return true;
    default:
        return false;
    }
}

int RunOrganisationDialog(int command, const qmt_masterdata::MasterDataServices& services, bool readOnly,
                          QWidget* parent)
{
    switch (command) {
    case kCommandHolidays:
        return Run<CHolidaysDlg>(services, readOnly, parent);
    case kCommandSurchargeTypes:
        return Run<CSurchargeTypesDlg>(services, readOnly, parent);
    case kCommandWorkplaces:
        return Run<CWorkplacesDlg>(services, readOnly, parent);
    case kCommandLeaveTypes:
        return Run<CLeaveTypesDlg>(services, readOnly, parent);
    case kCommandShiftTypes:
        return Run<CShiftTypesDlg>(services, readOnly, parent);
    case kCommandShiftCycles:
        return Run<CShiftCyclesDlg>(services, readOnly, parent);
    case kCommandWorkingTimeModels:
        return Run<CWorkingTimeModelsDlg>(services, readOnly, parent);
    case kCommandShiftRequirements: {
        // Whether the user may change a group's requirements is asked per
        // group (its access level), not by the read-only flag.
        CShiftRequirementsDlg dialog(services, parent);
        return dialog.DoModal();
    }
    // An unknown command gives the same code as a cancelled dialog, so a caller that needs to tell
    // them apart asks IsOrganisationCommand first.
    default:
        return qmt_platform::IDCANCEL;
    }
}

void MarkOrganisationSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    // Keys come from the setup tables the dialogs themselves use, so renaming one there carries
    // over to here.
    for (const qmt_masterdata::ListDialogSetup* list :
         {&CLeaveTypesDlg::kSetup, &CShiftTypesDlg::kSetup, &CShiftCyclesDlg::kSetup,
          &CSurchargeTypesDlg::kSetup, &CWorkplacesDlg::kSetup, &CWorkingTimeModelsDlg::kSetup}) {
        settings->MarkKeyToSave(list->sizeKey);
        settings->MarkKeyToSave(list->showHiddenKey);
    }
    // Only the size is marked for the sort dialogs; the leave type one, for instance, shares its
    // show-hidden key with its list, which the loop above has covered.
    for (const qmt_masterdata::SortDialogSetup* sort :
         {&CLeaveTypesDlg::kSortSetup, &CShiftTypesDlg::kSortSetup, &CShiftCyclesDlg::kSortSetup,
          &CSurchargeTypesDlg::kSortSetup, &CWorkplacesDlg::kSortSetup, &CWorkingTimeModelsDlg::kSortSetup})
        settings->MarkKeyToSave(sort->sizeKey);
    // These keys belong to no setup table, so they are named one by one and must match the
    // spelling used by the dialogs.
    for (const char* key :
         {"HolidaysDlgLastSize", "ShiftTypeDlgLastSize", "ShiftCycleDlgLastSize",
          "ShiftCycleAssignmentsDlgLastSize", CShiftRequirementsDlg::SizeKey,
          CShiftRequirementsDlg::ShowMaximumKey, "WorkingTimeModelDlgVariableHoursDecimalFormat"})
        settings->MarkKeyToSave(key);
    qmt_masterdata::MarkStaffSortSettingsToSave(settings);
}

} // namespace qmt_organisation
