#pragma once
// The client's own reading of items, run before the service stores them: the
// service keeps only items that every client reads back, whichever way they
// come (a change's creations and updates, its undeletes, a restore's slices).
// The items are read by the client's data module itself (linked into the
// service) as a full load reads them, beside stand-ins for their parents and
// for the items they name; whether those exist the service checks on its
// own, when the change is applied or the restore finished.

#include "DataTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class CData;
}

namespace vm::server {

class ClientReader
{
public:
    // How an item comes to be stored; a refusal names it so.
    enum class Origin
    {
        Created,   // "The new custom_shift item cannot be stored: ..."
        Updated,   // "The update of custom_shift 4 cannot be stored: ..."
        Undeleted, // "The custom_shift 4 cannot be undeleted: ..."
        Restored,  // "The restored custom_shift 4 cannot be stored: ..."
    };

    ClientReader();
    ~ClientReader();
    ClientReader(const ClientReader&) = delete;
    ClientReader& operator=(const ClientReader&) = delete;

    // Throws invalid_data naming the item (its data type, its id unless it
    // is new) and the first member of `item` that holds a value its kind does
    // not take: a new item as a whole (its required dates present), an update
    // by the members it sends (origin Updated).
    static void checkMembers(DataType type, std::int64_t id, const nlohmann::json& item, Origin origin);

    // Takes `item` of `type` with id `id`, as the service is about to store
    // it, for the next check(); `text` is its JSON text when the caller has
    // it already. A later item of the same type and id replaces it. Undeleted
    // and restored items, which the service has not read itself, have their
    // members checked here (checkMembers).
    void add(DataType type, std::int64_t id, const nlohmann::json& item, Origin origin);
    void add(DataType type, std::int64_t id, const nlohmann::json& item, std::string text, Origin origin);
    // Reads the items taken since the last check, all in one document.
    // Throws invalid_data naming an item refused (its data type, its id
    // unless it is new) with the data module's reason, which names the
    // member it refused.
    void check();

private:
    using Key = std::pair<DataType, std::int64_t>;
    struct Item
    {
        std::string text;
        std::vector<Key> standIns; // the parent and the items it names
        Origin origin = Origin::Created;
    };
    using Entry = const std::pair<const Key, Item>*;

    // Loads a document of `items` (in the order of their keys) and the
    // stand-ins of those they name and do not hold; false with the data
    // module's reason when it is refused.
    bool load(std::span<const Entry> items, std::string& reason);
    // The item of `items`, a document that was refused, that is refused on
    // its own, found by halves; `reason` becomes its refusal. Null when the
    // items are refused only together.
    Entry refused(std::span<const Entry> items, std::string& reason);

    std::map<Key, Item> m_items;
    std::unique_ptr<qmt_data::CData> m_data; // made on the first check
    std::string m_document;
};

} // namespace vm::server
