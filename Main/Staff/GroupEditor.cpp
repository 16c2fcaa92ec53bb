/*
 * Turns a group into plain field values, checks them and writes them onto a freshly created item
 * that is posted to the service; the edited group itself is not changed here. Whether there is an
 * edited group decides the rest: name suffix, parent, position, description and log. The editor
 * keeps nothing between calls, and Save does not repeat Check, so the caller has to run Check
 * first.
 */
#include "GroupEditor.h"

#include "GroupRules.h"

#include <ItemEditor.h>
#include <RequestResults.h>
#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_transaction_log.h>
#include <qmt_rest_api.h>

namespace qmt_staff {

// A new group has neither source nor edited group, a copy has only the source, and an edit has
// both as the same group.
CGroupEditor::CGroupEditor(qmt_data::IData* data, qmt_data::IGroup* parent, qmt_data::IGroup* group, bool createNew)
    : m_data(data), m_parent(parent), m_source(group), m_edited(createNew ? nullptr : group)
{
}

GroupFields CGroupEditor::InitialFields(std::u16string_view copySuffix, const GroupFields& defaults) const
{
    if (m_source == nullptr)
        return defaults;
    GroupFields fields;
    const char16_t* name = m_source->GetName();
    fields.name = name != nullptr ? name : u"";
    // A null source has already returned, so this is a copy.
    if (m_edited == nullptr)
        fields.name = qmt_masterdata::CopyName(fields.name, copySuffix, kMaxNameLength);
    const char16_t* shortName = m_source->GetShortName();
    fields.shortName = shortName != nullptr ? shortName : u"";
    fields.nameText = m_source->GetColorNameFg();
    fields.nameBackground = m_source->GetColorNameBk();
    fields.scheduleText = m_source->GetColorScheduleFg();
    fields.scheduleBackground = m_source->GetColorScheduleBk();
    fields.bold = m_source->GetBoldText();
    return fields;
}

GroupProblem CGroupEditor::Check(const GroupFields& fields) const
{
    if (fields.name.empty())
        return GroupProblem::EmptyName;
    // The edited group is passed so that its unchanged name does not clash with itself; a copy
    // passes null.
    if (SiblingNameTaken(m_parent, m_edited, fields.name))
        return GroupProblem::SiblingHasName;
    return GroupProblem::None;
}

int CGroupEditor::Save(qmt_rest_api::IRestAPI* rest, const GroupFields& fields, std::u16string_view createDescription,
                       std::u16string_view updateDescription,
                       const std::function<bool(qmt_rest::CScheduleDataChanges&)>& addLists,
                       std::int32_t& newId) const
{
    newId = -1;
    qmt_data::IGroups* groups = m_data != nullptr ? m_data->GetGroups() : nullptr;
    qmt_data::IGroup* group = groups != nullptr ? groups->CreateItem() : nullptr;
    if (rest == nullptr || group == nullptr) {
        if (group != nullptr)
            group->ReleaseIfDetached();
        return qmt_results::kOtherFailure;
    }
    qmt_rest::CScheduleDataChanges changes(true);
    // The whole group is copied first and the shown fields are set over it; the other way round
    // the copy would undo them. A copy starts from a fresh item and takes over only the shown
    // fields.
    if (m_edited != nullptr)
        group->CopyFrom(m_edited);
    else
        group->SetParentGroup(m_parent);
    group->SetName(fields.name.c_str());
    group->SetShortName(fields.shortName.c_str());
    group->SetColorNameFg(fields.nameText);
    group->SetColorNameBk(fields.nameBackground);
    group->SetColorScheduleFg(fields.scheduleText);
    group->SetColorScheduleBk(fields.scheduleBackground);
    group->SetBoldText(fields.bold);
    if (IsNew())
        group->SetPosition(NextGroupPosition(groups));
    qmt_rest::CScheduleDataChanges::AddItem(IsNew() ? changes.created : changes.updated, group);
    if (addLists && !addLists(changes))
        return qmt_results::kOtherFailure;

    std::u16string json;
    changes.ToJSON(json);
    // The view need not end in a null character, which c_str() guarantees.
    const std::u16string description(IsNew() ? createDescription : updateDescription);
    qmt_data::ITransactionLog* log = nullptr;
    const int result = rest->PostScheduleData(json.c_str(), description.c_str(), IsNew() ? &log : nullptr);
    // With a description the log belongs to the undo entry made of it: read,
    // never released here.
    if (log != nullptr && result == qmt_results::kSuccess)
        newId = log->GetFirstCreatedID(u"group");
    return result;
}

} // namespace qmt_staff
