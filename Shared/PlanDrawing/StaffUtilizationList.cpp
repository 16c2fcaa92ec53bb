/*
 * Builds the rows of the staff utilization list, where a row pairs a group with shift types or
 * with leave types. Load either parses the stored rows through FromJSON or makes one row for each
 * group and visible type, then drops the filtered rows and hands the separators to the rest for
 * GetDisplayText. ToJSON writes the form that FromJSON reads. Rows hold plain pointers to types of
 * the loaded data, so they must not be used after that data is gone.
 */
#include "StaffUtilizationList.h"

#include "DataInputItemLists.h"
#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"

#include <Collation.h>
#include <DataItems.h>
#include <JSONParser.h>
#include <NullSafeText.h>
#include <SortedLists.h>
#include <UserFormats.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>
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
                                   // With onlyListed set, an empty list removes all types, since
                                   // no id is found in it.
                                   return type == nullptr || type->IsHidden() ||
                                          (onlyListed && listed.count(type->GetID()) == 0);
                               }),
                types.end());
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    // The stable sort keeps the collection's order for names that compare as equal, such as two
    // that differ only in case.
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

namespace {

// More stored rows than this are a damaged count, not a list anyone keeps.
constexpr int kMaxStoredRows = 10000;

// Sorts by way of display entries: the items become entries with a text made from the template,
// the entries are sorted in the configured locale, and the list is rebuilt from their item
// pointers. The cast back to Item is valid because the entries were made from this same list.
template <class Item> std::size_t SortInListOrder(std::vector<Item*>& items, std::u16string_view templateText)
{
    if (items.size() < 2)
        return items.size();
    std::vector<qmt_masterdata::ListEntry> entries;
    qmt_masterdata::AppendItemDisplayNames(entries, items, templateText);
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    qmt_masterdata::SortItemDisplayNames(entries, locale.empty() ? nullptr : locale.c_str());
    items.clear();
    for (const qmt_masterdata::ListEntry& entry : entries)
        items.push_back(static_cast<Item*>(entry.item));
    return items.size();
}

// Takes the list by value, so that sorting for display does not reorder the types the row itself
// holds. A null item or name gives an empty text.
template <class Item> std::vector<std::u16string> NamesInListOrder(std::vector<Item*> items)
{
    if (items.size() > 1)
        SortInListOrder(items, u"%1");
    std::vector<std::u16string> names;
    for (Item* item : items)
        names.push_back(qmt::TextOrEmpty(item != nullptr ? item->GetName() : nullptr));
    return names;
}

// Ids without an item in the collection are skipped. As the ids arrive in a set, the items are
// added in ascending id order without repeats: ids 7, 3, 7 in a document give items 3 and 7.
template <class Item, class Collection>
void AppendFound(std::vector<Item*>& items, Collection* collection, const std::set<std::int32_t>& ids)
{
    if (collection == nullptr)
        return;
    for (std::int32_t id : ids)
        if (Item* item = collection->GetByID(id))
            items.push_back(item);
}

} // namespace

// Reads a text such as {"id":[3,7],"meta":{"group_id":5,"name":"Early","type":"s"}}, where "s"
// stands for shift types and "l" for leave types. The result is true only if the group is in the
// tree and at least one id was found. Fields are set along the way, so after false the name, the
// type or the group may already have changed and the item should be dropped, as
// LoadStaffUtilizationListItems does.
bool CStaffUtilizationListItem::FromJSON(std::u16string_view text)
{
    if (text.empty())
        return false;
    qmt_json::CJSONParser parser(text.data(), text.size());
    const qmt_json::CJSONValue* root = nullptr;
    try {
        root = parser.Parse();
    } catch (const std::exception&) {
        return false;
    }
    if (root == nullptr || root->type != qmt_json::CJSONValue::Object)
        return false;
    const auto* document = static_cast<const qmt_json::CJSONObject*>(root);
    const qmt_json::CJSONValue* metaValue = document->Find(u"meta");
    if (metaValue == nullptr || metaValue->type != qmt_json::CJSONValue::Object)
        return false;
    const auto* meta = static_cast<const qmt_json::CJSONObject*>(metaValue);

    if (const qmt_json::CJSONValue* nameValue = meta->Find(u"name");
        nameValue != nullptr && nameValue->type == qmt_json::CJSONValue::String)
        name = static_cast<const qmt_json::CJSONString*>(nameValue)->text;

    const qmt_json::CJSONValue* typeValue = meta->Find(u"type");
    if (typeValue == nullptr || typeValue->type != qmt_json::CJSONValue::String)
        return false;
    const std::u16string& type = static_cast<const qmt_json::CJSONString*>(typeValue)->text;
    if (type == u"s")
        isShiftTypeItem = 1;
    else if (type == u"l")
        isShiftTypeItem = 0;
    else
        return false;

    // A number, a string of digits or a boolean; anything else names no group.
    const std::int32_t groupId = meta->GetInt(u"group_id", -1);
    qmt_data::IData* data = GetPlanServices().data;
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    group = groups != nullptr ? groups->GetByID(groupId) : nullptr;
    // A group that exists but is not in the tree is treated like an unknown one, and the pointer
    // is reset so that the failed item does not keep it.
    if (group == nullptr || !group->IsInTree()) {
        group = nullptr;
        return false;
    }

    std::set<std::int32_t> ids;
    if (const qmt_json::CJSONValue* idValue = document->Find(u"id");
        idValue != nullptr && idValue->type == qmt_json::CJSONValue::Array) {
        for (const qmt_json::CJSONValue* element :
             static_cast<const qmt_json::CJSONArray*>(idValue)->elements) {
            if (element == nullptr || element->type != qmt_json::CJSONValue::Number)
                continue;
            // The fraction is cut off first, so 7.9 reads as id 7. The range check must precede
            // the cast, because converting a double outside the range of the integer is undefined.
            // It is written as a negated condition since both comparisons are false for NaN.
            const double number = std::trunc(static_cast<const qmt_json::CJSONNumber*>(element)->value);
            // Beyond the id range (or not a number) no item can carry it.
            if (!(number >= std::numeric_limits<std::int32_t>::min() &&
                  number <= std::numeric_limits<std::int32_t>::max()))
                continue;
            ids.insert(static_cast<std::int32_t>(number));
        }
    }
    // The row is what the document lists, also when the item is read again.
    shiftTypes.clear();
    leaveTypes.clear();
    if (isShiftTypeItem != 0) {
        // The data object cannot be null here, because the group found above was reached through
        // it.
        AppendFound(shiftTypes, data->GetShiftTypes(), ids);
        return !shiftTypes.empty();
    }
    AppendFound(leaveTypes, data->GetLeaveTypes(), ids);
    return !leaveTypes.empty();
}

// Reads the list that matches the item's type and ignores the other. The ids are added to the set
// without clearing it. The -1 for a missing group is also what FromJSON assumes when the group id
// is absent.
std::int32_t CStaffUtilizationListItem::CollectItemIDs(std::set<std::int32_t>& ids) const
{
    if (isShiftTypeItem != 0) {
        for (qmt_data::IShiftType* type : shiftTypes)
            if (type != nullptr)
                ids.insert(type->GetID());
    } else {
        for (qmt_data::ILeaveType* type : leaveTypes)
            if (type != nullptr)
                ids.insert(type->GetID());
    }
    return group != nullptr ? group->GetID() : -1;
}

std::u16string CStaffUtilizationListItem::ToJSON() const
{
    std::set<std::int32_t> ids;
    const std::int32_t groupId = CollectItemIDs(ids);
    // The empty text fits the loader, which skips an empty stored row.
    if (group == nullptr)
        return {};
    qmt_json::CJSONObject document(nullptr, true);
    auto* idArray = new qmt_json::CJSONArray();
    // The set writes the ids in ascending order, so the order of the types within the row is not
    // kept in the text.
    for (std::int32_t id : ids)
        idArray->Add(new qmt_json::CJSONNumber(id));
    document.Add(u"id", idArray);
    auto* meta = new qmt_json::CJSONObject();
    meta->AddNumber(u"group_id", groupId);
    meta->AddString(u"name", std::u16string_view(name));
    meta->AddString(u"type", std::u16string_view(isShiftTypeItem != 0 ? u"s" : u"l"));
    document.Add(u"meta", meta);
    return document.ToString(false);
}

// The types Early and Late of the group Ward, with the separators ", " and " - ", give "Early,
// Late - Ward". Without a group the text ends after the type names, with no separator left
// hanging.
std::u16string CStaffUtilizationListItem::GetDisplayText() const
{
    const std::vector<std::u16string> names =
        isShiftTypeItem != 0 ? NamesInListOrder(shiftTypes) : NamesInListOrder(leaveTypes);
    std::u16string text;
    JoinStrings(text, names, dataTypeSeparator);
    if (group != nullptr) {
        text += groupSeparator;
        text += qmt::TextOrEmpty(group->GetName());
    }
    return text;
}

std::size_t SortItemsInListOrder(std::vector<qmt_data::IShiftType*>& items, std::u16string_view templateText)
{
    return SortInListOrder(items, templateText);
}

std::size_t SortItemsInListOrder(std::vector<qmt_data::ILeaveType*>& items, std::u16string_view templateText)
{
    return SortInListOrder(items, templateText);
}

std::size_t LoadStaffUtilizationListItems(StaffUtilizationItems& items)
{
    const PlanServices& services = GetPlanServices();
    // FromJSON looks up groups and types by id, so no row could be resolved before the data is
    // loaded.
    if (services.data == nullptr || !services.data->IsLoaded())
        return items.size();
    // Has to be read first, as it is passed on to the reads of the count and of the rows.
    const bool fromDatabase =
        ReadBool(services.settings, "StaffUtilizationListGetSettingsFromDatabase", true);
    const int count = std::min(
        ReadInt(services.settings, "CustomStaffUtilizationListItemCount", 0, fromDatabase), kMaxStoredRows);
    // A negative count runs no pass.
    for (int row = 0; row < count; ++row) {
        const std::string key = "CustomStaffUtilizationListItem_" + std::to_string(row);
        const std::u16string text = ReadString(services.settings, key.c_str(), u"", fromDatabase);
        // An empty row is skipped and does not end the list, and neither does one that fails to
        // parse. With a count of 3 and row 1 empty, rows 0 and 2 land at indexes 0 and 1, so an
        // index in the list need not match the number in the key.
        if (text.empty())
            continue;
        auto item = std::make_unique<CStaffUtilizationListItem>();
        if (item->FromJSON(text))
            items.push_back(std::move(item));
    }
    return items.size();
}

CStaffUtilizationList::CStaffUtilizationList() : settings(GetPlanServices().settings) {}

// Leaves the groups in place, which Load relies on, as it calls this before it reads them.
void CStaffUtilizationList::Clear()
{
    items.clear();
    customSelection = true;
}

// The groups must be filled in beforehand. Without any, the list stays empty and customSelection
// stays true, as Clear set it, whatever the settings say.
void CStaffUtilizationList::Load(qmt_filters::IFilter* filter)
{
    Clear();
    if (groups.empty())
        return;
    // Sorts the member itself, and the predefined rows below follow this order.
    SortGroupsByHierarchy(groups);
    const bool fromDatabase = ReadBool(settings, "StaffUtilizationListGetSettingsFromDatabase", true);
    // 0 selects the predefined rows and any other value the stored ones. Stored rows bring their
    // own groups, so in that case the list's groups do not limit them.
    customSelection = ReadInt(settings, "StaffUtilizationListSelection", 0, fromDatabase) != 0;
    if (customSelection) {
        LoadStaffUtilizationListItems(items);
    } else {
        dataTypes = ReadInt(settings, "StaffUtilizationListDataTypes", 0, fromDatabase);
        const bool onlySelected =
            ReadBool(settings, "ScheduleBottomUtilizationListFilterUserSelectedTypes", false);
        qmt_data::IData* data = GetPlanServices().data;
        std::vector<qmt_data::IShiftType*> shiftTypes;
        std::vector<qmt_data::ILeaveType*> leaveTypes;
        // Data types 0 gives shift types, 1 leave types and 2 both. Another value matches neither
        // condition and leaves the list without rows.
        if (data != nullptr && (dataTypes == 0 || dataTypes == 2))
            shiftTypes =
                TypesOf<qmt_data::IShiftType>(data->GetShiftTypes(), onlySelected,
                                              IdSet(ReadString(settings, "CustomShiftTypeFilter", u"")));
        if (data != nullptr && (dataTypes == 1 || dataTypes == 2))
            leaveTypes =
                TypesOf<qmt_data::ILeaveType>(data->GetLeaveTypes(), onlySelected,
                                              IdSet(ReadString(settings, "CustomLeaveTypeFilter", u"")));
        // Rows run group by group, with shift types before leave types. Two groups, three shift
        // types and one leave type give 2 * (3 + 1) = 8 rows.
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

// One hidden type is enough to remove the whole row. A stored row with Early and Late disappears
// when the filter hides Late, even though Early is still visible.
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

// The separators are copied into the rows, so rows added later or a changed setting need another
// call.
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

// Finds the first row with the same type flag, group id and exact set of type ids. The order of
// the types and repeats do not matter, but a row with one type more or less than the key is no
// match, and neither is a row without a group. Answers items.end() when there is none; the
// iterator is valid until the list changes.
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
