/*
 * Holds the state of the data input bar's combos and turns it into a DialogBarSelection.
 * LoadDefaults fills m_remembered from the settings, and Reload builds the items of a view from
 * it. Reload then settles visibility, enabling and highlight, in that order, and writes the result
 * back. Later picks change a selection or a group and go through the same helper steps. Numeric
 * codes link the parts: a fixed item's code says what it does, while the schedule types in a combo
 * share one code and differ by itemId. GetCurrentEntry reads those codes back, so the fill methods
 * and its branches must agree on them.
 */
#include "DialogBarCombos.h"

#include <Collation.h>
#include <InsertTemplate.h>
#include <NullSafeText.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_settings.h>

namespace {

// A type of the schedule as the combos list it.
struct TypeEntry
{
    std::int32_t id;
    std::int32_t position;
    // RemoveRestricted tests only values above 0 against the user's categories, so a type with 0
    // stays listed for a restricted user.
    std::int32_t category;
    std::u16string text;
};

// An empty list gives -1, which Selected() answers with a null item. Otherwise the nearest valid
// index results: for 4 items, 7 becomes 3 and -1 becomes 0.
int Clamp(int index, std::size_t count)
{
    // std::clamp needs a lower bound that is not above the upper one, and with no items the upper
    // one would be -1.
    if (count == 0)
        return -1;
    return std::clamp(index, 0, int(count) - 1);
}

// The ids of a comma-separated list.
std::vector<std::int32_t> ParseIds(const std::u16string& list)
{
    std::vector<std::int32_t> ids;
    std::int64_t value = 0;
    bool digits = false;
    // The loop runs one step past the end and treats that step as a comma, so the last id is
    // stored without extra code after the loop.
    for (std::size_t i = 0; i <= list.size(); ++i) {
        const char16_t c = i < list.size() ? list[i] : u',';
        if (c >= u'0' && c <= u'9') {
            // Too large a number stops at INT32_MAX. The 64-bit value has room for one more digit
            // before the minimum is taken, so the multiplication cannot overflow.
            value = std::min<std::int64_t>(value * 10 + (c - u'0'), INT32_MAX);
            digits = true;
        } else if (c == u',') {
            // Tells an empty field from a real 0: "5,,0" gives 5 and 0. Characters other than
            // digits and commas are passed over without ending a number, so "3, 14" gives 3 and
            // 14.
            if (digits)
                ids.push_back(std::int32_t(value));
            value = 0;
            digits = false;
        }
    }
    return ids;
}

} // namespace

CDialogBarCombos::CDialogBarCombos(DataEntryHost host) : m_host(std::move(host))
{
    // Combo and ComboRef find a slot as id - kGeneral, so the ids must stay consecutive and fit
    // the array of six. Each slot also stores its id, because the loops over m_combos compare by
    // it.
    for (int id = kGeneral; id <= kLeaveTypes; ++id)
        ComboRef(id).id = id;
}

void CDialogBarCombos::LoadDefaults()
{
    Remembered& r = m_remembered;
    r.generalCode = ReadIntSetting(m_host, "DialogBarComboBoxScheduleGeneralDefaultItem", 0);
    r.shiftTypeCode = ReadIntSetting(m_host, "DialogBarComboBoxShiftTypeDefaultItem", 0);
    r.workplaceCode = ReadIntSetting(m_host, "DialogBarComboBoxWorkplaceDefaultItem", 0);
    r.leaveTypeCode = ReadIntSetting(m_host, "DialogBarComboBoxLeaveTypeDefaultItem", 0);
    r.timeOfDay = ReadIntSetting(m_host, "DialogBarComboBoxTimeOfDayDefaultItem", 0);
    // Code 2 of the roster list is the entry that adds employees, as the table in GetCurrentEntry
    // shows.
    r.rosterGeneralCode = ReadIntSetting(m_host, "DialogBarComboBoxRosterGeneralDefaultItem", 2);
    // Group 1 is the general combo, 2 the shift types, 3 the workplaces and 4 the leave types with
    // the time of day. The roster uses 1 and 3.
    r.scheduleGroup = ReadIntSetting(m_host, "DialogBarComboBoxScheduleSelectedGroup", 1);
    r.rosterGroup = ReadIntSetting(m_host, "DialogBarComboBoxRosterSelectedGroup", 1);

    // A default item of the schedule counts only while the schedule has it.
    const auto lookUp = [&](int& code, int itemCode, const char* key, auto exists) {
        const std::int32_t id = ReadIntSetting(m_host, key, -1);
        // A code that names a fixed item goes with no id, so the stored id is ignored and the code
        // is kept.
        if (code != itemCode)
            return std::int32_t(0);
        // The null test must come first, because the exists callbacks use the data pointer without
        // a test of their own.
        if (m_host.data != nullptr && exists(id))
            return id;
        // The code is a reference into m_remembered, so this changes the remembered value itself.
        // With code 2 and a shift type id that the schedule no longer holds, the pair becomes code
        // 0 and id 0.
        code = 0;
        return std::int32_t(0);
    };
    qmt_data::IData* data = m_host.data;
    // The item codes passed here must match those the fill methods give to listed types: 2 for
    // shift types, which follow two fixed codes, and 1 for workplaces and leave types, which
    // follow one.
    r.shiftTypeId = lookUp(r.shiftTypeCode, 2, "DialogBarComboBoxDefaultShiftTypeID",
                           [&](std::int32_t id) { return data->GetShiftTypes()->GetByID(id) != nullptr; });
    r.workplaceId = lookUp(r.workplaceCode, 1, "DialogBarComboBoxDefaultWorkplaceID",
                           [&](std::int32_t id) { return data->GetWorkplaces()->GetByID(id) != nullptr; });
    r.leaveTypeId = lookUp(r.leaveTypeCode, 1, "DialogBarComboBoxDefaultLeaveTypeID",
                           [&](std::int32_t id) { return data->GetLeaveTypes()->GetByID(id) != nullptr; });
}

// An item's code is its place in the list, so {22030, 22031, 22040, 22041} get codes 0 to 3.
// Reordering the text ids changes what the items do in GetCurrentEntry. The selection is left
// alone, and the caller has to set it against the new items.
void CDialogBarCombos::FillFixed(int comboId, std::initializer_list<int> textIds)
{
    DialogBarCombo& combo = ComboRef(comboId);
    combo.items.clear();
    int code = 0;
    for (int textId : textIds)
        combo.items.push_back({textId, code++, 0, {}});
}

namespace {

// Sorted by position, then display text without regard to case in the
// locale of "LocaleName", then id; filtered by the user's id list when
// asked to.
void SortAndFilter(const DataEntryHost& host, std::vector<TypeEntry>& entries, const char* filterKey)
{
    const std::u16string locale = ReadStringSetting(host, "LocaleName", u"");
    std::stable_sort(entries.begin(), entries.end(), [&](const TypeEntry& a, const TypeEntry& b) {
        if (a.position != b.position)
            return a.position < b.position;
        if (const int order = qmt_collation::CompareIgnoreCase(locale.c_str(), a.text, b.text); order != 0)
            return order < 0;
        // With the id as the last key, types of equal position and name keep the same order
        // however the data module delivers them.
        return a.id < b.id;
    });
    // All types stay when there are no settings, when the filter is off or when no list is stored
    // under the key. A stored list without a single id, in contrast, removes every type.
    if (host.settings == nullptr || !ReadBoolSetting(host, "DialogBarFilterUserSelectedTypes", false) ||
        !host.settings->Exists(filterKey, true))
        return;
    const std::vector<std::int32_t> ids = ParseIds(ReadStringSetting(host, filterKey, u""));
    std::erase_if(entries, [&](const TypeEntry& entry) {
        return std::find(ids.begin(), ids.end(), entry.id) == ids.end();
    });
}

// Types of categories that a restricted user lacks are left out.
void RemoveRestricted(const DataEntryHost& host, std::vector<TypeEntry>& entries)
{
    if (host.data == nullptr || !host.data->IsCurrentUserRestricted())
        return;
    qmt_data::IUserPermit* user = host.data->GetCurrentUser();
    std::erase_if(entries, [&](const TypeEntry& entry) {
        // Without a user object no category can be confirmed, so every type with a category above
        // 0 goes.
        return entry.category > 0 && (user == nullptr || !user->HasCategory(entry.category));
    });
}

std::u16string DisplayText(const DataEntryHost& host, const char16_t* name, std::int32_t id)
{
    const std::u16string format = ReadStringSetting(host, "DialogBarItemDisplayNameFormat", u"%1");
    return qmt_toolkit::ExpandInsertTemplate(format, {qmt::TextOrEmpty(name), id});
}

// The index of the last item that holds the id, or -1.
int LastIndexOf(const DialogBarCombo& combo, std::int32_t id)
{
    // Id 0 is never searched, since it marks fixed items and "nothing remembered". The test
    // compares before it decrements, so 3 items are visited as 2, 1, 0 and the unsigned counter is
    // not used as an index after it has wrapped.
    for (std::size_t i = combo.items.size(); id != 0 && i-- > 0;) {
        if (combo.items[i].textId == 0 && combo.items[i].itemId == id)
            return int(i);
    }
    return -1;
}

// Appends the types with their code and selects the remembered one: by id
// when it is listed, else the index equal to the remembered code (clamped).
void AppendTypes(DialogBarCombo& combo, std::vector<TypeEntry>& entries, int code, std::int32_t rememberedId,
                 int rememberedCode)
{
    // The texts are moved into the combo, so the entries must not be read for their text
    // afterwards.
    for (TypeEntry& entry : entries)
        combo.items.push_back({0, code, entry.id, std::move(entry.text)});
    // The remembered code can serve as an index because the fixed items come first. Take shift
    // types with both fixed items, remembered code 2 and an id that is no longer listed: index 2
    // is the first type, and if no type is left the clamp gives index 1.
    const int listed = LastIndexOf(combo, rememberedId);
    combo.selection = Clamp(listed >= 0 ? listed : rememberedCode, combo.items.size());
}

} // namespace

// Hidden types are dropped while collecting. The rest are sorted, filtered and put behind the
// fixed items, so the sort never moves a fixed item. Without data the combo still gets its fixed
// items.
void CDialogBarCombos::FillShiftTypes()
{
    DialogBarCombo& combo = ComboRef(kShiftTypes);
    // Replaces the items of an earlier load. The old selection may not fit them until AppendTypes
    // sets a new one.
    combo.items = {{22020, 0, 0, {}}};
    qmt_data::IData* data = m_host.data;
    qmt_data::IUserPermit* user = data == nullptr ? nullptr : data->GetCurrentUser();
    // A restricted user needs the custom shift permission for this item; without a user it is
    // shown. When it is missing, the types start at index 1 but still carry code 2, so code and
    // index are not interchangeable in this combo.
    if (user == nullptr || !user->IsRestricted() || user->GetScheduleCustomShifts())
        combo.items.push_back({22021, 1, 0, {}});
    std::vector<TypeEntry> entries;
    qmt_data::IShiftTypes* shiftTypes = data == nullptr ? nullptr : data->GetShiftTypes();
    for (std::int32_t i = 0; shiftTypes != nullptr && i < shiftTypes->GetCount(); ++i) {
        qmt_data::IShiftType* shiftType = shiftTypes->GetAt(i);
        if (!shiftType->IsHidden())
            entries.push_back({shiftType->GetID(), shiftType->GetPosition(), shiftType->GetCategory(),
                               DisplayText(m_host, shiftType->GetName(), shiftType->GetID())});
    }
    SortAndFilter(m_host, entries, "CustomShiftTypeFilter");
    RemoveRestricted(m_host, entries);
    AppendTypes(combo, entries, 2, m_remembered.shiftTypeId, m_remembered.shiftTypeCode);
}

void CDialogBarCombos::FillWorkplaces()
{
    DialogBarCombo& combo = ComboRef(kWorkplaces);
    combo.items = {{22010, 0, 0, {}}};
    std::vector<TypeEntry> entries;
    qmt_data::IWorkplaces* workplaces = m_host.data == nullptr ? nullptr : m_host.data->GetWorkplaces();
    const std::int32_t count = workplaces == nullptr ? 0 : workplaces->GetCount();
    // The maximum keeps a negative count from turning into a huge unsigned size.
    std::vector<qmt_data::IWorkplace*> all(std::size_t(std::max(count, 0)));
    // GetItems may deliver fewer workplaces than were counted. With a count of 5 and a result of
    // 3, the vector shrinks to 3, so the loop below meets no null pointers in unfilled slots.
    if (count > 0)
        all.resize(std::size_t(std::clamp(workplaces->GetItems(all.data()), 0, count)));
    for (qmt_data::IWorkplace* workplace : all) {
        if (!workplace->GetHidden())
            entries.push_back({workplace->GetID(), workplace->GetPosition(), 0,
                               DisplayText(m_host, workplace->GetName(), workplace->GetID())});
    }
    // Workplaces are entered with category 0 and skip the category check that shift types and
    // leave types go through.
    SortAndFilter(m_host, entries, "CustomWorkplaceFilter");
    AppendTypes(combo, entries, 1, m_remembered.workplaceId, m_remembered.workplaceCode);
}

// Works like FillShiftTypes with one fixed item. Code 0 therefore stands for deleting absences,
// and every listed leave type has code 1.
void CDialogBarCombos::FillLeaveTypes()
{
    DialogBarCombo& combo = ComboRef(kLeaveTypes);
    combo.items = {{22060, 0, 0, {}}};
    std::vector<TypeEntry> entries;
    qmt_data::ILeaveTypes* leaveTypes = m_host.data == nullptr ? nullptr : m_host.data->GetLeaveTypes();
    for (std::int32_t i = 0; leaveTypes != nullptr && i < leaveTypes->GetCount(); ++i) {
        qmt_data::ILeaveType* leaveType = leaveTypes->GetAt(i);
        if (!leaveType->IsHidden())
            entries.push_back({leaveType->GetID(), leaveType->GetPosition(), leaveType->GetCategory(),
                               DisplayText(m_host, leaveType->GetName(), leaveType->GetID())});
    }
    SortAndFilter(m_host, entries, "CustomLeaveTypeFilter");
    RemoveRestricted(m_host, entries);
    AppendTypes(combo, entries, 1, m_remembered.leaveTypeId, m_remembered.leaveTypeCode);
}

void CDialogBarCombos::Reload(int view)
{
    // A view that is neither of these fills nothing but still runs the steps at the end, which
    // hide all the combos.
    if (IsScheduleOrCalendar(view)) {
        FillFixed(kGeneral, {22030, 22031});
        // The count given to Clamp has to equal the number of text ids in the FillFixed call
        // before it, here and for the other fixed combos.
        ComboRef(kGeneral).selection = Clamp(m_remembered.generalCode, 2);
        FillShiftTypes();
        FillLeaveTypes();
        FillFixed(kTimeOfDay, {22000, 22001, 22002, 22003});
        // This restores the remembered part of the day for now; UpdateEnabled sets it back to 0
        // unless a leave type is selected.
        ComboRef(kTimeOfDay).selection = Clamp(m_remembered.timeOfDay, 4);
    } else if (view == ViewRoster) {
        FillFixed(kRosterGeneral, {22030, 22031, 22040, 22041});
        ComboRef(kRosterGeneral).selection = Clamp(m_remembered.rosterGeneralCode, 4);
    }
    // Both kinds of view share this combo and its remembered workplace, though each keeps its own
    // selected group.
    if (IsScheduleOrCalendar(view) || view == ViewRoster)
        FillWorkplaces();
    // The order matters. Layout sets the visible flags that the three later steps read, and
    // UpdateEnabled may reset the time of day before it is stored. RememberSelections comes last,
    // so a selection that had to fall back replaces the old remembered one.
    Layout(view);
    UpdateEnabled(view);
    HighlightSelectedGroup(view);
    RememberSelections(view);
}

void CDialogBarCombos::Layout(int view)
{
    std::vector<int> visible;
    // This counts the workplaces of the data, not the items of the combo. If the user's filter
    // drops them all, the combo stays visible with just its removal item.
    const bool withWorkplaces = m_host.data != nullptr && m_host.data->GetWorkplaces()->GetCount() > 0;
    if (IsScheduleOrCalendar(view)) {
        visible = {kGeneral, kShiftTypes, kLeaveTypes, kTimeOfDay};
        if (withWorkplaces)
            visible.push_back(kWorkplaces);
    } else if (view == ViewRoster) {
        visible = {kRosterGeneral};
        if (withWorkplaces)
            visible.push_back(kWorkplaces);
    }
    // Every combo gets a new value, so those of the previous view disappear without a separate
    // reset.
    for (DialogBarCombo& combo : m_combos)
        combo.visible = std::find(visible.begin(), visible.end(), combo.id) != visible.end();
}

void CDialogBarCombos::UpdateEnabled(int /*view*/)
{
    const bool loaded = m_host.data != nullptr && m_host.data->IsLoaded();
    for (DialogBarCombo& combo : m_combos) {
        // A hidden combo keeps its enabled flag and selection until it is shown again.
        if (!combo.visible)
            continue;
        bool enabled = loaded;
        if (combo.id == kTimeOfDay) {
            const DialogBarComboItem* leave = Combo(kLeaveTypes).Selected();
            // A part of the day has meaning only together with a leave type. The fixed item that
            // deletes absences has itemId 0 and does not count as one.
            const bool withLeaveType = leave != nullptr && leave->itemId != 0;
            // Going from a leave type to the deletion item turns a time of day of 2 into 0. The
            // remembered value changes only when RememberSelections runs afterwards, so callers
            // keep that order.
            if (!withLeaveType && combo.selection > 0)
                combo.selection = 0;
            enabled = enabled && withLeaveType;
        }
        combo.enabled = enabled;
    }
}

// Copies the selections into m_remembered and does not write any settings. Hidden combos and those
// without a valid selection are skipped, so working in the roster does not lose the choices made
// for the schedule.
void CDialogBarCombos::RememberSelections(int view)
{
    Remembered& r = m_remembered;
    for (const DialogBarCombo& combo : m_combos) {
        const DialogBarComboItem* item = combo.Selected();
        if (!combo.visible || item == nullptr)
            continue;
        switch (combo.id) {
        case kGeneral:
            r.generalCode = item->code;
            break;
        case kRosterGeneral:
            r.rosterGeneralCode = item->code;
            break;
        case kTimeOfDay:
            // The index serves as the code here, because FillFixed numbers this list from 0 in
            // order.
            r.timeOfDay = IsScheduleOrCalendar(view) ? combo.selection : 0;
            break;
        case kShiftTypes:
            r.shiftTypeCode = item->code;
            // A fixed item stores id 0, which makes the next AppendTypes go by the code instead.
            r.shiftTypeId = item->itemId;
            break;
        case kWorkplaces:
            r.workplaceCode = item->code;
            r.workplaceId = item->itemId;
            break;
        case kLeaveTypes:
            r.leaveTypeCode = item->code;
            r.leaveTypeId = item->itemId;
            break;
        default:
            break;
        }
    }
}

void CDialogBarCombos::HighlightSelectedGroup(int view)
{
    Remembered& r = m_remembered;
    // Sets the flag on all six combos, so the highlight of the previous group goes out in the same
    // pass.
    const auto highlight = [&](std::initializer_list<int> ids) {
        for (DialogBarCombo& combo : m_combos)
            combo.highlighted = std::find(ids.begin(), ids.end(), combo.id) != ids.end();
    };
    if (IsScheduleOrCalendar(view)) {
        // The remembered group itself is changed, so the general combo stays selected even if
        // workplaces become visible again later.
        if (!Combo(kWorkplaces).visible && r.scheduleGroup == 3)
            r.scheduleGroup = 1;
        switch (r.scheduleGroup) {
        case 1:
            highlight({kGeneral});
            break;
        case 2:
            highlight({kShiftTypes});
            break;
        case 3:
            highlight({kWorkplaces});
            break;
        case 4:
            // Leave type and time of day make one entry together, so both light up.
            highlight({kLeaveTypes, kTimeOfDay});
            break;
        default:
            // With nothing highlighted, GetCurrentEntry falls through to the general combo.
            highlight({});
            break;
        }
    } else if (view == ViewRoster) {
        // In the roster any group gives way to 1 here, since the general combo is the one left.
        if (!Combo(kWorkplaces).visible)
            r.rosterGroup = 1;
        if (r.rosterGroup == 1)
            highlight({kRosterGeneral});
        else if (r.rosterGroup == 3)
            highlight({kWorkplaces});
        else
            highlight({});
    }
}

// Changes the group and the highlight but no selection, while Select changes the selection but not
// the group. Choosing an item that should also become the current entry takes both calls.
void CDialogBarCombos::OnComboSelected(int view, int comboId)
{
    switch (comboId) {
    case kGeneral:
        m_remembered.scheduleGroup = 1;
        break;
    case kRosterGeneral:
        m_remembered.rosterGroup = 1;
        break;
    case kTimeOfDay:
    case kLeaveTypes:
        m_remembered.scheduleGroup = 4;
        break;
    case kShiftTypes:
        m_remembered.scheduleGroup = 2;
        break;
    case kWorkplaces:
        (view == ViewRoster ? m_remembered.rosterGroup : m_remembered.scheduleGroup) = 3;
        break;
    default:
        return;
    }
    HighlightSelectedGroup(view);
}

void CDialogBarCombos::Select(int view, int comboId, int index)
{
    // ComboRef indexes the array without a check, so foreign ids have to stop here.
    if (comboId < kGeneral || comboId > kLeaveTypes)
        return;
    DialogBarCombo& combo = ComboRef(comboId);
    if (index < 0 || index >= int(combo.items.size()))
        return;
    combo.selection = index;
    // UpdateEnabled may reset the time of day, so it has to run before the selections are
    // remembered.
    UpdateEnabled(view);
    RememberSelections(view);
}

bool CDialogBarCombos::SelectItemByCode(int comboId, int code)
{
    if (comboId < kGeneral || comboId > kLeaveTypes)
        return false;
    DialogBarCombo& combo = ComboRef(comboId);
    // Listed types share one code, so code 2 in the shift types finds the first type. Neither the
    // remembered values nor the highlight follow; the caller has to update them.
    for (std::size_t i = 0; i < combo.items.size(); ++i) {
        if (combo.items[i].code == code) {
            combo.selection = int(i);
            return true;
        }
    }
    return false;
}

void CDialogBarCombos::SelectShiftType(int view, std::int32_t shiftTypeId, int code)
{
    DialogBarCombo& combo = ComboRef(kShiftTypes);
    // For an unlisted id LastIndexOf gives -1, which the maximum lifts to 0, the first item. Clamp
    // turns that back into -1 when the combo is empty.
    if (shiftTypeId != 0)
        combo.selection = Clamp(std::max(LastIndexOf(combo, shiftTypeId), 0), combo.items.size());
    else
        SelectItemByCode(kShiftTypes, code);
    UpdateEnabled(view);
    RememberSelections(view);
}

// The remembered selections stay, so a later Reload can restore them.
void CDialogBarCombos::ClearItems()
{
    for (DialogBarCombo& combo : m_combos) {
        combo.items.clear();
        combo.selection = -1;
    }
}

// The first highlighted combo decides, tested in the order shift types, workplaces, leave types.
// The general combo is the fallback and needs no highlight. If no branch matches, the entry keeps
// its default value.
DialogBarSelection CDialogBarCombos::GetCurrentEntry(int view) const
{
    DialogBarSelection selection;
    const auto codeOf = [&](int comboId) {
        const DialogBarComboItem* item = Combo(comboId).Selected();
        // -1 matches no item code, so an empty combo leaves the entry unset.
        return item == nullptr ? -1 : item->code;
    };
    const auto idOf = [&](int comboId) {
        const DialogBarComboItem* item = Combo(comboId).Selected();
        return item == nullptr ? 0 : item->itemId;
    };
    // Used by both kinds of view. Code 0 removes the workplace and a higher code sets the selected
    // one, with the time of day carried over into the rebuilt selection.
    const auto workplace = [&] {
        if (codeOf(kWorkplaces) == 0)
            selection.entry = DialogBarEntry::RemoveWorkplace;
        else if (codeOf(kWorkplaces) > 0)
            selection = {DialogBarEntry::Workplace, idOf(kWorkplaces), selection.timeOfDay};
    };
    if (IsScheduleOrCalendar(view)) {
        // An empty combo has selection -1, which counts as 0 here.
        selection.timeOfDay = std::max(Combo(kTimeOfDay).selection, 0);
        if (Combo(kShiftTypes).highlighted) {
            switch (codeOf(kShiftTypes)) {
            case 0:
                selection.entry = DialogBarEntry::DeleteShifts;
                break;
            case 1:
                selection.entry = DialogBarEntry::CustomShift;
                break;
            case 2:
                selection.entry = DialogBarEntry::ShiftType;
                selection.itemId = idOf(kShiftTypes);
                break;
            default:
                break;
            }
        } else if (Combo(kWorkplaces).highlighted) {
            workplace();
        } else if (Combo(kLeaveTypes).highlighted) {
            if (codeOf(kLeaveTypes) == 0)
                selection.entry = DialogBarEntry::DeleteAbsences;
            else if (codeOf(kLeaveTypes) > 0)
                selection = {DialogBarEntry::LeaveType, idOf(kLeaveTypes), selection.timeOfDay};
        } else if (codeOf(kGeneral) == 0) {
            selection.entry = DialogBarEntry::NewNote;
        } else if (codeOf(kGeneral) == 1) {
            selection.entry = DialogBarEntry::DeleteNotes;
        }
    } else if (view == ViewRoster) {
        if (Combo(kWorkplaces).highlighted) {
            workplace();
        } else {
            // The order must follow the text ids that Reload gives to the roster's general combo,
            // because the item code is the index.
            static constexpr DialogBarEntry kRosterEntries[] = {
                DialogBarEntry::NewNote, DialogBarEntry::DeleteNotes, DialogBarEntry::AddEmployees,
                DialogBarEntry::DeleteItems};
            const int code = codeOf(kRosterGeneral);
            if (code >= 0 && code < 4)
                selection.entry = kRosterEntries[code];
        }
    }
    return selection;
}

// Copies ids and flags out of the item, so the result stays usable after the item is gone. For a
// null item all fields keep their defaults, and SelectEntryFromItem then picks nothing new.
CDialogBarCombos::PickedItem CDialogBarCombos::PickedItemOf(qmt_data::IScheduleItem* item)
{
    PickedItem picked;
    if (item == nullptr)
        return picked;
    picked.absence = item->IsAbsence();
    picked.customShift = item->IsCustomShift();
    // An absence returns early and leaves the shift type and workplace at 0. A missing leave type
    // gives id 0, which no combo lists, so outside the roster the pick ends as a new note.
    if (picked.absence) {
        qmt_data::IAbsence* absence = item->GetAbsence();
        qmt_data::ILeaveType* leaveType = absence == nullptr ? nullptr : absence->GetLeaveType();
        picked.leaveTypeId = leaveType == nullptr ? 0 : leaveType->GetID();
        picked.timeOfDay = absence == nullptr ? 0 : absence->GetTimeOfDay();
        return picked;
    }
    qmt_data::IShiftType* shiftType = item->GetShiftType();
    picked.shiftTypeId = shiftType == nullptr ? 0 : shiftType->GetID();
    qmt_data::IWorkplace* workplace = item->GetWorkplace();
    picked.workplaceId = workplace == nullptr ? 0 : workplace->GetID();
    return picked;
}

void CDialogBarCombos::SelectEntryFromItem(int view, const PickedItem& item)
{
    if (!IsScheduleOrCalendar(view) && view != ViewRoster)
        return;
    // In the roster every shift or absence picks "add employees".
    const auto rosterAddEmployees = [&] {
        SelectItemByCode(kRosterGeneral, 2);
        m_remembered.rosterGroup = 1;
    };
    // The item's type when the combo lists it, else a new note.
    const auto selectType = [&](int comboId, std::int32_t id, int group) {
        const int index = LastIndexOf(Combo(comboId), id);
        if (index >= 0) {
            ComboRef(comboId).selection = index;
            m_remembered.scheduleGroup = group;
        } else {
            SelectItemByCode(kGeneral, 0);
            m_remembered.scheduleGroup = 1;
        }
    };
    if (item.absence) {
        if (view == ViewRoster) {
            rosterAddEmployees();
        } else {
            selectType(kLeaveTypes, item.leaveTypeId, 4);
            const int timeOfDay = item.timeOfDay;
            // The value is used as an index, so it has to lie within the list. If no leave type is
            // selected, UpdateEnabled below sets it back to 0.
            if (timeOfDay >= 0 && timeOfDay < int(Combo(kTimeOfDay).items.size()))
                ComboRef(kTimeOfDay).selection = timeOfDay;
        }
    } else if (item.customShift) {
        if (view == ViewRoster) {
            rosterAddEmployees();
        } else if (SelectItemByCode(kShiftTypes, 1)) {
            // Reached only when the combo offers the custom shift item. A restricted user without
            // it keeps the previous selection and group.
            m_remembered.scheduleGroup = 2;
        }
    } else if (item.shiftTypeId != 0) {
        if (view == ViewRoster)
            rosterAddEmployees();
        else
            selectType(kShiftTypes, item.shiftTypeId, 2);
    }
    // The workplace is preselected without taking over the group, so the shift type remains the
    // current entry. An unlisted workplace selects the first item.
    if (!item.absence && item.workplaceId != 0 && Combo(kWorkplaces).visible) {
        DialogBarCombo& workplaces = ComboRef(kWorkplaces);
        workplaces.selection =
            Clamp(std::max(LastIndexOf(workplaces, item.workplaceId), 0), workplaces.items.size());
    }
    HighlightSelectedGroup(view);
    UpdateEnabled(view);
    RememberSelections(view);
}
