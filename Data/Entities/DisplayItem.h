#pragma once
// CDisplayItem: the display fields that shift types and leave types share
// (position, name, short name, text, background and bar colours, bold text),
// with their accessors, their field-table entries and the first steps of
// CopyFrom. The interface declares the accessors; this class implements them.

#include "FieldTable.h"
#include "Item.h"

#include <cstdint>
#include <span>
#include <string>

namespace qmt_data {

template <class TInterface, class TCollection> class CDisplayItem : public CItem<TInterface, TCollection>
{
public:
    using CItem<TInterface, TCollection>::CItem;

    using CItem<TInterface, TCollection>::ToJSONString;
    const char16_t* ToJSONString(std::int32_t mode) override
    {
        return mode == 1 ? this->ShortFormJSON(m_position) : ToJSONString();
    }

    std::int32_t GetPosition() override { return m_position; }
    void SetPosition(std::int32_t position) override { m_position = position; }
    const char16_t* GetName() override { return m_name.c_str(); }
    void SetName(const char16_t* name) override { m_name = name != nullptr ? name : u""; }
    const char16_t* GetShortName() override { return m_shortName.c_str(); }
    void SetShortName(const char16_t* shortName) override
    {
        m_shortName = shortName != nullptr ? shortName : u"";
    }
    std::uint32_t GetColorText() override { return m_colorText; }
    void SetColorText(std::uint32_t colour) override { m_colorText = colour; }
    std::uint32_t GetColorBar() override { return m_colorBar; }
    void SetColorBar(std::uint32_t colour) override { m_colorBar = colour; }
    std::uint32_t GetColorBk() override { return m_colorBk; }
    void SetColorBk(std::uint32_t colour) override { m_colorBk = colour; }
    bool GetBoldText() override { return m_boldText; }
    void SetBoldText(bool bold) override { m_boldText = bold; }

protected:
    // Copies id, position, name, short name, text, background and bar
    // colours and the bold flag through the setters, in that order.
    void CopyDisplayFrom(TInterface* other)
    {
        this->SetID(other->GetID());
        SetPosition(other->GetPosition());
        SetName(other->GetName());
        SetShortName(other->GetShortName());
        SetColorText(other->GetColorText());
        SetColorBk(other->GetColorBk());
        SetColorBar(other->GetColorBar());
        SetBoldText(other->GetBoldText());
    }

    // The display fields are read and written through their own table,
    // beside the entity's.
    void ReadDisplayFields(const qmt_json::CJSONObject& object)
    {
        codec::ReadFieldTable(object, *this, DisplayFields());
    }
    void WriteDisplayFields(qmt_json::CJSONObjectWriter& object)
    {
        codec::WriteFieldTable(object, *this, DisplayFields());
    }

    std::int32_t m_position = 0;
    std::u16string m_name;
    std::u16string m_shortName;
    std::uint32_t m_colorText = 0x000000;
    std::uint32_t m_colorBk = 0xFFFFFF;
    std::uint32_t m_colorBar = 0xFF0000; // pure blue, written 0000FF
    bool m_boldText = false;

private:
    static std::span<const codec::Field<CDisplayItem>> DisplayFields()
    {
        static constexpr codec::Field<CDisplayItem> fields[] = {
            codec::BoolField(u"bold_text", &CDisplayItem::m_boldText),
            codec::ColourField(u"color_bar", &CDisplayItem::m_colorBar),
            codec::ColourField(u"color_bk", &CDisplayItem::m_colorBk),
            codec::ColourField(u"color_text", &CDisplayItem::m_colorText),
            codec::TextField(u"name", &CDisplayItem::m_name),
            codec::IntField(u"position", &CDisplayItem::m_position),
            codec::TextField(u"short_name", &CDisplayItem::m_shortName),
        };
        return fields;
    }
};

} // namespace qmt_data
