/*
 * Turns the dialogs' plain values into control states, stored settings and OK checks, keeping no
 * state between calls. A choice is read from the settings, drives which controls are enabled, and
 * is flattened with the row texts into an ordered entry list. That list then goes either to the
 * open schedule as one posted document or into the configuration store, so both targets receive
 * the same keys and texts. The row check stands apart and judges a single row before it joins the
 * list.
 */
#include "StaffUtilizationListRules.h"

#include <ScheduleDataChanges.h>
#include <TextLayout.h>
#include <qmt_data.h>
#include <qmt_settings.h>

namespace qmt_staff {
namespace {

// These must agree with the initialisers in StaffUtilizationListChoice: a null settings object
// returns the struct's own defaults, while an unset key falls back to these.
constexpr bool kDefaultShowShiftRequirement = false;
constexpr bool kDefaultShowMaxShiftRequirement = true;
constexpr bool kDefaultShowUnderOverStaffing = true;

// Widening char by char works because to_string yields nothing but ASCII digits and a possible
// minus sign.
std::u16string Decimal(int value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::u16string Switch(bool on)
{
    return on ? u"1" : u"0";
}

} // namespace

StaffUtilizationListChoice ReadStaffUtilizationListChoice(qmt_settings::ISettings* settings, bool fromDatabase)
{
    StaffUtilizationListChoice choice;
    if (settings == nullptr)
        return choice;
    choice.selection = settings->GetSetting("StaffUtilizationListSelection", fromDatabase)->GetInt(0);
    choice.dataTypes = settings->GetSetting("StaffUtilizationListDataTypes", fromDatabase)->GetInt(0);
    choice.showShiftRequirement = settings->GetSetting("StaffUtilizationListShowShiftRequirement", fromDatabase)
                                      ->GetBool(kDefaultShowShiftRequirement);
    choice.showMaxShiftRequirement = settings->GetSetting("StaffUtilizationListShowMaxShiftRequirement", fromDatabase)
                                         ->GetBool(kDefaultShowMaxShiftRequirement);
    choice.showUnderOverStaffing = settings->GetSetting("StaffUtilizationListShowUnderOverStaffing", fromDatabase)
                                       ->GetBool(kDefaultShowUnderOverStaffing);
    return choice;
}

StaffUtilizationListControls StaffUtilizationListControlStates(const StaffUtilizationListChoice& choice, bool hasTypes,
                                                               int rowCount, int selectedRow)
{
    StaffUtilizationListControls controls;
    // Selection is tested against 1 here and against 0 below, so any other number enables neither
    // the row controls nor the data types.
    const bool custom = choice.selection == 1;
    controls.dataTypes = choice.selection == 0;
    controls.add = custom && hasTypes;
    controls.rowList = custom;
    // With 3 rows, the indexes 0 to 2 count as selected; -1 and 3 do not.
    const bool selected = selectedRow >= 0 && selectedRow < rowCount;
    controls.edit = custom && selected;
    controls.remove = custom && selected;
    controls.sort = custom && rowCount > 1;
    // The data type keeps its value while custom rows are chosen, so it must be tested together
    // with the selection. Selection 1 with data type 1 still leaves the requirement box enabled.
    const bool leaveTypesOnly = choice.selection == 0 && choice.dataTypes == 1;
    controls.showShiftRequirement = !leaveTypesOnly;
    controls.showMaxShiftRequirement = !leaveTypesOnly && choice.showShiftRequirement;
    return controls;
}

std::vector<SettingEntry> StaffUtilizationListEntries(const StaffUtilizationListChoice& choice,
                                                      const std::vector<std::u16string>& rowTexts)
{
    std::vector<SettingEntry> entries;
    // Six covers the three entries before the rows and the three switches after them; two rows
    // give eight entries.
    entries.reserve(rowTexts.size() + 6);
    entries.emplace_back("StaffUtilizationListSelection", Decimal(choice.selection));
    entries.emplace_back("StaffUtilizationListDataTypes", Decimal(choice.dataTypes));
    // The count and the numbering come from the same vector: two rows store "2" and the keys
    // ending in _0 and _1.
    entries.emplace_back("CustomStaffUtilizationListItemCount", Decimal(static_cast<int>(rowTexts.size())));
    for (std::size_t i = 0; i < rowTexts.size(); ++i)
        entries.emplace_back("CustomStaffUtilizationListItem_" + std::to_string(i), rowTexts[i]);
    entries.emplace_back("StaffUtilizationListShowShiftRequirement", Switch(choice.showShiftRequirement));
    entries.emplace_back("StaffUtilizationListShowMaxShiftRequirement", Switch(choice.showMaxShiftRequirement));
    entries.emplace_back("StaffUtilizationListShowUnderOverStaffing", Switch(choice.showUnderOverStaffing));
    return entries;
}

int PostStaffUtilizationList(qmt_data::IData* data, const std::vector<SettingEntry>& entries,
                             const std::function<int(std::u16string_view document)>& post)
{
    qmt_data::IUserSettings* settings = data != nullptr ? data->GetUserSettings() : nullptr;
    if (settings == nullptr || !post)
        return -1;
    // The document owns the detached settings and frees them.
    qmt_rest::CScheduleDataChanges changes(true);
    const std::int32_t collaborator = data->GetCurrentCollaboratorID();
    for (const SettingEntry& entry : entries) {
        qmt_data::IUserSetting* setting = settings->CreateItem();
        if (setting == nullptr)
            return -1;
        // Handing the setting over before filling it means that the early return above, on a later
        // entry, still leaves the earlier ones to the document.
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, setting);
        setting->SetCollaboratorID(collaborator);
        setting->SetKey(entry.first.c_str());
        setting->SetValue(entry.second.c_str());
    }
    std::u16string document;
    changes.ToJSON(document);
    return post(document);
}

void WriteStaffUtilizationList(qmt_settings::ISettings* settings, const std::vector<SettingEntry>& entries)
{
    if (settings == nullptr)
        return;
    for (const SettingEntry& entry : entries)
        settings->SetString(entry.first.c_str(), entry.second.c_str());
    // Notifying after the last write lets a listener that rereads the settings find the complete
    // list.
    settings->NotifyChanged();
}

// The first failing check decides the result, so a row with no group and no types reports NoGroup.
RowCheck CheckStaffUtilizationRow(const StaffUtilizationRowInput& input)
{
    if (!input.hasGroup)
        return RowCheck::NoGroup;
    if (input.checkedCount <= 0)
        return RowCheck::NoTypes;
    // The maximum itself is allowed: with a limit of 100, 100 checked types pass and 101 do not.
    if (input.checkedCount > input.maxItemCount)
        return RowCheck::TooManyTypes;
    // A new row or a copy has no edited name, so its name is looked up even if it equals its
    // source's. The comparison is exact, so "Ward" and "ward" are different names. The set holds
    // owning strings, hence the temporary built for the lookup.
    if (!input.name.empty() && (input.editedName == nullptr || *input.editedName != input.name) &&
        input.otherNames != nullptr && input.otherNames->count(std::u16string(input.name)) > 0)
        return RowCheck::NameTaken;
    // The length is measured by CountCharacters, not by the view's size; 2000 passes and 2001 is
    // refused.
    if (static_cast<std::size_t>(qmt_draw::CountCharacters(input.storedText)) > kMaxStaffUtilizationRowLength)
        return RowCheck::TooLong;
    return RowCheck::Accept;
}

} // namespace qmt_staff
