#pragma once
// The data-type keys of data documents, numbered in the module's processing
// order: parents and referenced items first, the information members last.

#include "qmt_data_types.h"

#include <cstdint>
#include <string_view>

namespace qmt_data {

// Numbered by the shared list of data types (qmt_data_types.h).
enum DataTypeKey : std::int32_t
{
    TypeUnknown = qmt_data_types::None,
#define QMT_DATA_TYPE_KEY(number, name, key, parent, parentMember) Type##name = qmt_data_types::name,
    QMT_DATA_TYPE_LIST(QMT_DATA_TYPE_KEY)
#undef QMT_DATA_TYPE_KEY
};

inline constexpr std::int32_t LastTopLevelType = qmt_data_types::LastTopLevelType;
inline constexpr std::int32_t LastItemType = qmt_data_types::LastItemType;

struct DataTypeInfo
{
    std::u16string_view key;
    // The key of the parent's id in a child item, and the parent's type
    // (TypeUnknown for top-level types and information members).
    std::u16string_view parentKey;
    DataTypeKey parentType;
};

// The entry of a type number 1 to 39.
const DataTypeInfo& GetDataTypeInfo(std::int32_t type);
// The number of a key text, or TypeUnknown.
DataTypeKey FindDataType(std::u16string_view key);

} // namespace qmt_data
