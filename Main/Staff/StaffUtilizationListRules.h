#pragma once
// StaffUtilizationListRules.h: the rules of the staff-utilisation list
// dialog and its row dialog, without Qt: which controls are enabled, the
// settings the list is stored in (their order, keys and texts), where they
// go (the open schedule's user settings or the configuration store), and the
// checks of a row at OK.

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_data {
class IData;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_staff {

// What the list shows, as the dialog's radio buttons and check boxes hold it.
struct StaffUtilizationListChoice
{
    int selection = 0; // 0 the standard rows, 1 the custom rows
    int dataTypes = 0; // standard rows: 0 shift types, 1 leave types, 2 both
    bool showShiftRequirement = false;
    bool showMaxShiftRequirement = true;
    bool showUnderOverStaffing = true;
};

// Reads the choice; fromDatabase allows the current user's own values.
StaffUtilizationListChoice ReadStaffUtilizationListChoice(qmt_settings::ISettings* settings, bool fromDatabase);

struct StaffUtilizationListControls
{
    bool dataTypes = false; // the three data-type radio buttons
    bool add = false;
    bool rowList = false;
    bool edit = false;
    bool remove = false;
    bool sort = false;
    bool showShiftRequirement = false;
    bool showMaxShiftRequirement = false;
};

// hasTypes: the schedule has at least one shift type or leave type;
// selectedRow -1 for none. Standard rows of leave types alone have no
// requirement to show; the maximum follows the requirement's check box.
StaffUtilizationListControls StaffUtilizationListControlStates(const StaffUtilizationListChoice& choice, bool hasTypes,
                                                               int rowCount, int selectedRow);

using SettingEntry = std::pair<std::string, std::u16string>;

// The settings of the list in the order they are stored: selection, data
// types, row count, one entry per row (its stored text), then the three
// show switches as "0" or "1". Rows past the count are left alone: readers
// stop at the count.
std::vector<SettingEntry> StaffUtilizationListEntries(const StaffUtilizationListChoice& choice,
                                                      const std::vector<std::u16string>& rowTexts);

// Posts the entries as created user settings of the current collaborator in
// one change document; the REST result (-1 without a schedule or a post).
int PostStaffUtilizationList(qmt_data::IData* data, const std::vector<SettingEntry>& entries,
                             const std::function<int(std::u16string_view document)>& post);

// Writes the entries into the configuration store and tells its listeners.
void WriteStaffUtilizationList(qmt_settings::ISettings* settings, const std::vector<SettingEntry>& entries);

// The longest stored text of one row, in characters.
inline constexpr std::size_t kMaxStaffUtilizationRowLength = 2000;

enum class RowCheck
{
    Accept,
    NoGroup,      // stays open without a message
    NoTypes,      // message by the row's kind
    TooManyTypes, // message with the maximum and the number checked
    NameTaken,    // another row carries the name
    TooLong       // the row's stored text is too long
};

struct StaffUtilizationRowInput
{
    bool hasGroup = false;
    int checkedCount = 0;
    int maxItemCount = 100;
    std::u16string_view name;
    // The row being edited, null for a new one (also for a copy).
    const std::u16string* editedName = nullptr;
    const std::set<std::u16string>* otherNames = nullptr;
    // The row's stored text as OK would store it.
    std::u16string_view storedText;
};

// The row dialog's checks at OK, in their order. A row keeping its own name
// is not a duplicate; empty names never are.
RowCheck CheckStaffUtilizationRow(const StaffUtilizationRowInput& input);

} // namespace qmt_staff
