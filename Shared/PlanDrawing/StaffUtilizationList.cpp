#include "StaffUtilizationList.h"

#include "DataInputItemLists.h"
#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"

#include <Collation.h>
#include <DataItems.h>
#include <NullSafeText.h>
#include <UserFormats.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_filters.h>

namespace qmt_plan {
namespace {

using namespace settings_detail;

// The ids of a comma-separated list; empty keeps none.
std::set<std::int32_t> IdSet(const std::u16string& text)
{
    const std::vector<std::int32_t> ids = ParseNumberList(text);
    return std::set<std::int32_t>(ids.begin(), ids.end());
}

// The visible types of a collection sorted by name in the locale, reduced to
// the listed ids when asked.
template <class Item, class Collection>
std::vector<Item*> TypesOf(Collection* collection, bool onlyListed, const std::set<std::int32_t>& listed)
{
    std::vector<Item*> types = qmt_toolkit::detail::AllItems<Item>(collection);
    types.erase(std::remove_if(types.begin(), types.end(),
                               [&](Item* type) {
                                   return type == nullptr || type->IsHidden() ||
                                          (onlyListed && listed.count(type->GetID()) == 0);
                               }),
                types.end());
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    std::stable_sort(types.begin(), types.end(), [&](Item* a, Item* b) {
        return qmt_collation::CompareIgnoreCase(locale.empty() ? nullptr : locale.c_str(),
                                                qmt::TextOrEmpty(a->GetName()),
                                                qmt::TextOrEmpty(b->GetName())) < 0;
    });
    return types;
}

} // namespace

CStaffUtilizationListItem::CStaffUtilizationListItem(bool isShiftTypeItem, qmt_data::IGroup* group)
    : group(group), isShiftTypeItem(isShiftTypeItem ? 1 : 0)
{
}

std::u16string CStaffUtilizationListItem::GetDisplayText() const
{
    std::vector<std::u16string> names;
    if (isShiftTypeItem != 0) {
        for (qmt_data::IShiftType* type : shiftTypes)
            names.push_back(qmt::TextOrEmpty(type != nullptr ? type->GetName() : nullptr));
    } else {
        for (qmt_data::ILeaveType* type : leaveTypes)
            names.push_back(qmt::TextOrEmpty(type != nullptr ? type->GetName() : nullptr));
    }
    std::u16string text;
    JoinStrings(text, names, dataTypeSeparator);
    text += groupSeparator;
    text += qmt::TextOrEmpty(group != nullptr ? group->GetName() : nullptr);
    return text;
}

CStaffUtilizationList::CStaffUtilizationList() : settings(GetPlanServices().settings) {}

void CStaffUtilizationList::Clear()
{
    items.clear();
    customSelection = true;
}

void CStaffUtilizationList::Load(qmt_filters::IFilter* filter)
{
    Clear();
    if (groups.empty())
        return;
    SortGroupsByHierarchy(groups);
    const bool fromDatabase = ReadBool(settings, "StaffUtilizationListGetSettingsFromDatabase", true);
    customSelection = ReadInt(settings, "StaffUtilizationListSelection", 0, fromDatabase) != 0;
    if (customSelection) {
        // The user's own rows are read by the staff utilisation list dialog's
        // record, which this build does not hold yet: no rows rather than
        // rows made up.
    } else {
        dataTypes = ReadInt(settings, "StaffUtilizationListDataTypes", 0, fromDatabase);
        const bool onlySelected =
            ReadBool(settings, "ScheduleBottomUtilizationListFilterUserSelectedTypes", false);
        qmt_data::IData* data = GetPlanServices().data;
        std::vector<qmt_data::IShiftType*> shiftTypes;
        std::vector<qmt_data::ILeaveType*> leaveTypes;
        if (data != nullptr && (dataTypes == 0 || dataTypes == 2))
            shiftTypes =
                TypesOf<qmt_data::IShiftType>(data->GetShiftTypes(), onlySelected,
                                              IdSet(ReadString(settings, "CustomShiftTypeFilter", u"")));
        if (data != nullptr && (dataTypes == 1 || dataTypes == 2))
            leaveTypes =
                TypesOf<qmt_data::ILeaveType>(data->GetLeaveTypes(), onlySelected,
                                              IdSet(ReadString(settings, "CustomLeaveTypeFilter", u"")));
        for (qmt_data::IGroup* group : groups) {
            for (qmt_data::IShiftType* type : shiftTypes) {
                items.push_back(std::make_unique<CStaffUtilizationListItem>(true, group));
                items.back()->shiftTypes.push_back(type);
            }
            for (qmt_data::ILeaveType* type : leaveTypes) {
                items.push_back(std::make_unique<CStaffUtilizationListItem>(false, group));
                items.back()->leaveTypes.push_back(type);
            }
        }
    }
    if (filter != nullptr)
        RemoveFilteredItems(filter);
    SetSeparators();
}

void CStaffUtilizationList::RemoveFilteredItems(qmt_filters::IFilter* filter)
{
    if (filter == nullptr)
        return;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const auto& item) {
                                   for (qmt_data::IShiftType* type : item->shiftTypes)
                                       if (filter->IsShiftTypeHidden(type))
                                           return true;
                                   for (qmt_data::ILeaveType* type : item->leaveTypes)
                                       if (filter->IsLeaveTypeHidden(type))
                                           return true;
                                   return false;
                               }),
                items.end());
}

void CStaffUtilizationList::SetSeparators()
{
    const std::u16string dataTypeSeparator =
        ReadString(settings, "ScheduleBottomUtilizationListDataTypeSeparator", u", ");
    const std::u16string groupSeparator =
        ReadString(settings, "ScheduleBottomUtilizationListDataTypesGroupSeparator", u" - ");
    for (const auto& item : items) {
        item->dataTypeSeparator = dataTypeSeparator;
        item->groupSeparator = groupSeparator;
    }
}

int CStaffUtilizationList::GetItemIndexAtRow(int line) const
{
    if (line < 0)
        return -1;
    if (!showShiftRequirement)
        return std::size_t(line) < items.size() ? line : -1;
    int first = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int lines = items[i]->isShiftTypeItem != 0 ? 2 : 1;
        if (line < first + lines)
            return int(i);
        first += lines;
    }
    return -1;
}

CStaffUtilizationList::Items::const_iterator CStaffUtilizationList::FindItem(const Key& key) const
{
    return std::find_if(items.begin(), items.end(), [&](const auto& item) {
        if (item->isShiftTypeItem != key.isShiftTypeItem || item->group == nullptr ||
            item->group->GetID() != key.groupId)
            return false;
        std::set<std::int32_t> ids;
        if (item->isShiftTypeItem != 0) {
            for (qmt_data::IShiftType* type : item->shiftTypes)
                if (type != nullptr)
                    ids.insert(type->GetID());
        } else {
            for (qmt_data::ILeaveType* type : item->leaveTypes)
                if (type != nullptr)
                    ids.insert(type->GetID());
        }
        return ids == key.typeIds;
    });
}

} // namespace qmt_plan
