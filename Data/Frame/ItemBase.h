#pragma once
// The module-internal side of items and collections, through which the loader
// drives every entity without knowing it: CItemBase for items, CItemsBase for
// collections. Callers in other files see only the qmt_data interfaces.

#include "EntityContext.h"
#include "qmt_data_item.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>

namespace qmt_json {
class CJSONObject;
}

namespace qmt_data {

class CItemsBase;

class CItemBase
{
public:
    virtual ~CItemBase() = default;
    // Drops whatever the item has memorised (employees and groups only).
    virtual void InvalidateCache() {}
    virtual void SetID(std::int32_t id) = 0;
    virtual std::int32_t GetID() = 0;
    // Reads the item's fields. `inCollection`: the item already sits in its
    // collection and is updated in place (ordered collections re-sort it when
    // a sort key changed).
    virtual void FromJSON(const qmt_json::CJSONObject& object, bool inCollection) = 0;
    virtual const char16_t* ToJSONString() = 0;

    // The item's public face.
    virtual IItem* AsItem() = 0;
    // The child collection of the given data-type number that this item owns,
    // or null (employees, groups, shift cycles and shift-cycle assignments own
    // child collections).
    virtual CItemsBase* GetChildCollection(std::int32_t /*typeNumber*/) { return nullptr; }

    bool IsAttached() const { return m_attached; }
    void SetAttached(bool attached) { m_attached = attached; }
    // Made in the data object's item pools by a collection's LoadItem; such
    // an item is attached from then on and destroyed only by a collection,
    // never by delete.
    bool IsPooled() const { return m_pooled; }
    void SetPooled() { m_pooled = true; }

private:
    bool m_attached = false;
    bool m_pooled = false;
};

class CItemsBase
{
public:
    using TypeKeySet = std::set<std::u16string>;

    // Calls InvalidateCache on every item.
    virtual void InvalidateCaches() {}
    // Told which data types the last document held (groups and employees).
    virtual void TypesChanged(const TypeKeySet& /*changedKeys*/) {}
    // Destroys every item; largest id 0.
    virtual void Clear() = 0;
    // Makes an item, reads it, attaches and inserts it (vector: at the end;
    // ordered: after equal keys). Returns the new item.
    virtual CItemBase* LoadItem(const qmt_json::CJSONObject& object) = 0;
    // Takes the item out and destroys it, after removing what depends on it.
    virtual void Remove(CItemBase* item) = 0;
    // The first item with that id in collection order, or null.
    virtual CItemBase* FindByID(std::int32_t id) = 0;
    virtual ~CItemsBase() = default;

    // Updates an item of this collection in place (FromJSON with inCollection
    // true); an ordered collection moves it when a sort key changed. An
    // element that is refused throws and leaves the item, its key and its
    // place as they were.
    virtual void Update(CItemBase* item, const qmt_json::CJSONObject& object) = 0;
    // Takes the item out without destroying it or anything else; it stays
    // attached only in name until Adopt puts it into a collection again.
    virtual void TakeOut(CItemBase* item) = 0;
    // Reads an element into a fresh detached item of this collection and
    // drops it: throws when the element is refused, touching no item.
    virtual void CheckElement(const qmt_json::CJSONObject& object) = 0;
    // Puts an item taken out of another collection of the same type into this
    // one, reading an element that CheckElement has passed into it first.
    // Throws, leaving the item out of any collection, only when the container
    // cannot take it.
    virtual void Adopt(CItemBase* item, const qmt_json::CJSONObject& object) = 0;
    // Puts an item that TakeOut took from this collection back, unchanged.
    virtual void PutBack(CItemBase* item) = 0;
    // Calls the function for every item in collection order. The function may
    // not change the collection.
    virtual void ForEach(const std::function<void(CItemBase*)>& function) = 0;
    virtual std::size_t Size() const = 0;
    // Keeps the id index right when an attached item's id is set directly.
    virtual void IdChanged(CItemBase* item, std::int32_t oldId) = 0;

    // For every item of this collection (an owner such as an employee), removes
    // from each of its child collections of the given types the items that
    // refer to `target`. Used for the cascades of removals.
    void RemoveChildrenReferring(IItem* target, std::initializer_list<std::int32_t> childTypes);
};

} // namespace qmt_data
