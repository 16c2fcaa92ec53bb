#pragma once
// Workplaces: where a shift is worked. Data-type key "workplace".

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IWorkplace : public IItem
{
public:
    virtual IWorkplaces* GetCollection() = 0;
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    // Valid until the name changes.
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual const char16_t* GetShortName() = 0;
    virtual void SetShortName(const char16_t* shortName) = 0;
    virtual bool GetHidden() = 0;
    virtual void SetHidden(bool hidden) = 0;
    // Copies id, position, name, short name and hidden.
    virtual void CopyFrom(IWorkplace* other) = 0;
};

// In document order, then items created by later updates; never sorted by
// position.
class IWorkplaces
{
public:
    virtual IData* GetData() = 0;
    // A detached workplace (id -1); the caller releases it with ReleaseIfDetached.
    virtual IWorkplace* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    // `items` null or room for GetCount pointers.
    virtual std::int32_t GetItems(IWorkplace** items) = 0;
    virtual IWorkplace* GetAt(std::int32_t index) = 0;
    virtual IWorkplace* GetByID(std::int32_t id) = 0;
    virtual ~IWorkplaces() = default;
};

} // namespace qmt_data
