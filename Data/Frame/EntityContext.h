#pragma once
// IEntityContext: what an item or a collection may ask of the data object
// beyond its own collection: the public data object it belongs to, the
// top-level collections (to look up referenced items and to run the cascades
// of removals) and the few facts about the current user that entity answers
// depend on. Entities reach other collections only through it, never by
// casting the data object.

#include "qmt_data.h"

#include <cstdint>

namespace qmt_data {

class CItemPools;
class CItemsBase;

class IEntityContext
{
public:
    // The data object that items and collections answer for GetData().
    virtual IData* Data() = 0;
    // The top-level collection of a data-type number 1 to 13.
    virtual CItemsBase& TopLevel(std::int32_t type) = 0;
    // The level every employee gets after a document when the current user
    // is not restricted.
    virtual std::int32_t UnrestrictedEmployeeAccessLevel() = 0;
    // True when any group or employee access entry grants read-and-write.
    virtual bool AnyAccessGrantsReadWrite() = 0;
    // A user permit leaves the data (the current user may be it).
    virtual void UserPermitRemoved(const IUserPermit* permit) = 0;
    // The pools that loaded items and the nodes of ordered collections are
    // made in; they outlive every collection of the data object.
    virtual CItemPools& ItemPools() = 0;

protected:
    ~IEntityContext() = default;
};

} // namespace qmt_data
