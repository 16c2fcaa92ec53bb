#pragma once
// CDataLoader: reads a data document of the schedule service into the
// collections of the data object, as a full load or as an incremental update
// that records the current user's own changes into a transaction log.
//
// The document is walked with the JSON parser's pull interface: the root
// object, the type objects and their arrays member by member, each item read
// into one reused object. Document: a JSON object whose members are data-type keys (value
// {"cu": [items], "d": [{"id": n}]}), information members handed to the host
// ("timestamps", "user", "schedule", "notification"; "debug_info" is dropped)
// and "restricted_access" ([{"id": n, "permissions": "read-only" |
// "read-and-write"}]). A sorted document already lists its members in
// processing order and is read in one pass, one array element in memory at a
// time; an unsorted one is indexed first (its members' places marked) and
// then read member by member in the order of the data-type numbers.
//
// A sorted UTF-8 document can also be fed in pieces as it arrives (BeginStream,
// FeedStream, EndStream): the same reading, step by step (the root, a type's
// opening, an operation's array, one item, one information member), each step
// run again from its start when a piece ended inside it. Only the bytes of
// that one step are kept from one piece to the next, never the document.
//
// Failures carry a message and a code: 3001 a part of the wrong JSON kind,
// 3002 invalid or dangling data, 3003 an unrecognised key, 3000 anything else
// (JSON syntax errors among them).

#include "ItemBase.h"
#include "qmt_data_item.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qmt_json {
class CJSONParser;
}

namespace qmt_data {

class CTransactionLog;

// What the loader needs of the data object: the top-level collections, the
// handlers and listeners, the last error and the loading state.
class ILoadTarget
{
public:
    // The top-level collection of a data-type number 1 to 13.
    virtual CItemsBase& TopLevel(std::int32_t type) = 0;
    virtual void InvalidateCaches() = 0;
    // Tells the collections that follow the changed types (groups, employees).
    virtual void TypesChanged(const std::set<std::u16string>& changedKeys) = 0;
    virtual void Notify(std::int32_t mode, const std::set<std::u16string>& changedKeys) = 0;
    // Hands an information member to the host; false when the host refuses it.
    virtual bool CallMetaDataHandler(const std::u16string& key, const std::u16string& json) = 0;
    virtual void CallLoadedHandler() = 0;
    virtual void SetLastError(std::u16string message, std::int32_t code) = 0;
    virtual void SetLoaded(bool loaded) = 0;
    virtual void SetLoading(bool loading) = 0;
    // Sets the access level that the restricted-access list gives an employee.
    virtual void SetEmployeeAccessLevel(CItemBase* employee, std::int32_t level) = 0;

protected:
    ~ILoadTarget() = default;
};

class CDataLoader
{
public:
    explicit CDataLoader(ILoadTarget& data);
    ~CDataLoader();

    // Reads the document. True on success; on failure the data object's last
    // error is set. An empty or null text succeeds at once and changes nothing.
    bool Parse(const char16_t* text, bool fullLoad, bool sorted, CTransactionLog* log,
               ProgressCallback progress, void* context);
    // The same for UTF-8 text (the service's body as it arrives), read
    // without converting it first; NUL bytes are text like any other.
    bool ParseUtf8(const char* text, std::size_t length, bool fullLoad, bool sorted, CTransactionLog* log,
                   ProgressCallback progress, void* context);

    // A full load of a sorted UTF-8 document in pieces. FeedStream is false
    // once the document has failed (the target's last error says why);
    // EndStream is false when it is incomplete or invalid. Neither calls the
    // loaded handler nor tells anyone: the document's items stay where they
    // were read until CompleteLoad of the data object that takes them over.
    void BeginStream(ProgressCallback progress, void* context);
    bool FeedStream(const char* bytes, std::size_t length);
    bool EndStream();
    // A full load of a whole unsorted UTF-8 document, read into this data
    // object for a later CompleteLoad of the object that takes it over: like
    // the stream, it neither calls the loaded handler nor settles anything
    // that needs the current user, who is known only there.
    bool ReadWholeUtf8(const char* text, std::size_t length, ProgressCallback progress, void* context);
    // The keys of the members that the stream or the whole read took.
    const std::set<std::u16string>& StreamKeys() const;
    // What a full load does after its last item: the loaded handler, then
    // caches dropped, the types told, the data marked as loaded, listeners.
    bool CompleteLoad(const std::set<std::u16string>& changedKeys);

private:
    struct ParseRun;
    struct Stream;

    // `blank`: the text holds nothing but whitespace.
    // `complete`: finish the load here (else its keys are kept for
    // CompleteLoad of another object).
    bool Run(qmt_json::CJSONParser& parser, bool blank, bool fullLoad, bool sorted, CTransactionLog* log,
             ProgressCallback progress, void* context, bool complete = true);
    void ReadSorted(qmt_json::CJSONParser& parser, bool blank, ParseRun& run);
    void ReadUnsorted(qmt_json::CJSONParser& parser, ParseRun& run);
    void ProcessMember(const std::u16string& name, qmt_json::CJSONParser& parser, ParseRun& run);
    void ProcessItems(std::int32_t type, const std::u16string& name, qmt_json::CJSONParser& parser,
                      ParseRun& run);
    void CreateOrUpdate(std::int32_t type, const std::u16string& name, const qmt_json::CJSONObject& element,
                        ParseRun& run);
    void Delete(std::int32_t type, const std::u16string& name, const qmt_json::CJSONObject& element,
                ParseRun& run);
    void ApplyRestrictedAccess(qmt_json::CJSONParser& parser, ParseRun& run);
    CItemsBase& TargetCollection(std::int32_t type, const qmt_json::CJSONObject& element, ParseRun& run);
    // Every collection that holds items of the type, in their owners' order.
    std::vector<CItemsBase*> CollectionsOfType(std::int32_t type);
    // Drops caches, tells the registered collections and the listeners; marks
    // the data as loaded after a successful document.
    void Finish(std::int32_t mode, const std::set<std::u16string>& changedKeys, bool succeeded);
    void CountRecord(ParseRun& run);
    // Runs the stream's steps over `length` bytes from `position` on; the
    // position where a step that the bytes cut short starts, or where the
    // first step at or after `until` would start, or `length` once the
    // document is read. With `last` nothing more comes: a cut step is the
    // document's error, and `until` is not looked at.
    std::size_t RunSteps(const char* text, std::size_t length, std::size_t position, bool last,
                         std::size_t until);
    // One step; false when the document's root object has ended.
    bool Step(Stream& stream);
    void FailStream();

    ILoadTarget& m_data;
    std::uint32_t m_records = 0;
    std::unique_ptr<Stream> m_stream;
    std::set<std::u16string> m_readKeys; // the members of the last whole read for another object
};

} // namespace qmt_data
