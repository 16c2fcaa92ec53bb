/*
 * Copies the shared list of data types at compile time into a table indexed by type number, and
 * passes searches by key text to the shared list.
 */
#include "DataTypeKeys.h"

#include "qmt_data_types.h"

namespace qmt_data {
namespace {

namespace types = qmt_data_types;

// The module's view of the shared list: UTF-16 keys and parent types.
constexpr std::array<DataTypeInfo, types::Types.size()> MakeTable()
{
    std::array<DataTypeInfo, types::Types.size()> table{};
    // Position i must hold type i, because GetDataTypeInfo indexes by number.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {types::Types[i].key16, types::Types[i].parentMember16,
                    DataTypeKey(types::Types[i].parent)};
    return table;
}

constexpr auto kTypes = MakeTable();

} // namespace

const DataTypeInfo& GetDataTypeInfo(std::int32_t type)
{
    // Out-of-range numbers get entry 0.
    if (type < 0 || type >= std::int32_t(kTypes.size()))
        return kTypes[0];
    return kTypes[std::size_t(type)];
}

DataTypeKey FindDataType(std::u16string_view key)
{
    return DataTypeKey(types::Find(key));
}

} // namespace qmt_data
