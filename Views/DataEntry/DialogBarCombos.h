#pragma once
// CDialogBarCombos: the state of the six combo boxes of the dialog bar that
// make the current entry of the data input (general 600, roster general
// 601, time of day 602, shift types 603, workplaces 604, leave types 605):
// their items, selections, visibility and highlight, and the remembered
// selections.
//
// Items of the schedule are held by id, never by pointer: after an update
// of the data module the combos are filled again and the remembered ids
// are selected again (an id that is gone falls back to its code).
// The window side (the host's combo boxes) mirrors this state.

#include "DataEntryHost.h"
#include "DialogBarInput.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IScheduleItem;
}

// The view that the upper pane shows.
enum ActiveViewKind : int
{
    ViewNone = 0,
    ViewOther = 1,
    ViewSchedule = 2,
    ViewRoster = 3,
    ViewCalendar = 4,
};

struct DialogBarComboItem
{
    int textId = 0; // a fixed item's string id; 0 for an item of the schedule
    int code = 0;
    std::int32_t itemId = 0; // the shift type, workplace or leave type; 0 for fixed items
    std::u16string text;     // the display text of an item of the schedule
};

struct DialogBarCombo
{
    int id = 0;
    std::vector<DialogBarComboItem> items;
    int selection = -1;
    bool visible = false;
    bool enabled = false;
    bool highlighted = false;

    const DialogBarComboItem* Selected() const
    {
        return selection >= 0 && selection < int(items.size()) ? &items[std::size_t(selection)] : nullptr;
    }
};

class CDialogBarCombos
{
public:
    static constexpr int kGeneral = 600;
    static constexpr int kRosterGeneral = 601;
    static constexpr int kTimeOfDay = 602;
    static constexpr int kShiftTypes = 603;
    static constexpr int kWorkplaces = 604;
    static constexpr int kLeaveTypes = 605;

    explicit CDialogBarCombos(DataEntryHost host);

    // The remembered selections and groups from the settings; a default id
    // that the schedule does not hold falls back to code 0.
    void LoadDefaults();
    // Fills the combos of the view, lays them out (visibility), enables
    // them, highlights the selected group and remembers the selections.
    void Reload(int view);
    // The entry that the highlighted combo (or the general combo) makes.
    DialogBarSelection GetCurrentEntry(int view) const;
    // The planner chose an item: remembered, and the time of day follows.
    void Select(int view, int comboId, int index);
    // A click into a combo: its group becomes the selected one.
    void OnComboSelected(int view, int comboId);
    // Selects the first item with the code; false (no change) when none has it.
    bool SelectItemByCode(int comboId, int code);
    // The last item of 603 that holds the shift type (the first item when
    // none does); without an id the item with the code.
    void SelectShiftType(int view, std::int32_t shiftTypeId, int code);
    void HighlightSelectedGroup(int view);
    void UpdateEnabled(int view);
    void RememberSelections(int view);
    // Empties every combo (the frame closes; no item may outlive the data).
    void ClearItems();

    // What a picked schedule item makes the current entry (by id).
    struct PickedItem
    {
        bool absence = false;
        bool customShift = false;
        std::int32_t shiftTypeId = 0;
        std::int32_t leaveTypeId = 0;
        std::int32_t timeOfDay = 0;
        std::int32_t workplaceId = 0;
    };
    static PickedItem PickedItemOf(qmt_data::IScheduleItem* item);
    // Makes the item's kind, type, time of day and workplace the current
    // entry; a type the combos do not list selects the general combo's
    // first item (a new note).
    void SelectEntryFromItem(int view, const PickedItem& item);

    const DialogBarCombo& Combo(int id) const { return m_combos[std::size_t(id - kGeneral)]; }

    // The remembered selections.
    struct Remembered
    {
        int generalCode = 0;
        int shiftTypeCode = 0;
        std::int32_t shiftTypeId = 0;
        int workplaceCode = 0;
        std::int32_t workplaceId = 0;
        int leaveTypeCode = 0;
        std::int32_t leaveTypeId = 0;
        int timeOfDay = 0;
        int rosterGeneralCode = 2;
        int scheduleGroup = 1;
        int rosterGroup = 1;
    };
    const Remembered& GetRemembered() const { return m_remembered; }

private:
    DialogBarCombo& ComboRef(int id) { return m_combos[std::size_t(id - kGeneral)]; }
    void FillFixed(int comboId, std::initializer_list<int> textIds);
    void FillShiftTypes();
    void FillWorkplaces();
    void FillLeaveTypes();
    void Layout(int view);

    DataEntryHost m_host;
    std::array<DialogBarCombo, 6> m_combos;
    Remembered m_remembered;
};

// Whether the view takes its entry from the schedule and calendar combos.
inline bool IsScheduleOrCalendar(int view)
{
    return view == ViewSchedule || view == ViewCalendar;
}
