/*
 * Keeps two stacks of executed changes and moves an entry from one to the other by posting its
 * opposite to the service. CUndoList::Undo and Redo call the last item, which turns its
 * transaction log into JSON, posts it and hands a new item with the answer's log back through
 * ReplaceExecuted. A successful call destroys the running item, so nothing may read its members
 * afterwards. A failed or declined call leaves both stacks as they were.
 */
#include "UndoList.h"

#include <MessageBox.h>
#include <Questions.h>
#include <RequestWait.h>
#include <map>
#include <qmt_app_api.h>
#include <qmt_data.h>
#include <qmt_data_transaction_log.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;

namespace {

// The service refused the reverse change as a duplicate.
constexpr int UndoDuplicateStringId = 2100;
// A restricted user undoes the creation of employees.
constexpr int UndoCreatedEmployeesStringId = 2120;
constexpr int kTypeNameLength = 1024;

// Writes {3, 14} as [3,14] and an empty list as []. BuildReverseChange checks for empty lists
// before it calls this.
std::u16string NumberArray(const std::vector<std::int32_t>& ids)
{
    std::u16string text = u"[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += u',';
        // std::to_string yields only ASCII digits and a minus sign, so widening each char is a
        // complete conversion.
        for (char c : std::to_string(ids[i]))
            text += static_cast<char16_t>(c);
    }
    return text + u"]";
}

std::u16string JsonName(const std::u16string& name)
{
    std::u16string text = u"\"";
    for (char16_t c : name) {
        if (c == u'"' || c == u'\\')
            text += u'\\';
        if (c < 0x20)
            continue; // type keys are plain identifiers; control characters never belong in one
        text += c;
    }
    return text + u"\"";
}

struct TypeChanges
{
    std::vector<std::int32_t> created;
    std::vector<std::u16string> updated;
    std::vector<std::int32_t> deleted;
};

// Enters each name as a key with empty lists. A type that was both created and updated is reported
// twice but gets one map entry, and so one JSON member. Indexes whose getter returns 0 or less are
// skipped.
template <typename Getter>
void CollectTypes(std::int32_t count, Getter getName, std::map<std::u16string, TypeChanges>& types)
{
    for (std::int32_t i = 0; i < count; ++i) {
        char16_t name[kTypeNameLength] = {};
        if (getName(i, name) > 0)
            types[name];
    }
}

} // namespace

// First gathers the type keys, then fills the lists of each key, then writes them. A log whose
// only change is the created employee 5 gives {"employee":{"d":[5]}}.
std::u16string BuildReverseChange(qmt_data::ITransactionLog& log)
{
    std::map<std::u16string, TypeChanges> types;
    CollectTypes(
        log.GetCreatedTypeCount(true),
        [&](std::int32_t i, char16_t* name) { return log.GetCreatedType(i, name, kTypeNameLength, true); },
        types);
    CollectTypes(
        log.GetUpdatedTypeCount(),
        [&](std::int32_t i, char16_t* name) { return log.GetUpdatedType(i, name, kTypeNameLength); }, types);
    CollectTypes(
        log.GetDeletedTypeCount(),
        [&](std::int32_t i, char16_t* name) { return log.GetDeletedType(i, name, kTypeNameLength); }, types);

    std::u16string text = u"{";
    bool firstType = true;
    for (auto& [key, changes] : types) {
        // The flag must be the same here and in GetCreatedIDs below, because this count sizes the
        // buffer that call fills.
        const std::int32_t created = log.GetCreatedIDCount(key.c_str(), true);
        if (created > 0) {
            changes.created.resize(static_cast<std::size_t>(created));
            // Cuts the list to the number of ids really written; a negative result counts as none.
            changes.created.resize(static_cast<std::size_t>(
                std::max(0, log.GetCreatedIDs(key.c_str(), changes.created.data(), true))));
        }
        const std::int32_t updated = log.GetUpdatedCount(key.c_str());
        for (std::int32_t i = 0; i < updated; ++i) {
            // The call without a buffer only asks for the length, which excludes the terminator:
            // 20 characters need a buffer of 21. An item with no text, or with another length on
            // the second call, is left out.
            const std::int32_t length = log.GetUpdatedJSON(key.c_str(), i, nullptr, 0);
            if (length <= 0)
                continue;
            std::u16string json(static_cast<std::size_t>(length) + 1, u'\0');
            if (log.GetUpdatedJSON(key.c_str(), i, json.data(), length + 1) != length)
                continue;
            json.resize(static_cast<std::size_t>(length));
            changes.updated.push_back(std::move(json));
        }
        const std::int32_t deleted = log.GetDeletedIDCount(key.c_str());
        if (deleted > 0) {
            changes.deleted.resize(static_cast<std::size_t>(deleted));
            changes.deleted.resize(static_cast<std::size_t>(
                std::max(0, log.GetDeletedIDs(key.c_str(), changes.deleted.data()))));
        }

        std::u16string members;
        const auto add = [&members](std::u16string_view name, const std::u16string& value) {
            if (!members.empty())
                members += u',';
            members += u'"';
            members += name;
            members += u"\":";
            members += value;
        };
        if (!changes.created.empty())
            add(u"d", NumberArray(changes.created));
        if (!changes.updated.empty()) {
            std::u16string array = u"[";
            for (std::size_t i = 0; i < changes.updated.size(); ++i)
                array += (i > 0 ? u"," : u"") + changes.updated[i];
            add(u"u", array + u"]");
        }
        if (!changes.deleted.empty())
            add(u"ud", NumberArray(changes.deleted));
        if (!firstType)
            text += u',';
        firstType = false;
        text += JsonName(key) + u":{" + members + u"}";
    }
    return text + u"}";
}

CScheduleDataUndoItem::CScheduleDataUndoItem(std::u16string description, qmt_data::ITransactionLog* log)
    : CUndoItemBase(std::move(description)), m_log(log)
{
}

CScheduleDataUndoItem::~CScheduleDataUndoItem()
{
    if (m_log != nullptr)
        m_log->Release();
}

// The question comes before anything is posted, so answering No returns 5 with the list unchanged.
int CScheduleDataUndoItem::Undo(CUndoList& list)
{
    bool clearAfter = false;
    qmt_data::IData* data = list.GetData();
    if (m_log != nullptr && m_log->GetCreatedIDCount(u"employee", true) > 0 && data != nullptr &&
        data->IsCurrentUserRestricted()) {
        // A restricted user may lose sight of the employees again; the rest
        // of the list could then refer to items the user cannot reach.
        // Enter answers No: the question warns of a loss.
        if (!AskQuestion(UndoCreatedEmployeesStringId))
            return 5;
        // Only noted for now: clearing here would destroy this item while it runs, and would lose
        // the list even if the post failed.
        clearAfter = true;
    }
    // After a result of 0 this object no longer exists; the lines below use only locals and the
    // list.
    const int result = Execute(list, true);
    if (result != 0)
        return result;
    // Also removes the redo item that Execute has just added, so this undo cannot be redone.
    if (clearAfter)
        list.ClearUndoList();
    return 0;
}

// An item on the redo stack holds the log of the undo's own post, so reversing that log applies
// the original change again.
int CScheduleDataUndoItem::Redo(CUndoList& list)
{
    return Execute(list, false);
}

int CScheduleDataUndoItem::Execute(CUndoList& list, bool undo)
{
    qmt_rest_api::IRestAPI* rest = list.GetRestClient();
    if (rest == nullptr || m_log == nullptr)
        return 5;
    const std::u16string changes = BuildReverseChange(*m_log);
    qmt_data::ITransactionLog* newLog = nullptr;
    int result;
    {
        // The inner block ends the wait cursor before a message box can open.
        qmt_rest::CWaitCursor wait;
        // No description: the reverse post pushes no item of its own.
        result = rest->PostScheduleData(changes.c_str(), u"", &newLog);
    }
    // On failure no item takes over the new log, so it is released here. The executing item stays
    // on its stack and can be tried again.
    if (result != 0) {
        if (newLog != nullptr)
            newLog->Release();
        if (result == 4)
            MessageBoxById(UndoDuplicateStringId, MessageIcon::Error);
        return result;
    }
    // The new item becomes the owner of the log. The description is copied, since this item still
    // needs its own until it is destroyed.
    auto reverse = std::make_unique<CScheduleDataUndoItem>(m_description, newLog);
    // Last step: this item is destroyed here.
    list.ReplaceExecuted(undo, std::move(reverse));
    return 0;
}

CUndoList::CUndoList(qmt_rest_api::IRestAPI* rest, qmt_data::IData* data, qmt_settings::ISettings* settings,
                     qmt_app_api::IAppEvents* events)
    : m_rest(rest), m_data(data), m_settings(settings), m_events(events)
{
}

CUndoList::~CUndoList()
{
    // Quietly: nobody listens any more.
    m_undo.clear();
    m_redo.clear();
}

void CUndoList::PushUndoItem(CUndoItemBase* item, bool clearRedo, bool fire)
{
    if (item == nullptr)
        return;
    m_undo.emplace_back(item);
    ApplyLimit();
    if (clearRedo)
        m_redo.clear();
    if (fire)
        Fire();
}

// Reads the setting on each call, so a changed limit counts from the next push. With a limit of 2,
// a third item pushes out the first. At most one item goes per call; both callers have just added
// one.
void CUndoList::ApplyLimit()
{
    const int limit = m_settings ? m_settings->GetSetting("UndoLimit", false)->GetInt(1000) : 1000;
    if (limit > 0 && m_undo.size() > static_cast<std::size_t>(limit))
        m_undo.erase(m_undo.begin());
}

void CUndoList::ClearUndoList()
{
    if (m_undo.empty() && m_redo.empty())
        return;
    m_undo.clear();
    m_redo.clear();
    Fire();
}

// Returns the item's result directly, because the item may be gone by then.
int CUndoList::Undo()
{
    return m_undo.empty() ? 0 : m_undo.back()->Undo(*this);
}

int CUndoList::Redo()
{
    return m_redo.empty() ? 0 : m_redo.back()->Redo(*this);
}

void CUndoList::Fire()
{
    if (m_events != nullptr)
        m_events->Fire(qmt_app_api::AppEventUndoListChanged, false);
}

// An undo moves from m_undo to m_redo, a redo the other way. The pop destroys the item whose
// Execute is still running, so it follows the push, and the event is fired once both stacks are
// final.
void CUndoList::ReplaceExecuted(bool undo, std::unique_ptr<CUndoItemBase> reverse)
{
    auto& from = undo ? m_undo : m_redo;
    auto& to = undo ? m_redo : m_undo;
    to.push_back(std::move(reverse));
    if (!undo)
        ApplyLimit();
    // The executing item is the last of its own stack; the limit only trims
    // the oldest end of the other one.
    if (!from.empty())
        from.pop_back();
    Fire();
}
