/*
 * Runs the dialog that creates, copies, edits or shows a group. The constructor takes the starting
 * fields from the editor and loads two child pages from the source group; OnInitDialog puts the
 * pages behind a list that shows one at a time; OnOK checks the fields and has the editor post
 * them together with the pages' changes. Both pages point to one scratch group, which is created
 * before them and released after them.
 */
#include "GroupDlg.h"

#include <DialogHelpers.h>
#include <QListWidget>
#include <QVBoxLayout>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <WaitCursor.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_settings.h>

namespace qmt_staff {

namespace {

constexpr int kLeaveBansStringId = 7915;
constexpr int kSpecialPeriodsStringId = 7916;
constexpr const char* kLastPageKey = "GroupDlgLastChildWindow";

} // namespace

// emptyShortName is 0 because the editor's check has no such problem: a group may do without a
// short name.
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

// Each value falls back to the one GroupFields starts with, so without settings the plain defaults
// come back.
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
    // Only a group without a source needs the settings; for a copy or an edit InitialFields takes
    // everything from the group and ignores the defaults.
    m_fields = m_editor.InitialFields(qmt_platform::ResString(CopySuffixStringId),
                                      group == nullptr ? NewGroupDefaults(services.settings) : GroupFields{});
    qmt_data::IGroups* groups = services.data != nullptr ? services.data->GetGroups() : nullptr;
    m_scratch = groups != nullptr ? groups->CreateItem() : nullptr;
    // Only an edited group passes its id on; a copy's items must not be tied to the group it was
    // copied from.
    if (m_scratch != nullptr && m_editor.Edited() != nullptr)
        m_scratch->SetID(m_editor.Edited()->GetID());
    m_leaveBans = std::make_unique<CGroupChildLeaveBansDlg>(m_scratch, readOnly, services.settings,
                                                            "GroupChildLeaveBansDlg");
    m_specialPeriods = std::make_unique<CGroupChildSpecialPeriodsDlg>(m_scratch, readOnly, services.settings,
                                                                      "GroupChildSpecialPeriodsDlg");
    // A copy loads the source's items as new ones; a new group has no source and starts with empty
    // pages.
    if (group != nullptr) {
        m_leaveBans->LoadFromGroup(group, m_editor.IsNew());
        m_specialPeriods->LoadFromGroup(group, m_editor.IsNew());
    }
}

// The members would be destroyed only after this body, when the scratch group is already gone,
// hence the explicit resets.
CGroupDlg::~CGroupDlg()
{
    // The pages' working items go before the group they were made from.
    m_leaveBans.reset();
    m_specialPeriods.reset();
    if (m_scratch != nullptr)
        m_scratch->ReleaseIfDetached();
}

bool CGroupDlg::OnInitDialog()
{
    CMasterDataItemDlg::OnInitDialog();
    InitItemDialog(m_editor.Edited() != nullptr ? m_editor.Edited()->GetID() : 0, m_readOnly);
    auto* pages = Control<QListWidget>(PageListId);
    QWidget* place = GetDlgItem(PagePlaceholderId);
    if (pages != nullptr && place != nullptr) {
        // ShowSelectedPage relies on this order: row 0 is leave bans, row 1 special periods.
        for (int text : {kLeaveBansStringId, kSpecialPeriodsStringId})
            pages->addItem(qmt_platform::LoadResString(text));
        qmt_controls::FitListToItems(*pages, qmt_controls::kPageListMaximumUnits);
        auto* layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
        for (CChildListPage* page : {static_cast<CChildListPage*>(m_leaveBans.get()),
                                     static_cast<CChildListPage*>(m_specialPeriods.get())}) {
            page->CreateChild(place);
            layout->addWidget(page);
        }
        const int last = pages->count() - 1;
        const int stored = m_services.settings != nullptr
                               ? m_services.settings->GetSetting(kLastPageKey, true)->GetInt(0)
                               : 0;
        // A stored row outside the list is pulled in: with two pages 5 becomes 1 and -1 becomes 0.
        pages->setCurrentRow(std::clamp(stored, 0, last));
        // Connected after the row is set, then called once by hand, so the first page shows even
        // if the row did not change.
        connect(pages, &QListWidget::currentRowChanged, this, [this] { ShowSelectedPage(); });
        ShowSelectedPage();
    }
    FocusControl(NameEditId);
    return false;
}

// Without the list control the leave bans show; with no row selected (-1) both pages are hidden.
void CGroupDlg::ShowSelectedPage()
{
    auto* pages = Control<QListWidget>(PageListId);
    const int selected = pages != nullptr ? pages->currentRow() : 0;
    m_leaveBans->setVisible(selected == 0);
    m_specialPeriods->setVisible(selected == 1);
}

// The row is stored before closing whatever the code, so Cancel remembers it as well as OK.
void CGroupDlg::done(int code)
{
    auto* pages = Control<QListWidget>(PageListId);
    if (pages != nullptr && m_services.settings != nullptr &&
        m_services.settings->GetSetting("GroupDlgRememberLastChildWindow", true)->GetBool(true))
        m_services.settings->SetInt(kLastPageKey, pages->currentRow());
    CMasterDataItemDlg::done(code);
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
        // The inner block ends the wait cursor before FinishSave reacts to the result.
        qmt_platform::CWaitCursor wait;
        result = m_editor.Save(m_services.rest, m_fields, qmt_platform::ResString(m_texts.createDescription),
                               qmt_platform::ResString(m_texts.updateDescription),
                               [this](qmt_rest::CScheduleDataChanges& changes) {
                                   // If the leave bans cannot be added, the special periods are
                                   // not asked, and Save posts nothing.
                                   return m_leaveBans->AddChanges(changes) && m_specialPeriods->AddChanges(changes);
                               },
                               newId);
    }
    // Set before FinishSave, since the caller reads the id once the dialog has ended.
    if (result == 0)
        m_newGroupId = m_editor.IsNew() ? newId : -1;
    FinishSave(result);
}

} // namespace qmt_staff
