#include "ClientReader.h"

#include "ApiError.h"
#include "Data.h"
#include "Unicode.h"

#include <algorithm>
#include <set>

namespace vm::server {

namespace {

// The employee that holds the stand-in of a shift-cycle exception's
// assignment: the data module looks an exception's assignment up among those
// of every employee.
constexpr std::int64_t kAssignmentHolder = 1;

std::string standInText(DataType type, std::int64_t id)
{
    if (type == type::ShiftCycleAssignment)
        return "{\"employee_id\":" + std::to_string(kAssignmentHolder) + ",\"id\":" + std::to_string(id) + "}";
    return "{\"id\":" + std::to_string(id) + "}";
}

} // namespace

ClientReader::ClientReader() = default;
ClientReader::~ClientReader() = default;

void ClientReader::add(DataType type, std::int64_t id, const nlohmann::json& item, bool updated)
{
    Item& taken = m_items[{type, id}];
    taken.text = item.dump();
    taken.updated = updated;
    taken.standIns.clear();
    const auto& info = dataType(type);
    if (info.parent) {
        auto found = item.find(info.parentMember);
        if (found != item.end())
            if (auto parent = readId(*found); parent && *parent >= 0) {
                if (info.parent == type::ShiftCycleAssignment)
                    taken.standIns.emplace_back(type::Employee, kAssignmentHolder);
                taken.standIns.emplace_back(info.parent, *parent);
            }
    }
    for (const auto& reference : info.references) {
        auto found = item.find(reference.member);
        if (found == item.end())
            continue;
        if (auto target = referencedId(reference, *found))
            taken.standIns.emplace_back(reference.target, *target);
    }
}

bool ClientReader::load(const std::vector<const std::pair<const Key, Item>*>& items, std::string& reason)
{
    std::set<Key> standIns;
    for (const auto* item : items)
        standIns.insert(item->second.standIns.begin(), item->second.standIns.end());
    // A sorted document: data types in processing order, where parents and
    // referenced types come first; within a type the stand-ins first.
    m_document = "{";
    DataType open = 0;
    const auto element = [&](DataType type, const std::string& text) {
        if (type == open) {
            m_document += ',';
        } else {
            if (open)
                m_document += "]},";
            m_document += '"';
            m_document += dataType(type).key;
            m_document += "\":{\"cu\":[";
            open = type;
        }
        m_document += text;
    };
    auto standIn = standIns.begin();
    for (const auto* item : items) {
        for (; standIn != standIns.end() && standIn->first <= item->first.first; ++standIn)
            element(standIn->first, standInText(standIn->first, standIn->second));
        element(item->first.first, item->second.text);
    }
    for (; standIn != standIns.end(); ++standIn)
        element(standIn->first, standInText(standIn->first, standIn->second));
    m_document += open ? "]}}" : "}";

    if (!m_data)
        m_data = std::make_unique<qmt_data::CData>();
    const bool loaded = m_data->LoadUtf8(m_document.data(), m_document.size(), true, nullptr, nullptr);
    if (!loaded)
        reason = qmt_unicode_lib::WideToUtf8(m_data->GetLastErrorMessage(), false);
    m_data->Clear();
    return loaded;
}

void ClientReader::check()
{
    if (m_items.empty())
        return;
    const std::map<Key, Item> items = std::move(m_items);
    m_items.clear();
    std::vector<const std::pair<const Key, Item>*> all;
    all.reserve(items.size());
    for (const auto& item : items)
        all.push_back(&item);
    std::string reason;
    if (load(all, reason))
        return;
    // The document was refused: the first item refused on its own is named.
    for (const auto* item : all) {
        std::string own;
        if (load({item}, own))
            continue;
        const auto& [type, id] = item->first;
        const std::string key(dataType(type).key);
        throw invalidData(item->second.updated
                              ? "The update of " + key + " " + std::to_string(id) + " cannot be stored: " + own
                              : "The new " + key + " item cannot be stored: " + own);
    }
    throw invalidData("The changed items cannot be stored: " + reason);
}

} // namespace vm::server
