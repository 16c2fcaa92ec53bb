#pragma once
// Helpers of the data module's tests: fixture files, a dump of every item, a
// listener that records its calls, and two small stand-in entities (an
// employee owning dated shift items) that let the tests drive the loader
// through parents, children, references and cascades.

#include "Data.h"
#include "DataError.h"
#include "DataTypeKeys.h"
#include "Item.h"
#include "OrderedItems.h"
#include "VectorItems.h"

#include <Unicode.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// A fixture of tests/data as UTF-16 (the fixtures are ASCII).
inline std::u16string ReadFixture(const std::string& name)
{
    std::ifstream file("data/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return qmt_unicode_lib::Utf8ToWide(bytes.str());
}

// Every collection of an item type: the top-level one, or the child
// collections of every owner, in the owners' order.
inline std::vector<qmt_data::CItemsBase*> CollectionsOfType(qmt_data::CData& data, std::int32_t type)
{
    using namespace qmt_data;
    if (type <= LastTopLevelType)
        return {&data.TopLevel(type)};
    std::vector<CItemsBase*> collections;
    for (CItemsBase* owners : CollectionsOfType(data, GetDataTypeInfo(type).parentType))
        owners->ForEach([&](CItemBase* owner) {
            if (CItemsBase* children = owner->GetChildCollection(type))
                collections.push_back(children);
        });
    return collections;
}

// Every item of the data object as its JSON text, type by type in the order
// of the collections, child items under their owners in the owners' order,
// and every employee's access level.
inline std::vector<std::string> DumpItems(qmt_data::CData& data)
{
    using namespace qmt_data;
    const auto narrow = [](const char16_t* text) { return qmt_unicode_lib::WideToUtf8(text, false); };
    std::vector<std::string> lines;
    for (std::int32_t type = 1; type <= LastItemType; ++type) {
        for (CItemsBase* collection : CollectionsOfType(data, type))
            collection->ForEach([&](CItemBase* item) {
                lines.push_back(std::to_string(type) + " " + narrow(item->ToJSONString()));
            });
    }
    for (std::int32_t i = 0; i < data.GetEmployees()->GetCount(); ++i) {
        IEmployee* employee = data.GetEmployees()->GetAt(i);
        lines.push_back("access " + std::to_string(employee->GetID()) + " " +
                        std::to_string(data.GetEmployeeAccessLevel(employee)));
    }
    return lines;
}

struct LogDeleter
{
    void operator()(qmt_data::ITransactionLog* log) const { log->Release(); }
};
using LogPtr = std::unique_ptr<qmt_data::ITransactionLog, LogDeleter>;

// Applies an update and drops its log; true when the update succeeded.
inline bool ApplyDocument(qmt_data::IData& data, const char16_t* document, bool sorted)
{
    return LogPtr(data.Apply(document, sorted, nullptr, nullptr)) != nullptr;
}

struct ListenerRecord
{
    std::vector<std::int32_t> modes;
    static void Listener(void* context, std::int32_t mode)
    {
        static_cast<ListenerRecord*>(context)->modes.push_back(mode);
    }
};

class ITestShifts;
class ITestEmployees;

class ITestShift : public qmt_data::IItem
{
public:
    virtual ITestShifts* GetCollection() = 0;
};
class ITestShifts
{
public:
    virtual ~ITestShifts() = default;
};
class ITestEmployee : public qmt_data::IItem
{
public:
    virtual ITestEmployees* GetCollection() = 0;
};
class ITestEmployees
{
public:
    virtual qmt_data::IData* GetData() = 0;
    virtual ITestEmployee* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(ITestEmployee** items) = 0;
    virtual ITestEmployee* GetAt(std::int32_t index) = 0;
    virtual ITestEmployee* GetByID(std::int32_t id) = 0;
    virtual ~ITestEmployees() = default;
};

class CTestEmployee;

// A dated item of an employee ("absence" or "fixed_shift"), ordered by date,
// that may name a workplace.
class CTestShift final : public qmt_data::CItem<ITestShift, ITestShifts>
{
public:
    using CItem::CItem;
    struct Less
    {
        bool operator()(const CTestShift* a, const CTestShift* b) const { return a->m_date < b->m_date; }
    };
    std::uint32_t SortKey() const { return m_date; }
    std::uint32_t Date() const { return m_date; }
    qmt_data::IItem* Workplace() const { return m_workplace; }

    const char16_t* GetTypeKey() override;
    bool References(qmt_data::IItem* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override
    {
        qmt_data::codec::WriteDate(object, u"date", m_date, false);
    }

private:
    std::uint32_t m_date = 0;
    qmt_data::IItem* m_workplace = nullptr;
};

class CTestShifts final : public qmt_data::COrderedItems<CTestShift, ITestShifts>
{
public:
    CTestShifts(qmt_data::IEntityContext* root, CTestEmployee* owner, const char16_t* key)
        : COrderedItems(root), m_owner(owner), m_key(key)
    {
    }
    CTestEmployee* Owner() const { return m_owner; }
    const char16_t* Key() const { return m_key; }

private:
    CTestEmployee* m_owner;
    const char16_t* m_key;
};

class CTestEmployee final : public qmt_data::CItem<ITestEmployee, ITestEmployees>
{
public:
    CTestEmployee(qmt_data::IEntityContext* root, ITestEmployees* collection, qmt_data::CItemsBase* items)
        : CItem(root, collection, items), m_absences(root, this, u"absence"),
          m_fixedShifts(root, this, u"fixed_shift")
    {
    }
    const char16_t* GetTypeKey() override { return u"employee"; }
    qmt_data::CItemsBase* GetChildCollection(std::int32_t type) override
    {
        if (type == qmt_data::TypeAbsence)
            return &m_absences;
        if (type == qmt_data::TypeFixedShift)
            return &m_fixedShifts;
        return nullptr;
    }
    CTestShifts& Absences() { return m_absences; }
    CTestShifts& FixedShifts() { return m_fixedShifts; }
    const std::u16string& Name() const { return m_name; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override
    {
        m_name = qmt_data::codec::ReadText(object, u"name", m_name);
    }
    void WriteFields(qmt_json::CJSONObjectWriter& object) override
    {
        qmt_data::codec::WriteText(object, u"name", m_name);
    }

private:
    std::u16string m_name;
    CTestShifts m_absences;
    CTestShifts m_fixedShifts;
};

class CTestEmployees final : public qmt_data::CTopLevelItems<CTestEmployee, ITestEmployee, ITestEmployees>
{
public:
    using CTopLevelItems::CTopLevelItems;
};

inline const char16_t* CTestShift::GetTypeKey()
{
    return static_cast<CTestShifts*>(m_collection)->Key();
}

inline bool CTestShift::References(qmt_data::IItem* other)
{
    auto* owner = static_cast<CTestShifts*>(m_collection)->Owner();
    return other != nullptr && (other == static_cast<qmt_data::IItem*>(owner) || other == m_workplace);
}

inline void CTestShift::ReadFields(const qmt_json::CJSONObject& object)
{
    m_date = qmt_data::codec::ReadDate(object, u"date", m_date, false);
    const qmt_json::CJSONValue* workplace = qmt_data::codec::FindValue(object, u"workplace_id");
    if (workplace == nullptr)
        return;
    if (qmt_data::codec::IsNull(workplace)) {
        m_workplace = nullptr;
        return;
    }
    m_workplace = GetData()->GetWorkplaces()->GetByID(object.GetInt(u"workplace_id", 0));
    if (m_workplace == nullptr)
        throw qmt_data::CDataException(u"Unknown workplace id for fixed shift.", qmt_data::ErrorInvalidData);
}

// Puts the stand-in employees in the place of the employees collection.
inline CTestEmployees* InstallTestEmployees(qmt_data::CData& data)
{
    auto employees = std::make_unique<CTestEmployees>(&data);
    CTestEmployees* result = employees.get();
    data.InstallCollection(qmt_data::TypeEmployee, std::move(employees));
    return result;
}

} // namespace test_support
