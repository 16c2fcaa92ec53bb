#pragma once
// CMasterDataItemDlg: the Qt shell of the one master-data item editor (the
// item-editor model of Shared/Toolkit/MasterData): the title by the three
// title texts, OK disabled in read-only mode, the message and the focus of
// a name problem, and the reaction to the service's answer after a save
// (only success ends the dialog as saved; a refused duplicate asks whether
// to go back; a failure keeps the dialog open). A kind's item dialog derives
// from it and adds its fields. Only the dialogs whose kind says so may be
// resized (their size is kept under their own key).

#include <ItemEditor.h>
#include <ResizeDialog.h>
#include <ResourceLibrary.h>
#include <WaitCursor.h>

namespace qmt_masterdata {

struct ItemDialogTexts
{
    int titleNew = 0;
    int titleEdit = 0;
    int titleReadOnly = 0;
    int createDescription = 0;
    int updateDescription = 0;
    int emptyName = 0;
    int sameName = 0;
    int emptyShortName = 0;
    int conflictQuestion = 0;
};

class CMasterDataItemDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int NameEditId = 1041;
    static constexpr int ShortNameEditId = 1042;
    static constexpr int CopySuffixStringId = 3040;
    static constexpr std::size_t kMaxNameLength = 100;

protected:
    // sizeKey: the settings key of a resizable dialog's size; null for a
    // dialog of fixed layout.
    CMasterDataItemDlg(int templateId, const ItemDialogTexts& texts, QWidget* parent,
                       qmt_settings::ISettings* settings = nullptr, const char* sizeKey = nullptr);

    bool OnInitDialog() override;
    void done(int code) override;

    // The title and the OK button.
    void InitItemDialog(std::int32_t editedId, bool readOnly);
    // Shows the problem's message and moves the focus to its edit; false
    // when there is none.
    bool ShowNameProblem(NameProblem problem);
    // Acts on a save's result: ends the dialog, asks the conflict question,
    // or stays open.
    void FinishSave(int result);
    // The save after the checks: the editor's scratch item, `apply` putting
    // the dialog's fields on it, the post under a wait cursor with the
    // create or update description, and FinishSave.
    template <typename Item, typename Apply>
    void SaveItem(const CItemEditor<Item>& editor, qmt_rest_api::IRestAPI* rest, Apply apply)
    {
        Item* scratch = editor.CreateScratch();
        if (scratch != nullptr)
            apply(scratch);
        int result;
        {
            qmt_platform::CWaitCursor wait;
            result = editor.Save(rest, scratch, qmt_platform::ResString(m_texts.createDescription),
                                 qmt_platform::ResString(m_texts.updateDescription));
        }
        FinishSave(result);
    }
    // Gives the control the focus when it exists and is enabled.
    void FocusControl(int controlId);

    ItemDialogTexts m_texts;

private:
    qmt_settings::ISettings* m_sizeSettings;
    const char* m_sizeKey;
};

// Data exchange with the toolkit's controls that the item dialogs share:
// a colour button (CColorPickerButton), a decimal edit (CDoubleEdit) and an
// integer edit (CIntEdit). Saving re-validates the edit's text; a text that
// does not validate fails the pass at the edit. A missing control is left
// alone.
void DDX_ColourButton(CDataExchange& dx, int controlId, std::uint32_t& colour);
void DDX_DoubleEdit(CDataExchange& dx, int controlId, double& value);
void DDX_IntEdit(CDataExchange& dx, int controlId, int& value);

} // namespace qmt_masterdata
