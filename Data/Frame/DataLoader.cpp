#include "DataLoader.h"

#include "DataError.h"
#include "DataTypeKeys.h"
#include "JSONParser.h"
#include "TransactionLog.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>

namespace qmt_data {

using qmt_json::CJSONArray;
using qmt_json::CJSONException;
using qmt_json::CJSONObject;
using qmt_json::CJSONParser;
using qmt_json::CJSONValue;

namespace {

template <class TUnit> bool OnlyWhitespace(const TUnit* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
            return false;
    return true;
}

// Steps into the object or array that must come next; anything else is
// "Invalid JSON string.".
void Enter(CJSONParser& parser, char16_t bracket)
{
    if (parser.Peek() != bracket)
        ThrowInvalidJson();
    if (bracket == u'{')
        parser.EnterObject();
    else
        parser.EnterArray();
}

struct ValueDeleter
{
    void operator()(CJSONValue* value) const { value->Delete(); }
};
using ValuePtr = std::unique_ptr<CJSONValue, ValueDeleter>;

std::u16string Decimal(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

bool IsInformationType(std::int32_t type)
{
    return type == TypeTimestamps || type == TypeUser || type == TypeSchedule || type == TypeNotification ||
           type == TypeDebugInfo;
}

} // namespace

// Per-parse state.
struct CDataLoader::ParseRun
{
    bool fullLoad;
    CTransactionLog* log;
    ProgressCallback progress;
    void* context;
    std::set<std::u16string> changedKeys;
    // Every item is read into this one object in turn: items of a type share
    // their shape, so after the first one reading allocates next to nothing.
    CJSONObject element{nullptr, true};
    // The owners of the items of a type whose owners are child items (the
    // shift-cycle assignments of exceptions) by id, made on first need. Only
    // valid while the entries of that one type are processed: they never
    // change their owners' collections.
    std::int32_t indexedOwnerType = 0;
    std::unordered_map<std::int32_t, CItemBase*> ownersById{};
};

CDataLoader::CDataLoader(ILoadTarget& data) : m_data(data) {}

void CDataLoader::RegisterTypesChanged(CItemsBase* collection)
{
    m_typesChanged.push_back(collection);
}

void CDataLoader::ReplaceTypesChanged(CItemsBase* old, CItemsBase* replacement)
{
    std::replace(m_typesChanged.begin(), m_typesChanged.end(), old, replacement);
}

bool CDataLoader::Parse(const char16_t* text, bool fullLoad, bool sorted, CTransactionLog* log,
                        ProgressCallback progress, void* context)
{
    if (text == nullptr || *text == u'\0') {
        m_data.SetLoading(false);
        return true;
    }
    const std::size_t length = std::char_traits<char16_t>::length(text);
    CJSONParser parser(text, length);
    return Run(parser, OnlyWhitespace(text, length), fullLoad, sorted, log, progress, context);
}

bool CDataLoader::ParseUtf8(const char* text, std::size_t length, bool fullLoad, bool sorted,
                            CTransactionLog* log, ProgressCallback progress, void* context)
{
    if (text == nullptr || length == 0) {
        m_data.SetLoading(false);
        return true;
    }
    CJSONParser parser(text, length);
    return Run(parser, OnlyWhitespace(text, length), fullLoad, sorted, log, progress, context);
}

bool CDataLoader::Run(CJSONParser& parser, bool blank, bool fullLoad, bool sorted, CTransactionLog* log,
                      ProgressCallback progress, void* context)
{
    m_records = 0;
    ParseRun run{fullLoad, log, progress, context, {}};
    bool finishing = false;
    std::u16string message;
    std::int32_t code = ErrorGeneral;
    try {
        if (sorted)
            ReadSorted(parser, blank, run);
        else
            ReadUnsorted(parser, run);
        m_data.CallLoadedHandler();
        finishing = true;
        Finish(fullLoad ? ChangedByLoad : ChangedByApply, run.changedKeys, true);
        return true;
    } catch (const CDataException& error) {
        message = error.Message();
        code = error.Code();
    } catch (const std::bad_alloc&) {
        message = u"Out of memory.";
    } catch (const std::exception& error) {
        SplitError split = SplitErrorText(error.what());
        message = std::move(split.message);
        code = split.code;
    } catch (...) {
        message = u"Unknown failure.";
    }
    m_data.SetLastError(std::move(message), code);
    m_data.SetLoading(false);
    if (!fullLoad && !finishing) {
        // What the update changed before the failure stays applied: drop the
        // caches and tell the views as after a success, so that nothing keeps
        // pointing into items that the document removed.
        try {
            Finish(ChangedByApply, run.changedKeys, false);
        } catch (...) {
        }
    }
    return false;
}

void CDataLoader::Finish(std::int32_t mode, const std::set<std::u16string>& changedKeys, bool succeeded)
{
    m_data.InvalidateCaches();
    for (CItemsBase* collection : m_typesChanged)
        collection->TypesChanged(changedKeys);
    if (succeeded)
        m_data.SetLoaded(true);
    m_data.SetLoading(false);
    m_data.Notify(mode, changedKeys);
}

void CDataLoader::ReadSorted(CJSONParser& parser, bool blank, ParseRun& run)
{
    if (blank)
        ThrowInvalidJson();
    Enter(parser, u'{');
    std::u16string name;
    while (parser.NextMember(name)) {
        run.changedKeys.insert(name);
        ProcessMember(name, parser, run);
    }
}

void CDataLoader::ReadUnsorted(CJSONParser& parser, ParseRun& run)
{
    // No whitespace before the root object here.
    if (parser.AtEnd() || parser.Current() != u'{')
        parser.Fail(CJSONException::UnexpectedCharacter);
    struct Member
    {
        std::u16string name;
        std::int32_t type;
        CJSONParser::Mark value;
    };
    std::vector<Member> members;
    parser.EnterObject();
    std::u16string name;
    while (parser.NextMember(name)) {
        members.push_back({name, FindDataType(name), parser.Here()});
        parser.SkipValue();
    }
    // Unknown keys (type 0) come first, so that a document with one fails
    // before any of its members is applied.
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.type < b.type; });
    for (const Member& member : members) {
        run.changedKeys.insert(member.name);
        parser.Seek(member.value);
        ProcessMember(member.name, parser, run);
    }
}

void CDataLoader::ProcessMember(const std::u16string& name, CJSONParser& parser, ParseRun& run)
{
    const std::int32_t type = FindDataType(name);
    if (IsInformationType(type)) {
        if (parser.Peek() != u'{')
            ThrowInvalidJson();
        const ValuePtr value(parser.ReadValue());
        if (type == TypeDebugInfo)
            return;
        if (!m_data.CallMetaDataHandler(name, value->ToString(false)))
            throw CDataException(u"Invalid meta data information - key: " + name, ErrorInvalidData);
        return;
    }
    if (type == TypeRestrictedAccess) {
        ApplyRestrictedAccess(parser, run);
        return;
    }
    if (type == TypeUnknown)
        throw CDataException(u"Unknown JSON data type key: " + name, ErrorUnknownKey);
    ProcessItems(type, name, parser, run);
}

void CDataLoader::ProcessItems(std::int32_t type, const std::u16string& name, CJSONParser& parser,
                               ParseRun& run)
{
    run.indexedOwnerType = 0;
    run.ownersById.clear();
    Enter(parser, u'{');
    std::u16string operation;
    while (parser.NextMember(operation)) {
        const bool createOrUpdate = operation == u"cu";
        if (!createOrUpdate && operation != u"d")
            throw CDataException(u"Unknown JSON info type key: " + operation, ErrorUnknownKey);
        Enter(parser, u'[');
        while (parser.NextElement()) {
            if (parser.Peek() != u'{')
                ThrowInvalidJson();
            parser.ReadObjectInto(run.element);
            if (createOrUpdate)
                CreateOrUpdate(type, name, run.element, run);
            else
                Delete(type, name, run.element, run);
            CountRecord(run);
        }
    }
}

void CDataLoader::CountRecord(ParseRun& run)
{
    ++m_records;
    if (run.progress != nullptr && m_records % 1000 == 0)
        run.progress(run.context, m_records, m_records);
}

void CDataLoader::CreateOrUpdate(std::int32_t type, const std::u16string& name, const CJSONObject& element,
                                 ParseRun& run)
{
    CItemsBase& target = TargetCollection(type, element, run);
    if (run.fullLoad) {
        target.LoadItem(element);
        return;
    }
    const std::int32_t id = element.GetInt(u"id", -1);
    if (id < 0)
        throw CDataException(u"Item ID missing or invalid in JSON data.", ErrorInvalidData);
    CTransactionLog* log = run.log != nullptr && element.GetInt(u"user_request", 0) == 1 ? run.log : nullptr;
    if (id > 0) {
        if (CItemBase* item = target.FindByID(id)) {
            if (log != nullptr)
                log->RecordUpdated(name, item->ToJSONString());
            target.Update(item, element);
            return;
        }
        if (type > LastTopLevelType) {
            // A child item that arrives under another parent moves there; it
            // is not created a second time with the same id.
            for (CItemsBase* collection : CollectionsOfType(type)) {
                if (collection == &target)
                    continue;
                if (CItemBase* item = collection->FindByID(id)) {
                    if (log != nullptr)
                        log->RecordUpdated(name, item->ToJSONString());
                    collection->TakeOut(item);
                    try {
                        target.Adopt(item, element);
                    } catch (...) {
                        // A failed update never loses an item.
                        collection->PutBack(item);
                        throw;
                    }
                    return;
                }
            }
        }
    }
    CItemBase* created = target.LoadItem(element);
    if (log != nullptr)
        log->RecordCreated(name, created->AsItem());
}

void CDataLoader::Delete(std::int32_t type, const std::u16string& name, const CJSONObject& element,
                         ParseRun& run)
{
    const std::int32_t id = element.GetInt(u"id", 0);
    for (CItemsBase* collection : CollectionsOfType(type)) {
        if (CItemBase* item = collection->FindByID(id)) {
            collection->Remove(item);
            if (run.log != nullptr && element.GetInt(u"user_request", 0) == 1)
                run.log->RecordDeleted(name, id);
            return;
        }
    }
}

CItemsBase& CDataLoader::TargetCollection(std::int32_t type, const CJSONObject& element, ParseRun& run)
{
    if (type <= LastTopLevelType)
        return m_data.TopLevel(type);
    const DataTypeInfo& info = GetDataTypeInfo(type);
    const std::int32_t parentId = element.GetInt(info.parentKey, -1);
    if (parentId < 0)
        throw CDataException(u"Foreign key ID missing or invalid in JSON string.", ErrorInvalidData);
    CItemBase* parent = nullptr;
    if (info.parentType <= LastTopLevelType) {
        parent = m_data.TopLevel(info.parentType).FindByID(parentId);
        if (parent == nullptr)
            throw CDataException(u"No item for foreign key ID. - DataType: " + Decimal(type) +
                                     u" - Foreign Key ID: " + Decimal(parentId),
                                 ErrorInvalidData);
    } else {
        // Looking the owner up collection by collection for every item would
        // walk every employee's assignments once per exception.
        if (run.indexedOwnerType != info.parentType) {
            run.ownersById.clear();
            for (CItemsBase* collection : CollectionsOfType(info.parentType))
                collection->ForEach(
                    [&run](CItemBase* owner) { run.ownersById.emplace(owner->GetID(), owner); });
            run.indexedOwnerType = info.parentType;
        }
        if (const auto found = run.ownersById.find(parentId); found != run.ownersById.end())
            parent = found->second;
        if (parent == nullptr)
            throw CDataException(u"No shift cycle assignment item for foreign key ID " + Decimal(parentId),
                                 ErrorInvalidData);
    }
    CItemsBase* children = parent->GetChildCollection(type);
    if (children == nullptr)
        throw CDataException(u"Unsupported JSON data type key: " + std::u16string(info.key), ErrorUnknownKey);
    return *children;
}

std::vector<CItemsBase*> CDataLoader::CollectionsOfType(std::int32_t type)
{
    if (type <= LastTopLevelType)
        return {&m_data.TopLevel(type)};
    std::vector<CItemsBase*> collections;
    for (CItemsBase* owners : CollectionsOfType(GetDataTypeInfo(type).parentType))
        owners->ForEach([&](CItemBase* owner) {
            if (CItemsBase* children = owner->GetChildCollection(type))
                collections.push_back(children);
        });
    return collections;
}

void CDataLoader::ApplyRestrictedAccess(CJSONParser& parser, ParseRun& run)
{
    if (parser.Peek() != u'[')
        ThrowInvalidJson();
    const ValuePtr value(parser.ReadValue());
    std::map<std::int32_t, std::int32_t> levels; // employee id -> access level
    for (const CJSONValue* entry : static_cast<const CJSONArray*>(value.get())->elements) {
        if (entry->type != CJSONValue::Object)
            ThrowInvalidJson();
        const auto& object = *static_cast<const CJSONObject*>(entry);
        const std::int32_t id = object.GetInt(u"id", -1);
        const CJSONValue* permissions = object.Find(u"permissions");
        const std::u16string_view text =
            permissions != nullptr && permissions->type == CJSONValue::String
                ? std::u16string_view(static_cast<const qmt_json::CJSONString*>(permissions)->text)
                : std::u16string_view();
        const std::int32_t level = text == u"read-only"        ? AccessReadOnly
                                   : text == u"read-and-write" ? AccessReadWrite
                                                               : AccessNone;
        if (id < 0 || level == AccessNone)
            throw CDataException(u"Invalid user state data.", ErrorInvalidData);
        levels[id] = level;
    }
    CItemsBase& employees = m_data.TopLevel(TypeEmployee);
    if (!run.fullLoad) {
        std::vector<CItemBase*> unlisted;
        employees.ForEach([&](CItemBase* employee) {
            if (levels.count(employee->GetID()) == 0)
                unlisted.push_back(employee);
        });
        for (CItemBase* employee : unlisted)
            employees.Remove(employee);
    }
    for (const auto& [id, level] : levels) {
        CItemBase* employee = employees.FindByID(id);
        if (employee == nullptr)
            throw CDataException(u"Unknown employee id in user state data: " + Decimal(id), ErrorInvalidData);
        m_data.SetEmployeeAccessLevel(employee, level);
    }
}

} // namespace qmt_data
