#pragma once
// The client's own reading of items, run before the service stores them: the
// service keeps only items that every client reads back. The items are read
// by the client's data module itself (linked into the service) as a full
// load reads them, beside stand-ins for their parents and for the items they
// name; whether those exist the service checks on its own, before.

#include "DataTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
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
    ClientReader();
    ~ClientReader();
    ClientReader(const ClientReader&) = delete;
    ClientReader& operator=(const ClientReader&) = delete;

    // Takes `item` of `type` with id `id`, as the service is about to store
    // it, for the next check(); `updated` when it is an existing item after
    // an update. A later item of the same type and id replaces it.
    void add(DataType type, std::int64_t id, const nlohmann::json& item, bool updated);
    // Reads the items taken since the last check, all in one document.
    // Throws invalid_data naming the first item refused (its data type, and
    // its id when updated) with the data module's reason, which names the
    // member it refused.
    void check();

private:
    using Key = std::pair<DataType, std::int64_t>;
    struct Item
    {
        std::string text;
        std::vector<Key> standIns; // the parent and the items it names
        bool updated = false;
    };
    // Loads a document of `items` (in the order of their keys) and their
    // stand-ins; false with the data module's reason when it is refused.
    bool load(const std::vector<const std::pair<const Key, Item>*>& items, std::string& reason);

    std::map<Key, Item> m_items;
    std::unique_ptr<qmt_data::CData> m_data; // made on the first check
    std::string m_document;
};

} // namespace vm::server
