#pragma once
// ItemEditor.h: the one model of the master-data item dialogs, without Qt:
// which item the dialog edits (none for a new item or a copy), the name of a
// copy, the checks every save makes, the scratch item the save fills, the
// position of a new item, the change document with its one item, the post,
// and what the dialog does with the service's answer. The dialogs add their
// fields and their own checks; the kind's traits (MasterDataKinds.h) give
// the collection and the shared getters.

#include "MasterDataKinds.h"
#include "MasterDataList.h"

#include <ScheduleDataChanges.h>
#include <ShortForms.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_rest_api {
class IRestAPI;
}

namespace qmt_masterdata {

// The text cut to at most maxLength UTF-16 code units, never between the two
// halves of a surrogate pair (the display toolkit's one cut).
using qmt_toolkit::CutToLength;

// The name of a copy: the name cut so that it and the suffix fit in
// maxLength, then the suffix (cut itself when it alone is too long).
std::u16string CopyName(std::u16string_view name, std::u16string_view suffix, std::size_t maxLength);

// What stops a save, in the order the checks run.
enum class NameProblem
{
    None,
    EmptyName,
    SameName,       // another item of the collection has exactly this name (letter case counts)
    EmptyShortName, // only for kinds with a short name
};

// What an item dialog does with the result of its post.
enum class SaveOutcome
{
    End,          // end the dialog with endCode
    AskConflict,  // the service refused a duplicate: ask whether to go back to the dialog
    StayOpen,     // the failure was reported; the user may retry or cancel
};
struct SaveReaction
{
    SaveOutcome outcome = SaveOutcome::StayOpen;
    int endCode = 0;
};
// Only 0 is success (end with IDOK); 4 asks the conflict question; 1 to 3
// end with 1001 to 1003; every other code keeps the dialog open.
SaveReaction ReactToSaveResult(int result);
// After the conflict question: Yes goes back to the name, No ends with 1000.
SaveReaction ReactToConflictAnswer(bool goBack);

// Posts the document's JSON text with the description; the REST result (6
// without a client).
int PostChanges(qmt_rest_api::IRestAPI* rest, const qmt_rest::CScheduleDataChanges& changes,
                std::u16string_view description);

// The largest position of the collection's items (at least 0) + 1.
template <typename Item> std::int32_t NextPosition(typename Kind<Item>::Collection* collection)
{
    std::int32_t largest = 0;
    for (Item* item : AllItems<Item>(collection))
        largest = std::max(largest, Kind<Item>::Position(item));
    return largest + 1;
}

template <typename Item> class CItemEditor
{
public:
    using Traits = Kind<Item>;
    using Collection = typename Traits::Collection;

    // item null: a new item. Item given: edit it, or with copy a new item
    // whose fields the dialog takes from it.
    CItemEditor(qmt_data::IData* data, Item* item, bool copy, bool readOnly)
        : m_data(data), m_source(item), m_edited(copy ? nullptr : item), m_readOnly(readOnly)
    {
    }

    Item* Edited() const { return m_edited; }
    // The item whose fields the dialog shows at first (the edited item or
    // the copy's original); null for a new item.
    Item* Source() const { return m_source; }
    bool IsNew() const { return m_edited == nullptr; }
    bool IsCopy() const { return m_edited == nullptr && m_source != nullptr; }
    bool IsReadOnly() const { return m_readOnly; }
    std::int32_t EditedId() const { return m_edited != nullptr ? m_edited->GetID() : 0; }
    Collection* Items() const { return Traits::Of(m_data); }
    qmt_data::IData* Data() const { return m_data; }

    // The name the dialog starts with: the source's name, for a copy with the
    // suffix (cut to the maximum); empty for a new item.
    std::u16string InitialName(std::u16string_view copySuffix, std::size_t maxLength) const
    {
        if (m_source == nullptr)
            return {};
        const char16_t* name = Traits::Name(m_source);
        const std::u16string_view text = name != nullptr ? name : u"";
        return IsCopy() ? CopyName(text, copySuffix, maxLength) : std::u16string(text);
    }

    // Empty name, then a name another item carries, then (when the kind has
    // one) an empty short name.
    NameProblem CheckNames(std::u16string_view name, const std::u16string* shortName = nullptr) const
    {
        if (name.empty())
            return NameProblem::EmptyName;
        for (Item* item : AllItems<Item>(Items())) {
            const char16_t* other = Traits::Name(item);
            if (item != m_edited && other != nullptr && name == other)
                return NameProblem::SameName;
        }
        if (shortName != nullptr && shortName->empty())
            return NameProblem::EmptyShortName;
        return NameProblem::None;
    }

    // A detached item of the collection; when editing, a copy of the edited
    // item (its id and every field, so fields the dialog does not show keep
    // their stored values). Null without a collection. The caller sets the
    // dialog's fields and hands it to Save.
    Item* CreateScratch() const
    {
        Collection* items = Items();
        if (items == nullptr)
            return nullptr;
        Item* scratch = items->CreateItem();
        if (scratch != nullptr && m_edited != nullptr)
            Traits::CopyFrom(scratch, m_edited);
        return scratch;
    }

    // Gives a new item its position, files the scratch item (the document
    // owns it from here) under "u" when editing, "c" when creating, and
    // posts; the REST result. `extra` may add further changes first.
    template <typename Extra = void (*)(qmt_rest::CScheduleDataChanges&)>
    int Save(qmt_rest_api::IRestAPI* rest, Item* scratch, std::u16string_view createDescription,
             std::u16string_view updateDescription, Extra extra = [](qmt_rest::CScheduleDataChanges&) {}) const
    {
        qmt_rest::CScheduleDataChanges changes(true);
        if (scratch == nullptr)
            return 6;
        if (IsNew())
            Traits::SetPosition(scratch, NextPosition<Item>(Items()));
        qmt_rest::CScheduleDataChanges::AddItem(IsNew() ? changes.created : changes.updated, scratch);
        extra(changes);
        return PostChanges(rest, changes, IsNew() ? createDescription : updateDescription);
    }

private:
    qmt_data::IData* m_data;
    Item* m_source;
    Item* m_edited;
    bool m_readOnly;
};

// Deletes one item: a document with the live item under "d", posted with the
// description; the REST result.
int PostDeletion(qmt_rest_api::IRestAPI* rest, qmt_data::IItem* item, std::u16string_view description);

} // namespace qmt_masterdata
