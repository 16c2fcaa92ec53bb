/*
 * Runs the import dialog: the page shown takes, previews and checks the file, while the record
 * found for that page runs the import. Opening creates the pages and selects the last one used; a
 * page change sets the buttons again from the current record. OK goes through the page's check,
 * the confirmation and the run in that order, and each of them can leave the dialog open. The
 * records are held as plain pointers and read until the dialog is done, so they must outlive it.
 */
#include "ImportDlg.h"

#include <DialogHelpers.h>
#include <FileToolkit.h>
#include <MessageBox.h>
#include <PlanSettings.h>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <PlatformServices.h>
#include <ProgressRun.h>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeWidget>
#include <Questions.h>
#include <QUrl>
#include <ResourceLibrary.h>
#include <qmt_settings.h>

#include <exception>

namespace vm_filters {
namespace {

using qmt_plan::settings_detail::ReadBool;
using qmt_plan::settings_detail::ReadInt;
using qmt_plan::settings_detail::ReadString;

} // namespace

CImportDlg::CImportDlg(std::vector<qmt_app_api::DataImportRegistration*> records, qmt_settings::ISettings* settings,
                       QWidget* parent)
    : CTreeParentDialog(TemplateId, parent), m_records(std::move(records)), m_settings(settings)
{
    // The page is looked up at the click, not bound here, so the handler follows the tree's
    // choice.
    OnCommand(PreviewId, BN_CLICKED, [this] {
        if (QWidget* page = CurrentPage())
            CHostPage(page).PreviewImport();
    });
    OnCommand(TemplateButtonId, BN_CLICKED, [this] { OnTemplate(); });
    setAcceptDrops(true);
}

bool CImportDlg::OnInitDialog()
{
    CTreeParentDialog::OnInitDialog();
    // With nothing stored the name is empty, no named record matches it, and FillTree gets a null
    // selection.
    const std::u16string last = ReadString(m_settings, "ImportDlgLastChildWindow", u"");
    QWidget* selected = nullptr;
    m_pages = CreateImportPages(*this, m_records, last, selected);
    FillTree(selected);
    // The record is found through m_pages, so this has to follow the creation of the pages.
    UpdateControls();
    if (QWidget* tree = GetDlgItem(TreeId))
        tree->setFocus();
    return true;
}

// Finds the record by comparing window pointers. Null means that no page is shown or that the
// window is none of those in m_pages.
qmt_app_api::DataImportRegistration* CImportDlg::CurrentRecord() const
{
    QWidget* current = CurrentPage();
    for (const auto& page : m_pages)
        if (current != nullptr && page.window == current)
            return page.record;
    return nullptr;
}

void CImportDlg::OnPageChanged()
{
    UpdateControls();
}

void CImportDlg::UpdateControls()
{
    const bool hasRecord = CurrentRecord() != nullptr;
    // The page enables OK and Preview itself when its file exists.
    if (!hasRecord)
        for (int id : {int(qmt_platform::IDOK), PreviewId})
            if (QWidget* button = GetDlgItem(id))
                button->setEnabled(false);
    // Template needs just a record, not a chosen file, so it is switched both ways here, unlike OK
    // and Preview.
    if (QWidget* button = GetDlgItem(TemplateButtonId))
        button->setEnabled(hasRecord);
    // Disabling a button that had the focus can leave no control with it; the tree takes it then.
    qmt_controls::FocusIfNoControlFocused(*this, TreeId);
}

void CImportDlg::DropFiles(const std::vector<std::u16string>& paths)
{
    QWidget* page = CurrentPage();
    if (page != nullptr && !paths.empty())
        CHostPage(page).SetImportFile(paths.front());
}

void CImportDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only where the drag was accepted. URLs of every kind pass here, and
    // dropEvent picks out the local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CImportDlg::dropEvent(QDropEvent* event)
{
    // Qt does not support exceptions that leave an event handler, so they have to end here.
    try {
        std::vector<std::u16string> paths;
        // A web link has no local path and is left out; if nothing remains, DropFiles does
        // nothing.
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile().toStdU16String());
        DropFiles(paths);
        event->acceptProposedAction();
    } catch (const std::exception&) {
        // A drop that cannot be handed over is ignored.
    }
}

// The bytes are encoded completely before the file is touched, so names that the code page cannot
// hold leave an existing file as it was. Without a page, record or columns the answer is false
// with no message; a failed encoding and a failed write share one message.
bool CImportDlg::WriteTemplate(const std::u16string& path)
{
    QWidget* page = CurrentPage();
    if (page == nullptr || CurrentRecord() == nullptr)
        return false;
    const std::vector<std::u16string> columns = TemplateColumns(CHostPage(page).TemplateHeader());
    if (columns.empty())
        return false;
    std::string bytes;
    // Without stored settings the file is tab-separated and in code page 65001, which is UTF-8.
    bool written =
        TemplateFileBytes(columns, ReadString(m_settings, "ImportFileDelimiter", u"\t"),
                          static_cast<std::uint32_t>(ReadInt(m_settings, "ImportTemplateFileCodepage", 65001)),
                          bytes);
    if (written) {
        try {
            ftk::WriteFileBytes(path, bytes);
        } catch (const std::exception&) {
            written = false; // the old file, if any, is kept
        }
    }
    if (!written) {
        MessageBox(TextTemplateNotWritten, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                   {QString::fromStdU16String(path)});
        // A disabled button cannot take the focus, hence the test.
        if (QWidget* button = GetDlgItem(TemplateButtonId); button != nullptr && button->isEnabled())
            button->setFocus();
    }
    return written;
}

void CImportDlg::OnTemplate()
{
    QWidget* page = CurrentPage();
    if (page == nullptr || CurrentRecord() == nullptr)
        return;
    if (TemplateColumns(CHostPage(page).TemplateHeader()).empty())
        return; // nothing to write: no dialog either
    QString name;
    if (ReadBool(m_settings, "ImportDlgSuggestTemplateFileName", true))
        if (auto* tree = Control<QTreeWidget>(TreeId); tree != nullptr && tree->currentItem() != nullptr)
            name = tree->currentItem()->text(0);
    const QString folder = QString::fromStdU16String(ReadString(m_settings, "ImportLastDirectory", u""));
    qmt_platform::FileChooserRequest request;
    request.parent = this;
    request.title = qmt_platform::LoadResString(TextTemplateTitle);
    // The folder "C:/Data" and the item "Staff" give "C:/Data/Staff". With the suggestion switched
    // off this is "C:/Data/", and without a stored folder the name stands alone.
    request.folder = folder.isEmpty() ? name : folder + "/" + name;
    request.filter = qmt_platform::LoadResString(TextTemplateFilter);
    request.save = true;
    // Added before the dialog asks about replacing a file, so that "plan"
    // asks about the "plan.txt" that will be written.
    request.defaultSuffix = qmt_platform::LoadResString(TextTemplateExtension);
    const QString path = qmt_platform::ChooseFile(request);
    if (path.isEmpty())
        return;
    // Stored before the write, so the chosen folder is remembered even if writing then fails.
    if (m_settings != nullptr)
        m_settings->SetString("ImportLastDirectory", QFileInfo(path).absolutePath().toStdU16String().c_str());
    WriteTemplate(path.toStdU16String());
}

// The caller owns the progress run and keeps it in a local variable, so leaving the scope ends it,
// on an early return too.
std::unique_ptr<qmt_controls::CProgressRun> CImportDlg::WatchImport(int textId)
{
    return std::make_unique<qmt_controls::CProgressRun>(
        qmt_controls::ProgressRunTexts{qmt_platform::LoadResString(TextImportProgressCaption),
                                       qmt_platform::LoadResString(textId),
                                       qmt_platform::LoadResString(TextCancelImport)},
        this);
}

void CImportDlg::OnOK()
{
    // This block also limits the life of the progress run: it is gone before the confirmation is
    // asked.
    if (QWidget* page = CurrentPage(); page != nullptr) {
        // The page checks the whole file: a long file shows its progress
        // and can be cancelled, which keeps the dialog open.
        const auto progress = WatchImport(TextCheckingFile);
        if (!CHostPage(page).MayRun())
            return;
    }
    qmt_app_api::DataImportRegistration* record = CurrentRecord();
    if (record == nullptr)
        return;
    if (ReadBool(m_settings, "ImportDlgConfirmImport", true) &&
        !qmt_platform::AskQuestion(TextConfirmImport, this))
        return;
    // Declared outside the block so that it outlives the progress run, which is destroyed before
    // an error message opens.
    ImportOutcome outcome;
    {
        // A cancelled run has sent nothing and keeps the dialog open.
        const auto progress = WatchImport(TextImportingFile);
        // The helper may end the dialog itself. The end code read afterwards tells RunImport
        // whether it did, 0 meaning that the dialog is still open.
        outcome = RunImport(*record, [this](int result) {
            qmt_controls::EndDialogOnRequestResult(*this, result, true);
            return GetEndCode();
        });
    }
    if (outcome.messageId != 0)
        MessageBox(outcome.messageId, qmt_platform::MessageIcon::Error);
    // An accepted import gives end code 1 while the dialog has none yet, so it ends with 1. If the
    // callback has already ended the dialog, GetEndCode is not 0 and it is not ended twice.
    if (outcome.endCode != 0 && GetEndCode() == 0)
        EndDialog(outcome.endCode);
}

// The page's name is stored whatever the result is, and before the base closes the dialog. Without
// a current record the name stored earlier stays.
void CImportDlg::done(int result)
{
    if (m_settings != nullptr && ReadBool(m_settings, "ImportDlgRememberLastChildWindow", true))
        if (qmt_app_api::DataImportRegistration* record = CurrentRecord())
            m_settings->SetString("ImportDlgLastChildWindow", FixedText(record->name, std::size(record->name)).c_str());
    CTreeParentDialog::done(result);
}

} // namespace vm_filters
