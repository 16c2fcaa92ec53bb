#pragma once
// Employee accesses (key "employee_access") and group accesses (key
// "group_access"): what a restricted collaborator may see and change. Twin
// classes that differ only in the item they grant; top-level collections in
// load order. An access goes away with its employee or group.

#include "Item.h"
#include "VectorItems.h"
#include "qmt_data_accesses.h"
#include "qmt_data_employees.h"
#include "qmt_data_groups.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qmt_data {

struct EmployeeAccessTraits
{
    using Interface = IEmployeeAccess;
    using Collection = IEmployeeAccesses;
    using Target = IEmployee;
    static constexpr const char16_t* typeKey = u"employee_access";
    static constexpr const char16_t* targetKey = u"employee_id";
    static constexpr const char16_t* unknownTarget = u"Unknown employee id for employee access item.";
    static Target* FindTarget(IEntityContext* data, std::int32_t id);
};

struct GroupAccessTraits
{
    using Interface = IGroupAccess;
    using Collection = IGroupAccesses;
    using Target = IGroup;
    static constexpr const char16_t* typeKey = u"group_access";
    static constexpr const char16_t* targetKey = u"group_id";
    static constexpr const char16_t* unknownTarget = u"Unknown group id for group access item.";
    static Target* FindTarget(IEntityContext* data, std::int32_t id);
};

// The text of an access level in an access item: "none", "read-only",
// "read-and-write"; other levels are "none".
std::u16string_view AccessLevelText(std::int32_t level);
// The level of such a text, compared exactly; any other text is 0 (none).
std::int32_t AccessLevelFromText(std::u16string_view text);

template <class Traits> class CAccess : public CItem<typename Traits::Interface, typename Traits::Collection>
{
public:
    using Target = typename Traits::Target;
    using CItem<typename Traits::Interface, typename Traits::Collection>::CItem;

    const char16_t* GetTypeKey() override { return Traits::typeKey; }
    bool References(IItem* other) override { return other != nullptr && other == m_target; }
    std::int32_t GetCollaboratorID() override { return m_collaboratorId; }
    void SetCollaboratorID(std::int32_t collaboratorId) override { m_collaboratorId = collaboratorId; }
    std::int32_t GetPermissions() override { return m_permissions; }
    void SetPermissions(std::int32_t permissions) override { m_permissions = permissions; }

    Target* GetTarget() const { return m_target; }
    void SetTarget(Target* target) { m_target = target; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;
    void CopyAccess(typename Traits::Interface* other, Target* otherTarget)
    {
        this->SetID(other->GetID());
        SetCollaboratorID(other->GetCollaboratorID());
        SetTarget(otherTarget);
        SetPermissions(other->GetPermissions());
    }

private:
    std::int32_t m_collaboratorId = -1;
    Target* m_target = nullptr;
    std::int32_t m_permissions = 2;
};

class CEmployeeAccess final : public CAccess<EmployeeAccessTraits>
{
public:
    using CAccess::CAccess;
    IEmployee* GetEmployee() override { return GetTarget(); }
    void SetEmployee(IEmployee* employee) override { SetTarget(employee); }
    void CopyFrom(IEmployeeAccess* other) override
    {
        if (other != nullptr)
            CopyAccess(other, other->GetEmployee());
    }
};

class CGroupAccess final : public CAccess<GroupAccessTraits>
{
public:
    using CAccess::CAccess;
    IGroup* GetGroup() override { return GetTarget(); }
    void SetGroup(IGroup* group) override { SetTarget(group); }
    void CopyFrom(IGroupAccess* other) override
    {
        if (other != nullptr)
            CopyAccess(other, other->GetGroup());
    }
};

template <class TItem, class Traits> class CAccesses : public CVectorItems<TItem, typename Traits::Collection>
{
public:
    using Interface = typename Traits::Interface;
    using Target = typename Traits::Target;

    explicit CAccesses(IEntityContext* context) : CVectorItems<TItem, typename Traits::Collection>(context)
    {
        // Look-ups by id search the whole list.
        this->DisableLargestIdShortcut();
    }

    IData* GetData() override { return this->m_context->Data(); }
    Interface* CreateItem() override { return this->NewItem(); }
    std::uint32_t GetCountOfCollaborator(std::int32_t collaboratorId) override
    {
        return GetItemsOfCollaborator(nullptr, collaboratorId);
    }
    std::uint32_t GetCount() override { return std::uint32_t(this->Size()); }
    std::uint32_t GetItemsOfCollaborator(Interface** out, std::int32_t collaboratorId) override
    {
        std::uint32_t count = 0;
        for (TItem* access : this->Items())
            if (access->GetCollaboratorID() == collaboratorId) {
                if (out != nullptr)
                    out[count] = access;
                ++count;
            }
        return count;
    }
    std::uint32_t GetItems(Interface** out) override { return std::uint32_t(this->CopyItems(out)); }
    Interface* GetAtOfCollaborator(std::uint32_t index, std::int32_t collaboratorId) override
    {
        for (TItem* access : this->Items())
            if (access->GetCollaboratorID() == collaboratorId && index-- == 0)
                return access;
        return nullptr;
    }
    Interface* GetAt(std::uint32_t index) override { return this->ItemAt(index); }
    Interface* GetByID(std::int32_t id) override { return this->FindItem(id); }
    Interface* Find(Target* target, std::int32_t collaboratorId) override
    {
        for (TItem* access : this->Items())
            if (access->GetTarget() == target && access->GetCollaboratorID() == collaboratorId)
                return access;
        return nullptr;
    }

    // Removes every access to the item.
    void RemoveReferring(IItem* target)
    {
        std::vector<TItem*> referring;
        for (TItem* access : this->Items())
            if (access->References(target))
                referring.push_back(access);
        for (TItem* access : referring)
            this->Remove(access);
    }
    bool AnyGrantsReadWrite() const
    {
        for (TItem* access : this->Items())
            if (access->GetPermissions() == AccessReadWrite)
                return true;
        return false;
    }
};

class CEmployeeAccesses final : public CAccesses<CEmployeeAccess, EmployeeAccessTraits>
{
public:
    using CAccesses::CAccesses;
};

class CGroupAccesses final : public CAccesses<CGroupAccess, GroupAccessTraits>
{
public:
    using CAccesses::CAccesses;
};

// The current user's access to a group: 2 for full rights, 1 for read-only
// rights and when no current user is set; for a restricted user the level of
// the nearest access of the user on the group or a group above it, -1 when
// there is none or the group is outside the tree.
std::int32_t ResolveGroupAccessLevel(IEntityContext* data, IGroup* group);

// True when any group access or, failing that, any employee access of the data
// grants read-and-write, whatever its collaborator.
bool AnyAccessGrantsReadWrite(IEntityContext* data);

} // namespace qmt_data
