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
#include <utility>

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

// The message and code of the exception being handled (inside a catch).
std::pair<std::u16string, std::int32_t> CurrentFailure()
{
    try {
        throw;
    } catch (const CDataException& error) {
        return {error.Message(), error.Code()};
    } catch (const std::bad_alloc&) {
        return {u"Out of memory.", ErrorGeneral};
    } catch (const std::exception& error) {
        SplitError split = SplitErrorText(error.what());
        return {std::move(split.message), split.code};
    } catch (...) {
        return {u"Unknown failure.", ErrorGeneral};
    }
}

// The bytes at the end of a piece in which no step starts before the next
// piece has come (nor, in the bytes kept from the piece before, before the
// next piece's first bytes are added): far more than an item, so that a
// step is rarely cut short and run again.
constexpr std::size_t kLookAhead = 4096;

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
    // The collection that the last child item went to, by its type and its
    // owner's id: a document lists a type's items owner by owner, so the
    // owner is looked up once for all of its items. Only valid while the
    // entries of that one type are created or updated, as above.
    std::int32_t lastChildType = 0;
    std::int32_t lastOwnerId = -1;
    CItemsBase* lastChildren = nullptr;

    // A new type's entries begin, or items were removed.
    void ForgetOwners()
    {
        indexedOwnerType = 0;
        ownersById.clear();
        lastChildren = nullptr;
    }
};

// A document fed in pieces (a full load of a sorted document).
struct CDataLoader::Stream
{
    enum Place
    {
        BeforeRoot, // the root object's brace comes next
        Members,    // a member of the root object
        Operations, // "cu" or "d" of a type's object
        Elements,   // an item of an operation's array
        Done,       // the root object has ended; later bytes are not read
    };

    Stream(ProgressCallback progress, void* context) : run{true, nullptr, progress, context, {}} {}

    ParseRun run;
    qmt_json::CJSONParser parser{"", 0};
    Place place = BeforeRoot;
    std::int32_t type = 0;
    std::u16string name;
    bool createOrUpdate = false;
    // Set while a step applies what it read: a failure then is the
    // document's, not a piece that ended too early.
    bool applying = false;
    bool failed = false;
    bool anyBytes = false;
    // The bytes of the step that the last piece cut short, from its start;
    // the parser stood at `cut` (line, column, depth) when it began.
    std::string carry;
    qmt_json::CJSONParser::Mark cut{};
    std::u16string scratch;
};

CDataLoader::CDataLoader(ILoadTarget& data) : m_data(data) {}

CDataLoader::~CDataLoader() = default;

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

bool CDataLoader::ReadWholeUtf8(const char* text, std::size_t length, ProgressCallback progress, void* context)
{
    m_readKeys.clear();
    if (text == nullptr || length == 0) {
        m_data.SetLoading(false);
        return true;
    }
    CJSONParser parser(text, length);
    return Run(parser, OnlyWhitespace(text, length), true, false, nullptr, progress, context, false);
}

bool CDataLoader::Run(CJSONParser& parser, bool blank, bool fullLoad, bool sorted, CTransactionLog* log,
                      ProgressCallback progress, void* context, bool complete)
{
    m_records = 0;
    ParseRun run{fullLoad, log, progress, context, {}};
    bool finishing = false;
    std::pair<std::u16string, std::int32_t> failure;
    try {
        if (sorted)
            ReadSorted(parser, blank, run);
        else
            ReadUnsorted(parser, run);
        if (!complete) {
            m_readKeys = std::move(run.changedKeys);
            return true;
        }
        m_data.CallLoadedHandler();
        finishing = true;
        Finish(fullLoad ? ChangedByLoad : ChangedByApply, run.changedKeys, true);
        return true;
    } catch (...) {
        failure = CurrentFailure();
    }
    m_data.SetLastError(std::move(failure.first), failure.second);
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
    m_data.TypesChanged(changedKeys);
    if (succeeded)
        m_data.SetLoaded(true);
    m_data.SetLoading(false);
    m_data.Notify(mode, changedKeys);
}

void CDataLoader::BeginStream(ProgressCallback progress, void* context)
{
    m_records = 0;
    m_stream = std::make_unique<Stream>(progress, context);
    m_data.SetLoading(true);
}

bool CDataLoader::FeedStream(const char* bytes, std::size_t length)
{
    if (!m_stream || m_stream->failed)
        return false;
    Stream& stream = *m_stream;
    if (length == 0 || stream.place == Stream::Done)
        return true;
    stream.anyBytes = true;
    try {
        std::size_t from = 0;
        if (!stream.carry.empty()) {
            // The cut step goes on with the start of this piece, taken in
            // growing stretches: a step is an item or a member's opening,
            // far smaller than a piece.
            std::size_t kept = stream.carry.size();
            std::size_t taken = 0;
            std::size_t stretch = 2 * kLookAhead;
            for (;;) {
                const std::size_t add = std::min(stretch, length - taken);
                stream.carry.append(bytes + taken, add);
                taken += add;
                stream.parser.Seek(stream.cut);
                // Steps that start in the kept bytes; the piece's own are
                // read in the piece.
                const std::size_t stop = RunSteps(stream.carry.data(), stream.carry.size(), 0, false, kept);
                if (stream.place == Stream::Done)
                    return true;
                if (stop >= kept) {
                    // The cut step is done; the rest is read in the piece.
                    from = stop - kept;
                    stream.carry.clear();
                    break;
                }
                // The steps before `stop` are done: only the bytes of the
                // one still cut are kept, so that nothing is read twice.
                stream.carry.erase(0, stop);
                kept -= stop;
                stream.cut = stream.parser.Here();
                stream.cut.position = 0;
                if (taken == length)
                    return true;
                stretch *= 2;
            }
        }
        // A step that starts near the end of the piece waits for the next
        // one: cutting it short would cost more than carrying its bytes.
        const std::size_t stop = RunSteps(bytes, length, from, false, length > kLookAhead ? length - kLookAhead : 0);
        if (stream.place != Stream::Done) {
            stream.carry.assign(bytes + stop, length - stop);
            stream.cut = stream.parser.Here();
            stream.cut.position = 0;
        }
        return true;
    } catch (...) {
        FailStream();
        return false;
    }
}

bool CDataLoader::EndStream()
{
    if (!m_stream || m_stream->failed)
        return false;
    Stream& stream = *m_stream;
    try {
        if (stream.place != Stream::Done && stream.anyBytes) {
            // Nothing but whitespace is refused as the whole text is.
            if (stream.place == Stream::BeforeRoot && OnlyWhitespace(stream.carry.data(), stream.carry.size()))
                ThrowInvalidJson();
            stream.parser.Seek(stream.cut);
            RunSteps(stream.carry.data(), stream.carry.size(), 0, true, stream.carry.size());
        }
        std::string().swap(stream.carry);
        return true;
    } catch (...) {
        FailStream();
        return false;
    }
}

const std::set<std::u16string>& CDataLoader::StreamKeys() const
{
    return m_stream ? m_stream->run.changedKeys : m_readKeys;
}

void CDataLoader::FailStream()
{
    auto [message, code] = CurrentFailure();
    m_stream->failed = true;
    std::string().swap(m_stream->carry);
    m_data.SetLastError(std::move(message), code);
    m_data.SetLoading(false);
}

bool CDataLoader::CompleteLoad(const std::set<std::u16string>& changedKeys)
{
    try {
        m_data.CallLoadedHandler();
        Finish(ChangedByLoad, changedKeys, true);
        return true;
    } catch (...) {
        m_data.SetLastError(u"The loaded schedule could not be put in place.", ErrorGeneral);
        m_data.SetLoading(false);
        return false;
    }
}

std::size_t CDataLoader::RunSteps(const char* text, std::size_t length, std::size_t position, bool last,
                                  std::size_t until)
{
    Stream& stream = *m_stream;
    CJSONParser& parser = stream.parser;
    parser.Continue(text, length, position);
    for (;;) {
        const CJSONParser::Mark mark = parser.Here();
        if (!last && mark.position >= until)
            return mark.position;
        try {
            stream.applying = false;
            if (!Step(stream))
                return length;
        } catch (const CJSONException& error) {
            if (last || stream.applying || error.code != CJSONException::UnexpectedEnd)
                throw;
            // The piece ended inside the step: it runs again from its start
            // once more bytes have come.
            parser.Seek(mark);
            return mark.position;
        }
    }
}

bool CDataLoader::Step(Stream& stream)
{
    CJSONParser& parser = stream.parser;
    ParseRun& run = stream.run;
    switch (stream.place) {
    case Stream::BeforeRoot:
        Enter(parser, u'{');
        stream.place = Stream::Members;
        return true;
    case Stream::Members: {
        std::u16string& name = stream.scratch;
        if (!parser.NextMember(name)) {
            stream.place = Stream::Done;
            return false;
        }
        const std::int32_t type = FindDataType(name);
        if (type == TypeUnknown || type == TypeRestrictedAccess || IsInformationType(type)) {
            // Read whole (ProcessMember reads the value before it applies
            // it): a piece that ends inside runs the member again.
            run.changedKeys.insert(name);
            ProcessMember(name, parser, run);
            return true;
        }
        Enter(parser, u'{');
        stream.applying = true;
        run.changedKeys.insert(name);
        run.ForgetOwners();
        stream.type = type;
        stream.name = name;
        stream.place = Stream::Operations;
        return true;
    }
    case Stream::Operations: {
        std::u16string& operation = stream.scratch;
        if (!parser.NextMember(operation)) {
            stream.place = Stream::Members;
            return true;
        }
        const bool createOrUpdate = operation == u"cu";
        if (!createOrUpdate && operation != u"d")
            throw CDataException(u"Unknown JSON info type key: " + operation, ErrorUnknownKey);
        Enter(parser, u'[');
        stream.createOrUpdate = createOrUpdate;
        stream.place = Stream::Elements;
        return true;
    }
    case Stream::Elements:
        if (!parser.NextElement()) {
            stream.place = Stream::Operations;
            return true;
        }
        if (parser.Peek() != u'{')
            ThrowInvalidJson();
        parser.ReadObjectInto(run.element);
        stream.applying = true;
        if (stream.createOrUpdate)
            CreateOrUpdate(stream.type, stream.name, run.element, run);
        else
            Delete(stream.type, stream.name, run.element, run);
        CountRecord(run);
        return true;
    case Stream::Done:
        break;
    }
    return false;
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
    run.ForgetOwners();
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
                    // A refused element is refused before the item leaves
                    // its collection: put back, it would go behind the
                    // items of an equal key that it came before.
                    target.CheckElement(element);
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
    run.ForgetOwners();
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
    if (run.lastChildren != nullptr && run.lastChildType == type && run.lastOwnerId == parentId)
        return *run.lastChildren;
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
    run.lastChildType = type;
    run.lastOwnerId = parentId;
    run.lastChildren = children;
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
    // Every listed employee is found before anything changes: a list that
    // names an unknown employee removes nobody and sets no level.
    std::vector<std::pair<CItemBase*, std::int32_t>> listed;
    for (const auto& [id, level] : levels) {
        CItemBase* employee = employees.FindByID(id);
        if (employee == nullptr)
            throw CDataException(u"Unknown employee id in user state data: " + Decimal(id), ErrorInvalidData);
        listed.emplace_back(employee, level);
    }
    if (!run.fullLoad) {
        std::vector<CItemBase*> unlisted;
        employees.ForEach([&](CItemBase* employee) {
            if (levels.count(employee->GetID()) == 0)
                unlisted.push_back(employee);
        });
        for (CItemBase* employee : unlisted)
            employees.Remove(employee);
    }
    for (const auto& [employee, level] : listed)
        m_data.SetEmployeeAccessLevel(employee, level);
}

} // namespace qmt_data
