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

namespace qmt_data {

using qmt_json::CJSONArray;
using qmt_json::CJSONException;
using qmt_json::CJSONObject;
using qmt_json::CJSONParser;
using qmt_json::CJSONValue;

namespace {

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
};

// Walks the document text with the JSON parser's own position, line and
// column, so that the containers at the top (the root object, the type
// objects, the "cu" and "d" arrays) are read one entry at a time while every item
// is parsed whole by the parser. Comma rules are those of the parser: commas
// are optional, one before the first member or element is accepted, one
// before a closing bracket or a second one in a row is an error.
class CDataLoader::CReader
{
public:
    explicit CReader(CJSONParser& parser) : m_parser(parser) {}

    struct Mark
    {
        std::size_t position;
        std::int32_t line;
        std::int32_t column;
    };
    Mark Here() const { return {m_parser.position, m_parser.line, m_parser.column}; }
    void Seek(const Mark& mark)
    {
        m_parser.position = mark.position;
        m_parser.line = mark.line;
        m_parser.column = mark.column;
    }

    bool AtEnd() const { return m_parser.position >= m_parser.length; }
    char16_t Current() const { return m_parser.text[m_parser.position]; }

    void SkipWhitespace()
    {
        while (!AtEnd() && IsWhitespace(Current()))
            Consume();
    }
    // The next character after whitespace; the end of the text is a JSON error.
    char16_t Peek()
    {
        SkipWhitespace();
        if (AtEnd())
            Fail(CJSONException::UnexpectedEnd);
        return Current();
    }
    void Consume()
    {
        if (Current() == u'\n') {
            ++m_parser.line;
            m_parser.column = 0;
        }
        ++m_parser.column;
        ++m_parser.position;
    }

    // The next value, parsed whole.
    ValuePtr ReadValue()
    {
        ValuePtr value(m_parser.ParseValue(nullptr));
        if (value->type == CJSONValue::Object)
            m_parser.ParseObject(static_cast<CJSONObject*>(value.get()));
        else if (value->type == CJSONValue::Array)
            m_parser.ParseArray(static_cast<CJSONArray*>(value.get()));
        return value;
    }

    // Reads a member's value to find its end, keeping at most one array
    // element of a type's "cu" or "d" list in memory, as the later reading
    // does. Deeper values are parsed whole by the parser (which bounds the
    // nesting), so this walk itself goes only two levels down.
    void SkipMemberValue()
    {
        if (Peek() != u'{') {
            ReadValue();
            return;
        }
        Consume();
        std::u16string name;
        while (NextMember(name)) {
            if (Peek() != u'[') {
                ReadValue();
                continue;
            }
            Consume();
            while (NextElement())
                ReadValue();
        }
    }

    // Steps into an object or array whose opening bracket is next; anything
    // else is "Invalid JSON string.".
    void EnterObject() { Enter(u'{'); }
    void EnterArray() { Enter(u'['); }

    // The next member's name, with the colon read; false at the closing brace.
    bool NextMember(std::u16string& name)
    {
        if (!NextEntry(u'}'))
            return false;
        if (Current() != u'"')
            Fail(CJSONException::UnexpectedCharacter);
        ValuePtr text = ReadValue();
        name = static_cast<qmt_json::CJSONString*>(text.get())->text;
        if (Peek() != u':')
            Fail(CJSONException::UnexpectedCharacter);
        Consume();
        return true;
    }
    // True when another element follows; false at the closing bracket.
    bool NextElement()
    {
        if (!NextEntry(u']'))
            return false;
        if (Current() == u']' || Current() == u',')
            Fail(CJSONException::UnexpectedCharacter);
        return true;
    }

    [[noreturn]] void Fail(std::int32_t code) const
    {
        throw CJSONException(code, m_parser.line, m_parser.column);
    }

private:
    static bool IsWhitespace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

    void Enter(char16_t bracket)
    {
        if (Peek() != bracket)
            ThrowInvalidJson();
        Consume();
    }
    // Skips to the next entry (behind an optional comma); false when the
    // closing character comes first (it is consumed).
    bool NextEntry(char16_t closing)
    {
        if (Peek() == closing) {
            Consume();
            return false;
        }
        if (Current() == u',') {
            Consume();
            Peek();
        }
        return true;
    }

    CJSONParser& m_parser;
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
    m_records = 0;
    ParseRun run{fullLoad, log, progress, context, {}};
    bool finishing = false;
    std::u16string message;
    std::int32_t code = ErrorGeneral;
    try {
        CJSONParser parser(text, std::char_traits<char16_t>::length(text));
        CReader reader(parser);
        if (sorted)
            ReadSorted(reader, run);
        else
            ReadUnsorted(reader, run);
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

void CDataLoader::ReadSorted(CReader& reader, ParseRun& run)
{
    reader.SkipWhitespace();
    if (reader.AtEnd())
        ThrowInvalidJson();
    reader.EnterObject();
    std::u16string name;
    while (reader.NextMember(name)) {
        run.changedKeys.insert(name);
        ProcessMember(name, reader, run);
    }
}

void CDataLoader::ReadUnsorted(CReader& reader, ParseRun& run)
{
    // No whitespace before the root object here.
    if (reader.AtEnd() || reader.Current() != u'{')
        reader.Fail(CJSONException::UnexpectedCharacter);
    struct Member
    {
        std::u16string name;
        std::int32_t type;
        CReader::Mark value;
    };
    std::vector<Member> members;
    reader.EnterObject();
    std::u16string name;
    while (reader.NextMember(name)) {
        members.push_back({name, FindDataType(name), reader.Here()});
        reader.SkipMemberValue();
    }
    // Unknown keys (type 0) come first, so that a document with one fails
    // before any of its members is applied.
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.type < b.type; });
    for (const Member& member : members) {
        run.changedKeys.insert(member.name);
        reader.Seek(member.value);
        ProcessMember(member.name, reader, run);
    }
}

void CDataLoader::ProcessMember(const std::u16string& name, CReader& reader, ParseRun& run)
{
    const std::int32_t type = FindDataType(name);
    if (IsInformationType(type)) {
        if (reader.Peek() != u'{')
            ThrowInvalidJson();
        const ValuePtr value = reader.ReadValue();
        if (type == TypeDebugInfo)
            return;
        if (!m_data.CallMetaDataHandler(name, value->ToString(false)))
            throw CDataException(u"Invalid meta data information - key: " + name, ErrorInvalidData);
        return;
    }
    if (type == TypeRestrictedAccess) {
        ApplyRestrictedAccess(reader, run);
        return;
    }
    if (type == TypeUnknown)
        throw CDataException(u"Unknown JSON data type key: " + name, ErrorUnknownKey);
    ProcessItems(type, name, reader, run);
}

void CDataLoader::ProcessItems(std::int32_t type, const std::u16string& name, CReader& reader, ParseRun& run)
{
    reader.EnterObject();
    std::u16string operation;
    while (reader.NextMember(operation)) {
        const bool createOrUpdate = operation == u"cu";
        if (!createOrUpdate && operation != u"d")
            throw CDataException(u"Unknown JSON info type key: " + operation, ErrorUnknownKey);
        reader.EnterArray();
        while (reader.NextElement()) {
            if (reader.Peek() != u'{')
                ThrowInvalidJson();
            const ValuePtr value = reader.ReadValue();
            const auto& element = *static_cast<const CJSONObject*>(value.get());
            if (createOrUpdate)
                CreateOrUpdate(type, name, element, run);
            else
                Delete(type, name, element, run);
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
    CItemsBase& target = TargetCollection(type, element);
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
                    target.Adopt(item, element);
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

CItemsBase& CDataLoader::TargetCollection(std::int32_t type, const CJSONObject& element)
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
        for (CItemsBase* collection : CollectionsOfType(info.parentType))
            if ((parent = collection->FindByID(parentId)) != nullptr)
                break;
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

void CDataLoader::ApplyRestrictedAccess(CReader& reader, ParseRun& run)
{
    if (reader.Peek() != u'[')
        ThrowInvalidJson();
    const ValuePtr value = reader.ReadValue();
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
