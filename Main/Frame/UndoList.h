#pragma once
// CUndoList: the application's undo and redo stacks of schedule changes.
// Nothing is undone locally: an item builds the reverse change from the
// transaction log of the answer that applied the change, posts it through the
// REST client like any other change, and is replaced by an item holding the
// log of that reverse post on the other stack. The data module therefore only
// ever changes by the service's answers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_data {
class IData;
class ITransactionLog;
} // namespace qmt_data
namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_settings {
class ISettings;
}

class CUndoList;

class CUndoItemBase
{
public:
    explicit CUndoItemBase(std::u16string description) : m_description(std::move(description)) {}
    virtual ~CUndoItemBase() = default;
    CUndoItemBase(const CUndoItemBase&) = delete;
    CUndoItemBase& operator=(const CUndoItemBase&) = delete;

    // Result codes of the REST client; 0 on success. On success the item has
    // been replaced on the list (and destroyed): the caller must not touch it.
    virtual int Undo(CUndoList& list) = 0;
    virtual int Redo(CUndoList& list) = 0;

    const std::u16string& GetDescription() const { return m_description; }

protected:
    std::u16string m_description;
};

// Builds the reverse change ("schedule_data" member text) from a transaction
// log: one member per data-type key in ascending order, each with "d" (the
// ids the change created, dependants excluded), "u" (the earlier JSON of the
// items it updated) and "ud" (the ids it deleted), each only when not empty.
std::u16string BuildReverseChange(qmt_data::ITransactionLog& log);

class CScheduleDataUndoItem final : public CUndoItemBase
{
public:
    // Takes ownership of the log.
    CScheduleDataUndoItem(std::u16string description, qmt_data::ITransactionLog* log);
    ~CScheduleDataUndoItem() override;

    int Undo(CUndoList& list) override;
    int Redo(CUndoList& list) override;

    qmt_data::ITransactionLog* GetLog() const { return m_log; }

private:
    int Execute(CUndoList& list, bool undo);

    qmt_data::ITransactionLog* m_log;
};

class CUndoList
{
public:
    // Every pointer may be null (tests): without settings the limit is the
    // default, without events nothing is fired.
    CUndoList(qmt_rest_api::IRestAPI* rest, qmt_data::IData* data, qmt_settings::ISettings* settings,
              qmt_app_api::IAppEvents* events);
    ~CUndoList();
    CUndoList(const CUndoList&) = delete;
    CUndoList& operator=(const CUndoList&) = delete;

    void SetRestClient(qmt_rest_api::IRestAPI* rest) { m_rest = rest; }
    // The data object whose current user's rights decide whether an undo of
    // created employees asks first; null: nobody is asked.
    void SetData(qmt_data::IData* data) { m_data = data; }

    // Appends the item (taking ownership), drops the oldest item beyond
    // "UndoLimit" (default 1000; 0 or less: no limit), optionally empties
    // the redo stack and fires the undo-list event.
    void PushUndoItem(CUndoItemBase* item, bool clearRedo, bool fire);
    // Destroys every item; fires the undo-list event when anything went.
    void ClearUndoList();

    // Undoes or redoes the last item; 0 with an empty stack.
    int Undo();
    int Redo();

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    const std::vector<std::unique_ptr<CUndoItemBase>>& UndoItems() const { return m_undo; }
    const std::vector<std::unique_ptr<CUndoItemBase>>& RedoItems() const { return m_redo; }

    qmt_rest_api::IRestAPI* GetRestClient() const { return m_rest; }
    qmt_data::IData* GetData() const { return m_data; }

private:
    friend class CScheduleDataUndoItem;
    void ApplyLimit();
    void Fire();
    // Replaces the executing item (the last one of its stack) by its reverse
    // on the other stack.
    void ReplaceExecuted(bool undo, std::unique_ptr<CUndoItemBase> reverse);

    qmt_rest_api::IRestAPI* m_rest;
    qmt_data::IData* m_data;
    qmt_settings::ISettings* m_settings;
    qmt_app_api::IAppEvents* m_events;
    std::vector<std::unique_ptr<CUndoItemBase>> m_undo;
    std::vector<std::unique_ptr<CUndoItemBase>> m_redo;
};
