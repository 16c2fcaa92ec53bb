/*
 * Supplies the shared item and list dialogs of the master data with what is particular to
 * workplaces: text ids, setting keys and the fields to exchange. The item dialog copies the
 * workplace into its members when constructed, moves them to and from the controls in
 * DoDataExchange, and on OK checks the names before SaveItem receives a callback that writes the
 * members to a workplace.
 */
#include "WorkplaceDlg.h"

#include <InUse.h>
#include <ResourceLibrary.h>
#include <WaitCursor.h>
#include <qmt_data_workplaces.h>

namespace qmt_organisation {

const qmt_masterdata::ItemDialogTexts CWorkplaceDlg::kTexts = {
    .titleNew = 7270,
    .titleEdit = 7271,
    .titleReadOnly = 7272,
    .createDescription = 7275,
    .updateDescription = 7276,
    .emptyName = 7280,
    .sameName = 7282,
    .emptyShortName = 7281,
    .conflictQuestion = 7283,
};

CWorkplaceDlg::CWorkplaceDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IWorkplace* workplace,
                             bool copy, bool readOnly, QWidget* parent)
    : CMasterDataItemDlg(TemplateId, kTexts, parent), m_services(services),
      m_editor(services.data, workplace, copy, readOnly)
{
    // Without a workplace the members stay empty and not hidden. The short name is tested for null
    // because a std::u16string cannot be assigned from a null pointer.
    if (workplace != nullptr) {
        m_name = m_editor.InitialName(qmt_platform::ResString(CopySuffixStringId), kMaxNameLength);
        m_shortName = workplace->GetShortName() != nullptr ? workplace->GetShortName() : u"";
        m_hidden = workplace->GetHidden();
    }
}

bool CWorkplaceDlg::OnInitDialog()
{
    CMasterDataItemDlg::OnInitDialog();
    InitItemDialog(m_editor.EditedId(), m_editor.IsReadOnly());
    return true;
}

void CWorkplaceDlg::DoDataExchange(CDataExchange& dx)
{
    // As in MFC, each length check directly follows the exchange of the control it belongs to.
    DDX_Text(dx, NameEditId, m_name);
    DDV_MaxChars(dx, NameEditId, int(kMaxNameLength));
    DDX_Text(dx, ShortNameEditId, m_shortName);
    DDV_MaxChars(dx, ShortNameEditId, int(kMaxNameLength));
    DDX_Check(dx, HiddenId, m_hidden);
}

void CWorkplaceDlg::OnOK()
{
    // UpdateData fills the members from the controls, so it has to run before the names are
    // checked. A read-only dialog stops before either step.
    if (m_editor.IsReadOnly() || !UpdateData(true))
        return;
    if (ShowNameProblem(m_editor.CheckNames(m_name, &m_shortName)))
        return;
    SaveItem(m_editor, m_services.rest, [this](qmt_data::IWorkplace* scratch) {
        scratch->SetName(m_name.c_str());
        scratch->SetShortName(m_shortName.c_str());
        scratch->SetHidden(m_hidden);
    });
}

const qmt_masterdata::ListDialogSetup CWorkplacesDlg::kSetup = {
    .templateId = TemplateId,
    .titleId = 7269,
    .sizeKey = "WorkplacesDlgLastSize",
    .showHiddenKey = "WorkplacesDlgShowHidden",
    .confirmDeleteKey = "WorkplacesDlgConfirmDelete",
    .deleteQuestionId = 7250,
    .deleteQuestionHasInUseVariant = true,
    .deleteDescriptionId = 7262,
};

// The show-hidden key is the one kSetup uses, so the list and the sort dialog share that setting.
const qmt_masterdata::SortDialogSetup CWorkplacesDlg::kSortSetup = {
    .titleId = 7290,
    .labelId = 7291,
    .descriptionId = 7293,
    .sizeKey = "SortWorkplacesDlgLastSize",
    .showHiddenKey = "WorkplacesDlgShowHidden",
};

CWorkplacesDlg::CWorkplacesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent)
    : TKindListDlg(kSetup, kSortSetup, qmt_masterdata::IsWorkplaceInUse, services, readOnly, parent)
{
}

} // namespace qmt_organisation
