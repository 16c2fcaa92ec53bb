#include "ScheduleDataChanges.h"

#include <JSONArray.h>
#include <JSONObject.h>
#include <algorithm>
#include <set>

using namespace qmt_json;

namespace qmt_rest {

std::size_t DataTypeTablePosition(std::u16string_view key)
{
    for (std::size_t i = 0; i < kDataTypeTableOrder.size(); ++i)
        if (qmt_data_types::Info(kDataTypeTableOrder[i]).key16 == key)
            return i;
    return kDataTypeTableOrder.size();
}

CScheduleDataChanges::CScheduleDataChanges(bool owns) : ownsItems(owns) {}

CScheduleDataChanges::~CScheduleDataChanges()
{
    if (ownsItems) {
        ReleaseItems(created);
        ReleaseItems(updated);
    }
}

void CScheduleDataChanges::AddItem(ItemMap& map, qmt_data::IItem* item)
{
    if (item)
        map[item->GetTypeKey()].push_back(item);
}

std::size_t CScheduleDataChanges::CountItems(const ItemMap& map)
{
    std::size_t count = 0;
    for (const auto& [key, items] : map)
        count += items.size();
    return count;
}

std::vector<CScheduleDataChanges::ItemSlice>
CScheduleDataChanges::SliceItems(const ItemMap& map, std::size_t start, std::size_t count)
{
    std::vector<ItemSlice> slices;
    for (auto entry = map.begin(); entry != map.end() && count > 0; ++entry) {
        const auto& items = entry->second;
        if (start >= items.size()) {
            start -= items.size();
            continue;
        }
        const std::size_t taken = std::min(count, items.size() - start);
        slices.push_back({&entry->first, &items, start, start + taken});
        count -= taken;
        start = 0;
    }
    return slices;
}

void CScheduleDataChanges::ReleaseItems(ItemMap& map)
{
    for (auto& [key, items] : map)
        for (qmt_data::IItem* item : items)
            item->ReleaseIfDetached();
    map.clear();
}

std::u16string& CScheduleDataChanges::ItemsToJSON(std::vector<qmt_data::IItem*>::const_iterator first,
                                                  std::vector<qmt_data::IItem*>::const_iterator last,
                                                  std::u16string& out) const
{
    CJSONArray array;
    for (auto it = first; it != last; ++it)
        array.Add(new CJSONLiteral((*it)->ToJSONString(mode)));
    out = array.ToString(pretty);
    return out;
}

std::u16string& CScheduleDataChanges::ToJSON(std::u16string& out) const
{
    std::set<std::u16string> keys;
    for (const ItemMap* map : {&created, &updated, &deleted})
        for (const auto& [key, items] : *map)
            keys.insert(key);
    CJSONObject document;
    std::u16string text;
    for (const auto& key : keys) {
        CJSONObject type;
        if (const auto found = created.find(key); found != created.end())
            type.AddLiteral(u"c", ItemsToJSON(found->second.begin(), found->second.end(), text));
        if (const auto found = updated.find(key); found != updated.end())
            type.AddLiteral(u"u", ItemsToJSON(found->second.begin(), found->second.end(), text));
        if (const auto found = deleted.find(key); found != deleted.end()) {
            CJSONArray ids;
            for (qmt_data::IItem* item : found->second)
                ids.Add(new CJSONNumber(item->GetID()));
            type.AddLiteral(u"d", ids.ToString(pretty));
        }
        document.AddLiteral(key, type.ToString(pretty));
    }
    out = document.ToString(pretty);
    return out;
}

std::u16string& CScheduleDataChanges::ToJSONChunk(std::u16string& out, std::size_t start,
                                                  std::size_t count) const
{
    CJSONObject document;
    std::u16string text;
    const std::vector<ItemSlice> slices = SliceItems(created, start, count);
    for (const ItemSlice& slice : slices) {
        const auto first = slice.items->begin();
        CJSONObject type;
        type.AddLiteral(u"c", ItemsToJSON(first + static_cast<std::ptrdiff_t>(slice.first),
                                          first + static_cast<std::ptrdiff_t>(slice.last), text));
        document.AddLiteral(*slice.key, type.ToString(pretty));
    }
    out = slices.empty() ? std::u16string() : document.ToString(pretty);
    return out;
}

} // namespace qmt_rest
