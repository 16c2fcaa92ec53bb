#pragma once
// GroupEditor.h: the group dialog's model without Qt: the fields it shows,
// what a new group, a copy and an edited group start with, the checks of a
// save (empty name, a sibling of exactly that name) and the save itself:
// one change document with the group under "c" or "u" (and whatever the
// caller adds for the group's own lists), posted with its transaction log so
// that a created group's id is known. Only result 0 gives that id.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qmt_data {
class IData;
class IGroup;
} // namespace qmt_data

namespace qmt_rest {
class CScheduleDataChanges;
}

namespace qmt_rest_api {
class IRestAPI;
}

namespace qmt_staff {

struct GroupFields
{
    std::u16string name;
    std::u16string shortName;
    std::uint32_t nameText = 0x000000;
    std::uint32_t nameBackground = 0xE0E0E0;
    std::uint32_t scheduleText = 0x000000;
    std::uint32_t scheduleBackground = 0xE0E0E0;
    bool bold = false;
};

enum class GroupProblem
{
    None,
    EmptyName,
    SiblingHasName,
};

class CGroupEditor
{
public:
    static constexpr std::size_t kMaxNameLength = 100;

    // parent: the group under which a new group is made, and whose children
    // are searched for duplicates (null for the root). group: the group to
    // copy (createNew) or to edit; null for a new group.
    CGroupEditor(qmt_data::IData* data, qmt_data::IGroup* parent, qmt_data::IGroup* group, bool createNew);

    bool IsNew() const { return m_edited == nullptr; }
    qmt_data::IGroup* Edited() const { return m_edited; }
    qmt_data::IGroup* Parent() const { return m_parent; }

    // The fields the dialog starts with: the group's (a copy's name with the
    // suffix, cut to fit), or `defaults` for a new group.
    GroupFields InitialFields(std::u16string_view copySuffix, const GroupFields& defaults) const;

    GroupProblem Check(const GroupFields& fields) const;

    // Builds and posts the document: the group (an edited group keeps every
    // field the dialog does not show; a new one gets its parent and the next
    // position over all groups), then `addLists` for the pages' changes
    // (false: they could not be added, and nothing is posted). Answers the
    // REST result; on 0 for a new group `newId` receives its id from the
    // transaction log (-1 when the log has none).
    int Save(qmt_rest_api::IRestAPI* rest, const GroupFields& fields, std::u16string_view createDescription,
             std::u16string_view updateDescription,
             const std::function<bool(qmt_rest::CScheduleDataChanges&)>& addLists, std::int32_t& newId) const;

private:
    qmt_data::IData* m_data;
    qmt_data::IGroup* m_parent;
    qmt_data::IGroup* m_source;
    qmt_data::IGroup* m_edited;
};

} // namespace qmt_staff
