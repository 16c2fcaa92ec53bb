/*
 * Drives the shared part of an import page: the path, the header row option and the grid that maps
 * file columns to target fields. The host talks to it by window messages, which event() turns into
 * calls of the page's handlers. A changed path or file leads through OnPathChanged to
 * RebuildSourceColumns, which reads the first row and applies the stored mapping. m_readFile holds
 * the stamp of the file last read and m_sourceNames the columns shown, so unchanged columns keep
 * their assignments. FileExists also copies the controls into m_path and m_headerRow, and several
 * methods depend on that.
 */
#include "ImportChildBaseDlg.h"

#include "ImportListDlgs.h"
#include "ImportPageModel.h"

#include <ControlHelpers.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <Unicode.h>
#include <WaitCursor.h>
#include <WindowMessage.h>

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <filesystem>
#include <qmt_settings.h>
#include <system_error>

namespace qmt_import {
namespace {

constexpr int TargetsHeaderStringId = 42000;
constexpr int SourcesHeaderStringId = 42001;
constexpr int ColumnNameStringId = 42010;
constexpr int BrowseExtensionStringId = 42050;
constexpr int BrowseFilterStringId = 42051;
constexpr int BrowseTitleStringId = 42052;
constexpr int FieldWithoutColumnStringId = 42060;
constexpr int PreviewRowStringId = 42200;
constexpr int PreviewRefusedStringId = 42201;
constexpr int FileUnreadableStringId = 43000;
constexpr int FileWithoutColumnsStringId = 43001;

std::u16string ResText(int stringId, const QStringList& arguments = {})
{
    return qmt_platform::FromQString(qmt_platform::FormatResString(stringId, arguments));
}

// The host's dialog around the page (the page may sit in a frame of it).
CDialog* HostDialog(QWidget* page)
{
    // The nearest CDialog above the page wins; frames in between are passed over.
    for (QWidget* parent = page->parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (auto* dialog = qobject_cast<CDialog*>(parent))
            return dialog;
    return nullptr;
}

// The path the host hands over, read no further than its buffer of 260
// units even when it lacks a terminator.
std::u16string PathOfMessage(const char16_t* path)
{
    constexpr std::size_t BufferLength = 260;
    std::size_t length = 0;
    while (length < BufferLength && path[length] != u'\0')
        ++length;
    return std::u16string(path, length);
}

} // namespace

// The comma expression registers the control classes before the base constructor runs, so that
// they are known when the dialog is built from its template.
CImportChildBaseDlg::CImportChildBaseDlg(qmt_settings::ISettings* settings, QWidget* parent)
    : CDialog((qmt_controls::RegisterControlClasses(), RegisterMapCtrlClass(), TemplateId), parent),
      m_settings(settings)
{
    OnCommand(PathEdit, EN_CHANGE, [this] { OnPathChanged(); });
    OnCommand(BrowseButton, BN_CLICKED, [this] { OnBrowse(); });
    OnCommand(HeaderCheck, BN_CLICKED, [this] { OnHeaderClicked(); });
    OnCommand(AssignButton, BN_CLICKED, [this] { OnAssignByNames(); });
    OnCommand(HiddenButton, BN_CLICKED, [] {});
}

CMapCtrl* CImportChildBaseDlg::Grid() const
{
    return Control<CMapCtrl>(MapGrid);
}

bool CImportChildBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CMapCtrl* grid = Grid()) {
        // Whole-number arithmetic: a grid 500 wide gives the targets 200.
        grid->Model().SetTargetColumnWidth(grid->width() * 40 / 100);
        grid->m_leftHeader = qmt_platform::LoadResString(TargetsHeaderStringId);
        grid->m_rightHeader = qmt_platform::LoadResString(SourcesHeaderStringId);
        grid->UpdateScrollInfo();
        connect(grid, &CMapCtrl::SourcesWanted, this, [this] { ReadAgainIfTheFileChanged(); });
    }
    FillMapping();
    if (CMapCtrl* grid = Grid())
        grid->UpdateScrollInfo();
    return true;
}

void CImportChildBaseDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, PathEdit, m_path);
    DDX_Check(dx, HeaderCheck, m_headerRow);
}

bool CImportChildBaseDlg::event(QEvent* event)
{
    // The user comes back to the dialog, perhaps from rewriting the file.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        // A failure is logged and the activation still reaches CDialog::event below, because its
        // type is not that of a window message.
        try {
            ReadAgainIfTheFileChanged();
        } catch (const std::exception& e) {
            Log(QStringLiteral("An import page failed: %1").arg(e.what()));
        }
    }
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return CDialog::event(event);
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    // Nothing may escape into the host's dialog.
    try {
        switch (message->message) {
        case LoadMessage:
            OnImportLoad();
            break;
        case SaveMessage:
            OnImportSave();
            break;
        case CheckMessage: {
            // wParam carries the address of the host's bool, or 0 when there is none to fill. It
            // is written after the check has returned; if the check throws, the handler below
            // writes false.
            const bool answer = OnImportCheck();
            if (message->wParam != 0)
                *reinterpret_cast<bool*>(message->wParam) = answer;
            break;
        }
        case ActivateMessage:
            OnImportActivate(message->wParam == 1);
            break;
        case SetFileMessage:
            if (message->lParam != 0)
                SetFile(PathOfMessage(reinterpret_cast<const char16_t*>(message->lParam)));
            break;
        case PreviewMessage:
            OnImportPreview();
            break;
        case TemplateHeaderMessage:
            CopyToBuffer(OnImportTemplateHeader(), reinterpret_cast<char16_t*>(message->lParam),
                         message->wParam);
            break;
        default:
            // An unknown message leaves here without the result of 1 and the accept below.
            return CDialog::event(event);
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("An import page failed: %1").arg(e.what()));
        if (message->message == CheckMessage && message->wParam != 0)
            *reinterpret_cast<bool*>(message->wParam) = false;
    }
    // Also reached after a logged exception, so the message counts as handled even then.
    message->result = 1;
    message->accept();
    return true;
}

void CImportChildBaseDlg::LoadGridMapping(const char* key)
{
    // The list is just parsed here and reaches the grid in RebuildSourceColumns, so it has to be
    // loaded before the columns are built. Without settings it stays empty.
    m_storedMapping.clear();
    if (m_settings != nullptr) {
        const char16_t* text = m_settings->GetSetting(key, true)->GetString(u"");
        ParseIntegerList(m_storedMapping, text != nullptr ? text : u"");
    }
}

void CImportChildBaseDlg::SaveGridMapping(const char* key)
{
    if (m_settings == nullptr || Grid() == nullptr)
        return;
    m_settings->SetString(key, JoinIntegers(Grid()->Model().Mapping(), u",").c_str());
}

bool CImportChildBaseDlg::InitMappingWanted(const char* kindKey) const
{
    if (m_settings == nullptr)
        return false;
    // Once the kind's own setting exists it decides alone, even with false; the common setting is
    // asked when it is absent.
    if (m_settings->Exists(kindKey, true))
        return m_settings->GetSetting(kindKey, true)->GetBool(false);
    return m_settings->GetSetting("ImportChildBaseDlgInitMapping", true)->GetBool(false);
}

bool CImportChildBaseDlg::FileExists()
{
    // Callers rely on this step: it brings m_path and m_headerRow up to date from the controls, so
    // a member set without its control is overwritten here.
    UpdateData(true);
    if (m_path.empty())
        return false;
    // With the error code a path that cannot be examined gives false instead of an exception. A
    // folder gives false too.
    std::error_code error;
    return std::filesystem::is_regular_file(qmt_unicode_lib::WideToUtf8(m_path, false), error);
}

void CImportChildBaseDlg::UpdateControls()
{
    // Asked first, since it also refreshes m_headerRow for the Assign button below.
    const bool exists = FileExists();
    if (QWidget* box = GetDlgItem(HeaderCheck))
        box->setEnabled(exists);
    if (CMapCtrl* grid = Grid())
        grid->setEnabled(exists);
    if (QWidget* assign = GetDlgItem(AssignButton))
        assign->setEnabled(exists && m_headerRow != 0);
    if (CDialog* host = HostDialog(this))
        for (int id : {HostImportButton, HostPreviewButton})
            if (QWidget* button = host->GetDlgItem(id))
                button->setEnabled(exists);
    if (QWidget* hidden = GetDlgItem(HiddenButton))
        hidden->hide();
}

bool CImportChildBaseDlg::ReadHeaderRow(ImportRow& fields) const
{
    CDelimitedTextFile file(m_delimiter, m_quotation, ImportFileSizeLimit(m_settings));
    if (!file.Load(m_path, 1))
        return false;
    // A file without rows still returns true, with no fields. OnPathChanged needs the difference
    // to tell an unreadable file from one without columns.
    fields = file.Rows().empty() ? ImportRow() : file.Rows().front();
    return true;
}

void CImportChildBaseDlg::ShowPageMessage(int stringId, int controlId, const std::u16string& argument)
{
    MessageBox(stringId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
               {qmt_platform::ToQString(argument)});
    // A disabled control cannot take the focus, as the grid is while no file exists.
    if (QWidget* control = GetDlgItem(controlId); control != nullptr && control->isEnabled())
        control->setFocus();
}

void CImportChildBaseDlg::OnImportLoad()
{
    if (m_settings != nullptr) {
        m_headerRow = m_settings->GetSetting("ImportFileColumnHeader", true)->GetBool(m_headerRow != 0) ? 1 : 0;
        // Takes the first character of a setting, so ";x" gives ";". A null or empty text keeps
        // the current character.
        const auto character = [this](const char* key, char16_t current) {
            const char16_t* value = m_settings->GetSetting(key, true)->GetString(u"");
            return value != nullptr && value[0] != 0 ? value[0] : current;
        };
        m_delimiter = character("ImportFileDelimiter", m_delimiter);
        m_quotation = character("ImportFileQuotationCharacter", m_quotation);
    }
    // The separators above and the page's settings have to be in place before OnPathChanged reads
    // the file with them.
    LoadPageSettings();
    OnPathChanged();
}

void CImportChildBaseDlg::OnImportSave()
{
    SavePageSettings();
}

void CImportChildBaseDlg::OnImportActivate(bool shown)
{
    if (!shown)
        return;
    // The host's import and preview buttons lie outside the page, so the page being shown sets
    // them by its own file.
    UpdateControls();
    ReadAgainIfTheFileChanged();
}

void CImportChildBaseDlg::ReadAgainIfTheFileChanged()
{
    // The order matters: FileExists refreshes m_path, from which the stamp is then taken.
    if (FileExists() && StampOfImportFile(m_path) != m_readFile)
        OnPathChanged();
}

void CImportChildBaseDlg::OnPathChanged()
{
    UpdateControls();
    // An edit of the path arrives here while it may be half typed, so a missing file gives no
    // message and leaves the sources as they are.
    if (!FileExists())
        return;
    // Taken before the file is read: a file that stays unreadable is not
    // read (and reported) again until it changes.
    m_readFile = StampOfImportFile(m_path);
    ImportRow fields;
    bool read = false;
    {
        // The inner scope ends the wait cursor before a message box can open.
        qmt_platform::CWaitCursor wait;
        read = ReadHeaderRow(fields);
    }
    if (!read) {
        ShowPageMessage(FileUnreadableStringId, PathEdit, m_path);
        return;
    }
    if (fields.empty()) {
        ShowPageMessage(FileWithoutColumnsStringId, PathEdit, m_path);
        return;
    }
    // A rebuild resets the mapping. A file rewritten with the same columns therefore skips it, and
    // assignments made by hand in the grid survive.
    if (!SameSources(fields, m_headerRow != 0, m_sourceNames))
        RebuildSourceColumns();
}

void CImportChildBaseDlg::RebuildSourceColumns()
{
    CMapCtrl* grid = Grid();
    if (grid == nullptr)
        return;
    UpdateData(true);
    // Mapping and names are dropped before the file is tested, so when it is missing or unreadable
    // the grid shows no assignments to columns of an earlier file.
    grid->Model().ResetMapping();
    m_sourceNames.clear();
    grid->UpdateScrollInfo();
    if (!FileExists())
        return;
    // This method is also called without OnPathChanged, from OnHeaderClicked, so it takes the
    // stamp itself, again before reading.
    m_readFile = StampOfImportFile(m_path);
    ImportRow fields;
    if (!ReadHeaderRow(fields))
        return;
    m_sourceNames = SourceNames(fields, m_headerRow != 0, [](int column) {
        return ResText(ColumnNameStringId, {QString::number(column)});
    });
    // Applies the mapping last loaded from the settings, which is empty after a click on the
    // header option.
    RebuildSources(grid->Model(), m_sourceNames, m_storedMapping);
    grid->UpdateScrollInfo();
}

void CImportChildBaseDlg::OnHeaderClicked()
{
    UpdateData(true);
    // Cleared before the rebuild, which would otherwise apply the stored assignments to the newly
    // named columns.
    m_storedMapping.clear();
    RebuildSourceColumns();
    UpdateControls();
}

void CImportChildBaseDlg::OnAssignByNames()
{
    // The names to assign by are those of the file as it is now.
    ReadAgainIfTheFileChanged();
    UpdateData(true);
    CMapCtrl* grid = Grid();
    if (m_headerRow == 0 || grid == nullptr)
        return;
    // Existing assignments are kept unless the setting says otherwise, and also when there are no
    // settings.
    const bool skip = m_settings == nullptr ||
                      m_settings->GetSetting("ImportChildBaseDlgAutoAssignmentSkipExisting", true)->GetBool(true);
    AssignByNames(grid->Model(), skip);
    grid->UpdateScrollInfo();
}

void CImportChildBaseDlg::OnBrowse()
{
    const QString start = m_settings != nullptr
                              ? qmt_platform::ToQString(
                                    m_settings->GetSetting("ImportLastDirectory", true)->GetString(u""))
                              : QString();
    QFileDialog dialog(this, qmt_platform::LoadResString(BrowseTitleStringId), start,
                       qmt_platform::LoadResString(BrowseFilterStringId));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(qmt_platform::LoadResString(BrowseExtensionStringId));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SetFile(qmt_platform::FromQString(dialog.selectedFiles().front()));
}

void CImportChildBaseDlg::SetFile(const std::u16string& path)
{
    UpdateData(true);
    m_path = path;
    // The edit must get the new path before FileExists is called: that reads the edit back into
    // m_path and would bring back the old path.
    if (auto* edit = Control<QLineEdit>(PathEdit))
        edit->setText(qmt_platform::ToQString(m_path));
    // The folder is remembered for an existing file, so a mistyped path does not become the start
    // of the next browse.
    if (FileExists() && m_settings != nullptr) {
        const std::u16string folder = ImportFolderOf(m_path);
        if (!folder.empty())
            m_settings->SetString("ImportLastDirectory", folder.c_str());
    }
    // Called directly, so that the file is read even when the edit already showed this path.
    OnPathChanged();
}

bool CImportChildBaseDlg::OnImportCheck()
{
    if (!FileExists())
        return false;
    // Comes before the test of required fields, because a changed file can rebuild the columns and
    // so undo assignments.
    ReadAgainIfTheFileChanged();
    if (CMapCtrl* grid = Grid()) {
        const int missing = FirstUnassignedRequired(grid->Model());
        // The result is an index into Targets(), where 0 is a valid field; a negative value means
        // that no required field lacks a column.
        if (missing >= 0) {
            ShowPageMessage(FieldWithoutColumnStringId, MapGrid, grid->Model().Targets()[missing].caption);
            return false;
        }
    }
    // Saved once the required fields are assigned, even if CheckBeforeImport then refuses the
    // file.
    SavePageSettings();
    return CheckBeforeImport();
}

void CImportChildBaseDlg::OnImportPreview()
{
    CMapCtrl* grid = Grid();
    if (grid == nullptr || !FileExists())
        return;
    ReadAgainIfTheFileChanged();
    std::vector<ImportRow> rows;
    bool read = false;
    {
        qmt_platform::CWaitCursor wait;
        read = ReadImportFile(m_settings, m_path, m_delimiter, m_quotation, rows);
    }
    if (!read) {
        ShowPageMessage(FileUnreadableStringId, PathEdit, m_path);
        return;
    }
    // Has to be built before the rows are moved into RefusedCells below; they must not be used
    // after that.
    PreviewTable table = BuildPreview(grid->Model(), rows, m_headerRow != 0, ResText(PreviewRowStringId));
    {
        // The cells the import would refuse, as its check would find them.
        qmt_platform::CWaitCursor wait;
        MarkRefusedCells(table, RefusedCells(std::move(rows)),
                         [](const ImportError& error) { return ImportErrorText(error); },
                         ResText(PreviewRefusedStringId));
    }
    CImportPreviewDlg preview(m_settings);
    preview.m_captions = std::move(table.captions);
    preview.m_rows = std::move(table.rows);
    preview.m_refusals = std::move(table.refusals);
    preview.Run();
}

std::u16string CImportChildBaseDlg::OnImportTemplateHeader() const
{
    // Without a grid the header is empty.
    return Grid() != nullptr ? TemplateHeader(Grid()->Model()) : std::u16string();
}

} // namespace qmt_import
