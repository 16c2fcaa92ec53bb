/*
 * Holds shift requirements in two maps under the same key of group, shift type and day, one with
 * the stored objects and one with the working numbers, and turns their difference into a change
 * document. Load fills both maps together. Each edit passes through ApplyRequirement, whose empty
 * result erases the working entry instead of storing a blank one. FillChanges compares the maps
 * and alters neither, so it can run again after a failed save. The free functions supply the
 * dialog's mapping of columns to days and its cell texts.
 */
#include "ShiftRequirementRules.h"

#include <InsertTemplate.h>
#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_requirements.h>
#include <vector>

namespace qmt_organisation {

// With a current value of 3 / 5, applying 7 in minimum mode gives 7 / 7, and applying 2 in maximum
// mode gives 2 / 2. The number applied last wins and drags the other along, so a maximum that is
// set never ends below the minimum.
std::optional<RequirementValue> ApplyRequirement(const std::optional<RequirementValue>& current,
                                                 RequirementMode mode, int value, bool noMaximum)
{
    RequirementValue next;
    if (mode == RequirementMode::Minimum) {
        next.minimum = value;
        next.maximum = current ? current->maximum : -1;
        if (next.maximum >= 0 && next.maximum < next.minimum)
            next.maximum = next.minimum;
    } else {
        next.minimum = current ? current->minimum : 0;
        next.maximum = noMaximum ? -1 : value;
        if (next.maximum >= 0 && next.maximum < next.minimum)
            next.minimum = next.maximum;
    }
    // A maximum of 0 is a real limit and survives this test; only a minimum of 0 together with no
    // maximum counts as nothing.
    if (next.minimum == 0 && next.maximum < 0)
        return std::nullopt;
    return next;
}

int RequirementDayOfColumn(int column, int firstDayOfWeek)
{
    // With 6 as the first day, column 1 gives 6 and column 2 gives 7 % 7 = 0. The added 7 keeps
    // the result within 0 to 6 even if the first day is negative.
    if (column >= 1 && column <= 7)
        return ((firstDayOfWeek + column - 1) % 7 + 7) % 7;
    return column == 8 ? 7 : -1;
}

std::u16string RequirementCellText(const RequirementValue& value, bool showMaximum,
                                   const RequirementFormats& formats)
{
    // The numbers become text first, so the formats receive plain string inserts and the marker
    // for no maximum can take the place of a number.
    const std::u16string minimum = qmt_toolkit::ExpandInsertTemplate(u"%1!d!", {std::int32_t(value.minimum)});
    if (!showMaximum)
        return qmt_toolkit::ExpandMessageTemplateOr(formats.minOnly, u"%1", {minimum});
    const std::u16string maximum =
        value.maximum < 0 ? formats.noMaximum
                          : qmt_toolkit::ExpandInsertTemplate(u"%1!d!", {std::int32_t(value.maximum)});
    return qmt_toolkit::ExpandMessageTemplateOr(formats.minMax, u"%1 / %2", {minimum, maximum});
}

void CRequirementTable::Load(qmt_data::IData* data)
{
    // Clearing comes before the null checks, so a load without data or a root group leaves an
    // empty table rather than the previous one.
    m_stored.clear();
    m_working.clear();
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    qmt_data::IGroup* root = groups != nullptr ? groups->GetRootGroup() : nullptr;
    if (root == nullptr)
        return;
    qmt_data::IGroupIterator* iterator = root->CreateIterator(nullptr);
    if (iterator == nullptr)
        return;
    for (qmt_data::IGroup* group = iterator->GetCurrent(); group != nullptr; group = iterator->Next()) {
        qmt_data::IShiftRequirements* requirements = group->GetShiftRequirements();
        if (requirements == nullptr)
            continue;
        std::vector<qmt_data::IShiftRequirement*> items(requirements->GetCount());
        // The vector shrinks to the number of items GetItems reports, so no unfilled null entries
        // reach the loop.
        items.resize(items.empty() ? 0 : requirements->GetItems(items.data()));
        for (qmt_data::IShiftRequirement* item : items) {
            const RequirementKey key{group, item->GetShiftType(), item->GetWeekday()};
            // The working value is added only when the key was new to the stored map, so both maps
            // start with the same keys. Negative maxima all become -1, which lets values be
            // compared directly.
            if (m_stored.emplace(key, item).second)
                m_working.emplace(key, RequirementValue{item->GetMinimum(),
                                                        item->GetMaximum() < 0 ? -1 : item->GetMaximum()});
        }
    }
    iterator->Release();
}

std::optional<RequirementValue> CRequirementTable::Working(const RequirementKey& key) const
{
    const auto found = m_working.find(key);
    if (found == m_working.end())
        return std::nullopt;
    return found->second;
}

void CRequirementTable::Apply(const RequirementKey& key, RequirementMode mode, int value, bool noMaximum)
{
    const std::optional<RequirementValue> next = ApplyRequirement(Working(key), mode, value, noMaximum);
    if (next)
        m_working[key] = *next;
    else
        m_working.erase(key);
}

// Returns -1 as soon as an item cannot be created. The document may be partly filled by then, so a
// caller must not send it.
int CRequirementTable::FillChanges(qmt_rest::CScheduleDataChanges& changes) const
{
    int count = 0;
    for (const auto& [key, stored] : m_stored) {
        const auto working = m_working.find(key);
        if (working == m_working.end()) {
            qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, stored);
            ++count;
            continue;
        }
        // The maximum is normalised as in Load; otherwise a stored -5 would differ from its
        // working -1 and be filed as changed without an edit.
        const RequirementValue before{stored->GetMinimum(),
                                      stored->GetMaximum() < 0 ? -1 : stored->GetMaximum()};
        if (working->second == before)
            continue;
        qmt_data::IShiftRequirements* collection = stored->GetCollection();
        qmt_data::IShiftRequirement* copy = collection != nullptr ? collection->CreateItem() : nullptr;
        if (copy == nullptr)
            return -1;
        // The edit goes into a copy, so the stored object keeps its old numbers for a later
        // comparison. The new numbers are set after CopyFrom so that it cannot overwrite them.
        copy->CopyFrom(stored);
        copy->SetMinimum(working->second.minimum);
        copy->SetMaximum(working->second.maximum);
        qmt_rest::CScheduleDataChanges::AddItem(changes.updated, copy);
        ++count;
    }
    for (const auto& [key, value] : m_working) {
        if (m_stored.contains(key))
            continue;
        // The group is not set on the item itself; creating it in the group's own collection is
        // what ties it to the key's group.
        qmt_data::IShiftRequirements* collection =
            key.group != nullptr ? key.group->GetShiftRequirements() : nullptr;
        qmt_data::IShiftRequirement* item = collection != nullptr ? collection->CreateItem() : nullptr;
        if (item == nullptr)
            return -1;
        item->SetShiftType(key.shiftType);
        item->SetWeekday(key.day);
        item->SetMinimum(value.minimum);
        item->SetMaximum(value.maximum);
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, item);
        ++count;
    }
    return count;
}

} // namespace qmt_organisation
