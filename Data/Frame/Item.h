#pragma once
// CItem: the common part of every item class. An entity class derives from
// CItem<its interface, its collection interface> and adds its fields,
// ReadFields, WriteFields, GetTypeKey and its own operations; everything the
// frame needs (id, attachment, JSON text, release) lives here.

#include "FieldCodec.h"
#include "ItemBase.h"
#include "JSONObject.h"
#include "JSONObjectWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_data {

template <class TInterface, class TCollection> class CItem : public TInterface, public CItemBase
{
public:
    CItem(IEntityContext* context, TCollection* collection, CItemsBase* items)
        : m_context(context), m_collection(collection), m_items(items)
    {
    }

    // IItem
    IData* GetData() override { return m_context->Data(); }
    void SetID(std::int32_t id) override
    {
        const std::int32_t oldId = m_id;
        m_id = id;
        if (IsAttached() && oldId != id)
            m_items->IdChanged(this, oldId);
    }
    std::int32_t GetID() override { return m_id; }
    bool References(IItem* /*other*/) override { return false; }
    const char16_t* ToJSONString() override
    {
        // One buffer per item class and thread: the text stays valid until
        // the next call on any item of the class in the same thread. Not one
        // per process: data modules of different threads (clients applying
        // answers at the same time) would assign the same string at once.
        thread_local std::u16string text;
        // Written straight to text: a value tree per item cost as much as
        // everything else a change document of many items needs.
        thread_local qmt_json::CJSONObjectWriter object;
        object.Clear();
        if (m_id > 0)
            codec::WriteInt(object, u"id", m_id);
        WriteFields(object);
        text.clear();
        object.AppendTo(text);
        return text.c_str();
    }
    const char16_t* ToJSONString(std::int32_t /*mode*/) override { return ToJSONString(); }
    void ReleaseIfDetached() override
    {
        // A pooled item is never detached (and never freed by delete).
        if (!IsAttached() && !IsPooled())
            delete this;
    }
    TCollection* GetCollection() override { return m_collection; }

    // CItemBase
    void FromJSON(const qmt_json::CJSONObject& object, bool /*inCollection*/) override
    {
        // Re-sorting after an update in place is the collection's (Update).
        using namespace std::string_view_literals;
        m_id = codec::ReadInt(object, u"id"sv, m_id);
        ReadFields(object);
    }
    IItem* AsItem() override { return this; }

    // Moves the item to another collection of the same type.
    void SetCollection(TCollection* collection, CItemsBase* items)
    {
        m_collection = collection;
        m_items = items;
    }

protected:
    // The entity's fields, without "id".
    virtual void ReadFields(const qmt_json::CJSONObject& object) = 0;
    virtual void WriteFields(qmt_json::CJSONObjectWriter& object) = 0;

    // The short form {"id": .., "position": ..} (id always written), in a
    // second buffer of the class and thread, for entities that have a
    // position.
    const char16_t* ShortFormJSON(std::int32_t position)
    {
        thread_local std::u16string text;
        thread_local qmt_json::CJSONObjectWriter object;
        object.Clear();
        codec::WriteInt(object, u"id", m_id);
        codec::WriteInt(object, u"position", position);
        text.clear();
        object.AppendTo(text);
        return text.c_str();
    }

    IEntityContext* m_context;
    TCollection* m_collection;
    CItemsBase* m_items;
    std::int32_t m_id = -1;
};

} // namespace qmt_data
