/*
 * Finds, below every owner in a collection, the children that reference a given item, and removes
 * them through their own collection's Remove, so that their own dependants go too.
 */
#include "ItemBase.h"

#include <vector>

namespace qmt_data {

void CItemsBase::RemoveChildrenReferring(IItem* target, std::initializer_list<std::int32_t> childTypes)
{
    ForEach([&](CItemBase* owner) {
        for (std::int32_t type : childTypes) {
            CItemsBase* children = owner->GetChildCollection(type);
            if (children == nullptr)
                continue;
            // Collected first: removing while walking would break the walk.
            std::vector<CItemBase*> referring;
            children->ForEach([&](CItemBase* child) {
                if (child->AsItem()->References(target))
                    referring.push_back(child);
            });
            // Remove destroys the child, so each pointer is used once.
            for (CItemBase* child : referring)
                children->Remove(child);
        }
    });
}

} // namespace qmt_data
