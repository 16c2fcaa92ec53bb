#include "ClientReader.h"

#include "ApiError.h"
#include "Data.h"
#include "Unicode.h"

#include <algorithm>

namespace vm::server {

namespace {

// The employee that holds the stand-in of a shift-cycle exception's
// assignment: the data module looks an exception's assignment up among those
// of every employee.
constexpr std::int64_t kAssignmentHolder = 1;

std::string standInText(DataType type, std::int64_t id)
{
    // Assignment 7 becomes {"employee_id":1,"id":7}, while an item of another type needs its id
    // alone.
    if (type == type::ShiftCycleAssignment)
        return "{\"employee_id\":" + std::to_string(kAssignmentHolder) + ",\"id\":" + std::to_string(id) +
               "}";
    return "{\"id\":" + std::to_string(id) + "}";
}

std::string describe(DataType type, std::int64_t id)
{
    return std::string(dataType(type).key) + " " + std::to_string(id);
}

// How a refusal of an item begins: its data type and, unless it is new, its id.
std::string refusalOf(ClientReader::Origin origin, DataType type, std::int64_t id)
{
    switch (origin) {
    case ClientReader::Origin::Created:
        return "The new " + std::string(dataType(type).key) + " item cannot be stored: ";
    case ClientReader::Origin::Updated:
        return "The update of " + describe(type, id) + " cannot be stored: ";
    case ClientReader::Origin::Undeleted:
        return "The " + describe(type, id) + " cannot be undeleted: ";
    case ClientReader::Origin::Restored:
        break;
    }
    return "The restored " + describe(type, id) + " cannot be stored: ";
}

} // namespace

// Defined here, where Data.h is included: the header only declares CData, and the unique_ptr needs
// the complete type to destroy it.
ClientReader::ClientReader() = default;
ClientReader::~ClientReader() = default;

void ClientReader::add(DataType type, std::int64_t id, const nlohmann::json& item, Origin origin)
{
    add(type, id, item, item.dump(), origin);
}

void ClientReader::checkMembers(DataType type, std::int64_t id, const nlohmann::json& item, Origin origin)
{
    // The last argument is false for updates alone, so members that an update leaves out are not
    // demanded of it.
    if (const auto fault = memberFault(type, item, origin != Origin::Updated))
        throw invalidData(refusalOf(origin, type, id) + "\"" + std::string(fault->member) + "\" " +
                          fault->problem);
}

void ClientReader::add(DataType type, std::int64_t id, const nlohmann::json& item, std::string text,
                       Origin origin)
{
    // A change's own items had their members checked as it was applied.
    if (origin == Origin::Undeleted || origin == Origin::Restored)
        checkMembers(type, id, item, origin);
    Item& taken = m_items[{type, id}];
    taken.text = std::move(text);
    taken.origin = origin;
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

bool ClientReader::load(std::span<const Entry> items, std::string& reason)
{
    // Stand-ins only for what the document does not hold itself.
    const auto holds = [&](const Key& key) {
        // The binary search needs `items` in key order; check() fills them from a map, and halving
        // keeps the order.
        return std::ranges::binary_search(items, key, {},
                                          [](Entry item) -> const Key& { return item->first; });
    };
    std::vector<Key> standIns;
    for (const auto* item : items)
        for (const auto& key : item->second.standIns)
            if (!holds(key))
                standIns.push_back(key);
    // unique() drops only neighbouring duplicates, so the sort comes first; the merge below relies
    // on the same order.
    std::sort(standIns.begin(), standIns.end());
    standIns.erase(std::unique(standIns.begin(), standIns.end()), standIns.end());
    // A sorted document: data types in processing order, where parents and
    // referenced types come first; within a type the stand-ins first.
    m_document = "{";
    // Zero means that no type's section has been opened yet.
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
    // Closes the array, the type and the document; with nothing written, the text is just {}.
    m_document += open ? "]}}" : "}";

    if (!m_data)
        m_data = std::make_unique<qmt_data::CData>();
    const bool loaded = m_data->LoadUtf8(m_document.data(), m_document.size(), true, nullptr, nullptr);
    // The reason is fetched before Clear() and written only on failure, so a half that loads
    // leaves the last refusal in place.
    if (!loaded)
        reason = qmt_unicode_lib::WideToUtf8(m_data->GetLastErrorMessage(), false);
    m_data->Clear();
    return loaded;
}

ClientReader::Entry ClientReader::refused(std::span<const Entry> items, std::string& reason)
{
    while (items.size() > 1) {
        const auto first = items.first(items.size() / 2);
        const auto second = items.subspan(items.size() / 2);
        if (!load(first, reason))
            items = first;
        else if (!load(second, reason))
            items = second;
        else
            return nullptr;
    }
    return items.front();
}

void ClientReader::check()
{
    if (m_items.empty())
        return;
    // Taken out before loading, so the reader is empty again even when this throws. The map stays
    // unchanged below because `all` points into it.
    const std::map<Key, Item> items = std::move(m_items);
    m_items.clear();
    std::vector<Entry> all;
    all.reserve(items.size());
    for (const auto& item : items)
        all.push_back(&item);
    std::string reason;
    if (load(all, reason))
        return;
    // The document was refused: an item refused on its own is named.
    const std::string together = reason;
    // refused() may overwrite `reason` and still return null, when a half fails but both of its
    // parts load; hence the copy.
    if (const Entry item = refused(all, reason)) {
        const auto& [type, id] = item->first;
        throw invalidData(refusalOf(item->second.origin, type, id) + reason);
    }
    throw invalidData("The items cannot be stored together: " + together);
}

} // namespace vm::server
