#pragma once
// CFilterEditor: what the filter dialog does, without a widget. It holds the
// rules, lists and name being edited, tells which controls the rules enable,
// and runs OK: apply the rules to the filter the dialog was opened for, or
// save them as a saved filter of the user by posting a user setting.
//
// Who opens it with what:
//   the main window's filter command: the active filter, save controls shown;
//   the reports dialog: its own filter, no save controls;
//   the saved filters dialog: New (no filter, createNew), Copy (the filter,
//   createNew), Edit (the filter); saving is then required.
//
// Only a post that answers 0 saves: any other result leaves the dialog open
// with the user's input and the target filter untouched (or ends it with
// 1001 to 1003 for a lost login, a missing schedule or a schedule to reopen).

#include "Filter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vm_filters {

class CFilters;

// Resource ids of the dialog's texts.
enum FilterDlgTextId : int
{
    TextTitleNew = 9600,
    TextTitleEdit = 9601,
    TextApplyButton = 9605,
    TextSaveNewDescription = 9610,
    TextSaveChangeDescription = 9611,
    TextConfirmNoRestrictions = 9620,
    TextNameMissing = 9630,
    TextNameInUse = 9631,
    TextFilterTooLong = 9632,
    TextCopySuffix = 3040,
};

// The longest JSON text a saved filter may have, in characters.
inline constexpr std::size_t kMaxSavedFilterLength = 2000;

// Characters of a text, a surrogate pair counting once (every UTF-16 unit
// that is not a low surrogate).
std::size_t CountCharacters(std::u16string_view text);

// The name of a copy: the name cut so that name and suffix fit maxLength
// characters, then the suffix. Never splits a surrogate pair.
std::u16string CopyName(std::u16string_view name, std::u16string_view suffix, int maxLength);

struct FilterDlgOptions
{
    bool createNew = false;
    bool saveRequired = false;
    bool showSaveControls = true;
    int maxNameLength = 100;          // "SaveFilterDlgMaxNameLength"
    bool confirmNoRestrictions = true; // "FilterDlgConfirmNoRestrictions"
};

// What the dialog must do after OK.
struct FilterDlgOutcome
{
    int endCode = 0;       // not 0: end the dialog with it (1 OK, 1001 to 1003)
    int errorText = 0; // the string id of the error to show; 0: none
    enum Focus
    {
        FocusNothing,
        FocusName,
        FocusOK,
    } focus = FocusNothing;
};

// The seams of OK: the question for a filter without restrictions, and the
// post of a change document with its description, answering the request's
// result code.
struct FilterDlgActions
{
    std::function<bool()> confirmNoRestrictions;
    std::function<int(const std::u16string& changes, const std::u16string& description)> post;
    // The reaction to a result code that is not 0: the end code for the
    // dialog (0: stay open).
    std::function<int(int result)> endCodeOnFailure;
};

class CFilterEditor
{
public:
    // target: the filter to write back into, or null (ignored with
    // createNew, which only takes its rules, lists and name).
    CFilterEditor(CFilters& store, CFilter* target, const FilterDlgOptions& options);

    const FilterDlgOptions& Options() const { return m_options; }
    CFilters& Store() const { return m_store; }
    // The filter the dialog writes back into (null for New and Copy).
    CFilter* Target() const { return m_target; }

    std::int32_t shiftRule = 0;
    std::int32_t workplaceRule = 0;
    std::int32_t absenceRule = 0;
    std::vector<qmt_data::IShiftType*> shiftTypes;
    std::vector<qmt_data::IWorkplace*> workplaces;
    std::vector<qmt_data::ILeaveType*> leaveTypes;
    std::u16string name;
    bool save = false;

    // Which list each rule reads.
    bool ShiftTypesEnabled() const { return shiftRule == ShiftRuleListed; }
    bool WorkplacesEnabled() const { return workplaceRule == WorkplaceRuleListed; }
    bool LeaveTypesEnabled() const { return absenceRule == AbsenceRuleListed; }
    bool NameEnabled() const { return save; }

    // Every rule 0, the lists empty, and the name cleared while saving.
    void RemoveRestrictions();

    // OK. Never throws.
    FilterDlgOutcome Accept(const FilterDlgActions& actions);

private:
    FilterDlgOutcome Save(CFilter& scratch, const FilterDlgActions& actions);

    CFilters& m_store;
    CFilter* m_target;
    FilterDlgOptions m_options;
};

} // namespace vm_filters
