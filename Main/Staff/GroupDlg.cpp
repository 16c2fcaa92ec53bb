#include "GroupDlg.h"

#include <ResourceLibrary.h>
#include <WaitCursor.h>
#include <qmt_data_groups.h>
#include <qmt_settings.h>

namespace qmt_staff {

const qmt_masterdata::ItemDialogTexts CGroupDlg::kTexts = {
    .titleNew = 7900,
    .titleEdit = 7901,
    .titleReadOnly = 7902,
    .createDescription = 7910,
    .updateDescription = 7911,
    .emptyName = 7920,
    .sameName = 7921,
    .emptyShortName = 0,
    .conflictQuestion = 7922,
};

GroupFields NewGroupDefaults(qmt_settings::ISettings* settings)
{
    GroupFields fields;
    if (settings == nullptr)
        return fields;
    const auto colour = [settings](const char* key, std::uint32_t& value) {
        value = settings->GetSetting(key, true)->GetColor(value);
    };
    colour("GroupDlgDefaultNameFgColor", fields.nameText);
    colour("GroupDlgDefaultNameBkColor", fields.nameBackground);
    colour("GroupDlgDefaultScheduleFgColor", fields.scheduleText);
    colour("GroupDlgDefaultScheduleBkColor", fields.scheduleBackground);
    fields.bold = settings->GetSetting("GroupDlgDefaultBoldText", true)->GetBool(fields.bold);
    return fields;
}

CGroupDlg::CGroupDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IGroup* parent,
                     qmt_data::IGroup* group, bool createNew, bool readOnly, QWidget* parent_)
    : CMasterDataItemDlg(TemplateId, kTexts, parent_), m_services(services),
      m_editor(services.data, parent, group, createNew || group == nullptr), m_readOnly(readOnly)
{
    m_fields = m_editor.InitialFields(qmt_platform::ResString(CopySuffixStringId),
                                      group == nullptr ? NewGroupDefaults(services.settings) : GroupFields{});
}

bool CGroupDlg::OnInitDialog()
{
    CMasterDataItemDlg::OnInitDialog();
    InitItemDialog(m_editor.Edited() != nullptr ? m_editor.Edited()->GetID() : 0, m_readOnly);
    // The group's leave bans and special periods are not edited here yet:
    // the page list and its place stay hidden.
    for (int id : {PageListId, PagePlaceholderId}) {
        if (QWidget* control = GetDlgItem(id))
            control->hide();
    }
    FocusControl(NameEditId);
    return false;
}

void CGroupDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, NameEditId, m_fields.name);
    DDV_MaxChars(dx, NameEditId, int(kMaxNameLength));
    DDX_Text(dx, ShortNameEditId, m_fields.shortName);
    DDV_MaxChars(dx, ShortNameEditId, int(kMaxNameLength));
    qmt_masterdata::DDX_ColourButton(dx, NameTextColourId, m_fields.nameText);
    qmt_masterdata::DDX_ColourButton(dx, NameBackgroundColourId, m_fields.nameBackground);
    qmt_masterdata::DDX_ColourButton(dx, ScheduleTextColourId, m_fields.scheduleText);
    qmt_masterdata::DDX_ColourButton(dx, ScheduleBackgroundColourId, m_fields.scheduleBackground);
    DDX_Check(dx, BoldId, m_fields.bold);
}

void CGroupDlg::OnOK()
{
    if (m_readOnly || !UpdateData(true))
        return;
    switch (m_editor.Check(m_fields)) {
    case GroupProblem::EmptyName:
        ShowNameProblem(qmt_masterdata::NameProblem::EmptyName);
        return;
    case GroupProblem::SiblingHasName:
        ShowNameProblem(qmt_masterdata::NameProblem::SameName);
        return;
    case GroupProblem::None:
        break;
    }
    int result;
    std::int32_t newId = -1;
    {
        qmt_platform::CWaitCursor wait;
        result = m_editor.Save(m_services.rest, m_fields, qmt_platform::ResString(m_texts.createDescription),
                               qmt_platform::ResString(m_texts.updateDescription), {}, newId);
    }
    if (result == 0)
        m_newGroupId = m_editor.IsNew() ? newId : -1;
    FinishSave(result);
}

} // namespace qmt_staff
