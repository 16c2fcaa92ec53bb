#include "DataDocument.h"

#include "qmt_data_types.h"

#include <array>
#include <stdexcept>
#include <string>

namespace vm::bench {

std::string generateDataDocument(const GeneratorOptions& options, const TypeFilter& keepType)
{
    // The generator hands items out in processing order, but the items of
    // one type are not contiguous (an employee's children follow the
    // employee): gather them per type first.
    std::array<std::string, qmt_data_types::LastType + 1> itemsByType;
    generateSchedule(options, [&](std::string_view typeKey, const nlohmann::json& item) {
        const qmt_data_types::Type type = qmt_data_types::Find(typeKey);
        if (type == qmt_data_types::None)
            throw std::logic_error("generated item of an unknown data type");
        if (keepType && !keepType(typeKey))
            return;
        std::string& items = itemsByType[static_cast<std::size_t>(type)];
        if (!items.empty())
            items += ',';
        items += item.dump();
    });
    std::string document = "{";
    for (std::size_t type = 0; type < itemsByType.size(); ++type) {
        if (itemsByType[type].empty())
            continue;
        if (document.size() > 1)
            document += ',';
        document += '"';
        document += qmt_data_types::Types[type].key;
        document += "\":{\"cu\":[";
        document += itemsByType[type];
        document += "]}";
        std::string().swap(itemsByType[type]);
    }
    document += '}';
    return document;
}

} // namespace vm::bench
