/*
 * Holds the values being edited, apart from the controls, and decides what accepting them does.
 * The constructor copies them from the target; Accept puts them into a scratch filter, so that the
 * filter class itself does the comparing and the writing of JSON. The target changes only at the
 * end, after a plain apply or a successful post. A save checks name and length first, then posts
 * one user setting as a change document.
 */
#include "FilterDlgRules.h"

#include "Filters.h"

#include <ScheduleDataChanges.h>
#include <qmt_data.h>

#include <exception>
#include <memory>

namespace vm_filters {
namespace {

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

// Counts a surrogate pair once by skipping its low half: the units a, high, low, b give 3.
std::size_t CountCharacters(std::u16string_view text)
{
    std::size_t count = 0;
    for (char16_t unit : text)
        if (!IsLowSurrogate(unit))
            ++count;
    return count;
}

std::u16string CopyName(std::u16string_view name, std::u16string_view suffix, int maxLength)
{
    // Room is measured in UTF-16 units. With a limit of 100 and a suffix of 7, a name of 98 units
    // is cut to 93. A suffix that fills the limit leaves no room, and the result is the suffix
    // alone.
    const std::size_t room =
        maxLength > 0 && static_cast<std::size_t>(maxLength) > suffix.size() ? maxLength - suffix.size() : 0;
    std::size_t cut = std::min(room, name.size());
    // Cutting between the halves of a pair would leave half a character.
    if (cut > 0 && cut < name.size() && IsLowSurrogate(name[cut]))
        --cut;
    return std::u16string(name.substr(0, cut)) + std::u16string(suffix);
}

// For a new filter the target only supplies the starting values; m_target stays null, so accepting
// never writes to it. Lists are taken over only where the rule reads them.
CFilterEditor::CFilterEditor(CFilters& store, CFilter* target, const FilterDlgOptions& options)
    : save(options.saveRequired), m_store(store), m_target(options.createNew ? nullptr : target),
      m_options(options)
{
    if (target == nullptr)
        return;
    shiftRule = target->GetShiftRule();
    if (shiftRule == ShiftRuleListed)
        shiftTypes = target->GetShiftTypes();
    workplaceRule = target->GetWorkplaceRule();
    if (workplaceRule == WorkplaceRuleListed)
        workplaces = target->GetWorkplaces();
    absenceRule = target->GetAbsenceRule();
    if (absenceRule == AbsenceRuleListed)
        leaveTypes = target->GetLeaveTypes();
    name = target->GetName();
    if (options.createNew)
        name = CopyName(name, store.Text(TextCopySuffix), options.maxNameLength);
}

void CFilterEditor::RemoveRestrictions()
{
    shiftRule = workplaceRule = absenceRule = 0;
    shiftTypes.clear();
    workplaces.clear();
    leaveTypes.clear();
    // Without saving, the name plays no part and is kept.
    if (save)
        name.clear();
}

FilterDlgOutcome CFilterEditor::Accept(const FilterDlgActions& actions)
{
    std::unique_ptr<CFilter> scratch = m_store.CreateFilter();
    scratch->SetShiftRule(shiftRule);
    scratch->SetWorkplaceRule(workplaceRule);
    scratch->SetAbsenceRule(absenceRule);
    scratch->SetShiftTypes(shiftTypes);
    scratch->SetWorkplaces(workplaces);
    scratch->SetLeaveTypes(leaveTypes);

    // The question is asked only for a filter without restrictions, and a missing callback counts
    // as a no.
    if (m_options.confirmNoRestrictions && !scratch->HasRestrictions() &&
        !(actions.confirmNoRestrictions && actions.confirmNoRestrictions()))
        return {};

    if (m_options.showSaveControls && save)
        return Save(*scratch, actions);

    // Applied without saving: a changed filter is no longer the saved one it
    // may have shown; an unchanged one keeps its id, key and name.
    if (m_target != nullptr && !scratch->Equals(*m_target, true))
        m_target->CopyFrom(*scratch);
    return {1};
}

FilterDlgOutcome CFilterEditor::Save(CFilter& scratch, const FilterDlgActions& actions)
{
    if (name.empty())
        return {0, TextNameMissing, FilterDlgOutcome::FocusName};
    // A filter may keep its own name, which the lookup would otherwise report as in use.
    const bool sameName = m_target != nullptr && m_target->GetName() == name;
    if (!sameName && m_store.FindByName(name) != nullptr)
        return {0, TextNameInUse, FilterDlgOutcome::FocusName};
    scratch.SetName(name);
    // The name is part of the JSON, so it is set first and counts towards the length limit.
    const std::u16string json = scratch.ToJSON();
    if (CountCharacters(json) > kMaxSavedFilterLength)
        return {0, TextFilterTooLong, FilterDlgOutcome::FocusOK};

    qmt_data::IData* data = m_store.Data();
    qmt_data::IUserSettings* settings = data != nullptr ? data->GetUserSettings() : nullptr;
    if (settings == nullptr || !actions.post)
        return {}; // no schedule to save into: nothing happens
    // The change document owns the detached setting and frees it.
    qmt_rest::CScheduleDataChanges changes(true);
    qmt_data::IUserSetting* setting = settings->CreateItem();
    if (setting == nullptr)
        return {};
    qmt_rest::CScheduleDataChanges::AddItem(changes.created, setting);
    bool isNew = true;
    // Decides between replacing and adding. Renaming "Nights" to "Late" under a required save
    // reuses the stored setting and its key; without that, the new name makes a new setting. A
    // target whose id is no longer found is saved as new as well.
    if (m_target != nullptr && (m_options.saveRequired || sameName)) {
        if (qmt_data::IUserSetting* stored = settings->GetByID(m_target->GetID())) {
            setting->CopyFrom(stored);
            isNew = false;
        }
    }
    // Set after CopyFrom, which could otherwise overwrite these values, and before ToJSON writes
    // the document.
    setting->SetCollaboratorID(data->GetCurrentCollaboratorID());
    const std::string key = isNew ? m_store.NewKey() : m_target->GetKey();
    setting->SetKey(key.c_str());
    setting->SetValue(json.c_str());
    std::u16string document;
    changes.ToJSON(document);

    const int result = actions.post(document, m_store.Text(isNew ? TextSaveNewDescription : TextSaveChangeDescription));
    if (result != 0) {
        // Only 0 saved anything; the input stays for another try.
        const int endCode = actions.endCodeOnFailure ? actions.endCodeOnFailure(result) : 0;
        return {endCode};
    }
    if (m_target != nullptr) {
        // Looks the filter up again so that the target takes over the stored version with its id
        // and key. If the store does not find it, the target stays as it was and the save still
        // counts as done.
        if (std::unique_ptr<CFilter> saved = m_store.FindByName(name))
            m_target->CopyFrom(*saved);
    }
    return {1};
}

} // namespace vm_filters
