/*
 * Keeps the state of one workplace and declares the collection for such items. Callers go through
 * the virtual getters and setters, while JSON reading and writing reach the members directly
 * through the table from Fields().
 */
#pragma once
// Workplaces: where a shift is worked (key "workplace"). A top-level
// collection in insertion order. Removing a workplace removes the fixed,
// modified and custom shifts and the shift-cycle elements that use it.

#include "FieldTable.h"
#include "Item.h"
#include "VectorItems.h"
#include "qmt_data_workplaces.h"

#include <string>

namespace qmt_data {

class CWorkplace final : public CItem<IWorkplace, IWorkplaces>
{
public:
    using CItem::CItem;

    const char16_t* GetTypeKey() override { return u"workplace"; }
    using CItem::ToJSONString;
    // Declaring this overload alone would hide the inherited ones; the using line above keeps them
    // visible, and the definition calls the one without arguments.
    const char16_t* ToJSONString(std::int32_t mode) override;

    std::int32_t GetPosition() override { return m_position; }
    void SetPosition(std::int32_t position) override { m_position = position; }
    // Points into the item's own string, so the result is valid only until the name changes or the
    // item is destroyed.
    const char16_t* GetName() override { return m_name.c_str(); }
    // Null becomes an empty name, since a string cannot be assigned from a null pointer.
    void SetName(const char16_t* name) override { m_name = name != nullptr ? name : u""; }
    const char16_t* GetShortName() override { return m_shortName.c_str(); }
    void SetShortName(const char16_t* shortName) override
    {
        m_shortName = shortName != nullptr ? shortName : u"";
    }
    bool GetHidden() override { return m_hidden; }
    void SetHidden(bool hidden) override { m_hidden = hidden; }
    void CopyFrom(IWorkplace* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CWorkplace>> Fields();

    std::int32_t m_position = 0;
    std::u16string m_name;
    std::u16string m_shortName;
    bool m_hidden = false;
};

class CWorkplaces final : public CTopLevelItems<CWorkplace, IWorkplace, IWorkplaces>
{
public:
    using CTopLevelItems::CTopLevelItems;

protected:
    void RemoveDependants(CWorkplace* workplace) override;
};

} // namespace qmt_data
