/*
 * Keeps a report settings page's members, controls and stored settings in step while the host's
 * dialog drives it by messages. The event handler takes the host's requests: loading goes from the
 * settings to the members and on to the controls, saving writes the members. The output kind is
 * not kept here; the parent is asked for it each time it matters. UpdateControls reads the
 * controls into the members before it sets enabled states, so a member changed in code must be
 * pushed out first, or the old control value comes back. The filter page adds its choice to the
 * same exchange.
 */
#include "ReportsChildBaseDlg.h"

#include "ReportBase.h"
#include "ReportPageRules.h"
#include "ReportsExtraTextDlg.h"

#include <PluginApp.h>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <StringFormatter.h>
#include <WindowMessage.h>
#include <qmt_filters.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

CReportsChildBaseDlg::CReportsChildBaseDlg(int templateId, qmt_app_api::CPluginApp& app, std::string prefix,
                                           int titleStringId)
    : CDialog(templateId), m_app(app), m_showExtraTextOnEachPage(kDefaultShowExtraTextOnEachPage),
      m_prefix(std::move(prefix)), m_titleStringId(titleStringId)
{
    const ReportHost host = ReportHost::FromApp(app);
    m_settings = host.settings;
    m_filters = host.filters;
    // Both patterns are read once here, so a later change of these settings does not reach a page
    // that is already open.
    m_htmlFileNamePattern =
        ReadSettingText(m_settings, "ReportsInvalidHtmlFilenameCharactersRegex", kDefaultHtmlFileNamePattern);
    m_fileNamePattern = ReadSettingText(m_settings, "ReportsInvalidFilenameCharacters", kDefaultFileNamePattern);
    m_title = qmt_platform::ResString(titleStringId);
    // The handler calls the virtual UpdateControls, so a click on the check box also runs what a
    // derived page adds to it.
    OnCommand(IDC_REPORT_SHOW_EXTRA_TEXT, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(IDC_REPORT_EXTRA_TEXT_BUTTON, BN_CLICKED, [this] { OnExtraTextButton(); });
}

CReportsChildBaseDlg::~CReportsChildBaseDlg() = default;

// Takes ownership at once: when the dialog cannot be created it is deleted and null is returned,
// so the caller's pointer must not be used again. The page then simply has no options for that
// output kind, which is why the users of the three members test them for null.
CDialog* CReportsChildBaseDlg::Embed(CDialog* dialog)
{
    if (dialog == nullptr)
        return nullptr;
    // The placeholder marks where the options go: it holds them, one shown
    // at a time, and follows the page's layout.
    QWidget* host = GetDlgItem(IDC_REPORT_PLACEHOLDER);
    if (host == nullptr)
        host = this;
    if (!dialog->CreateChild(host)) {
        delete dialog;
        return nullptr;
    }
    // The embedded dialogs share the placeholder's one layout, which the first of them creates. A
    // hidden widget takes no room in a Qt layout, so the visible one gets the whole area. With the
    // page itself as host, no layout is touched.
    if (host != this) {
        if (host->layout() == nullptr) {
            auto* layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        host->layout()->addWidget(dialog);
    }
    // Stays hidden until ShowEmbeddedDialogForOutputKind picks the dialog to show.
    dialog->hide();
    return dialog;
}

qmt_app_api::ReportOutputKind CReportsChildBaseDlg::QueryOutputKind() const
{
    const std::intptr_t kind =
        qmt_controls::SendWindowMessage(parentWidget(), WM_REPORT_GET_OUTPUT_KIND, 0, 0);
    // Any answer other than export or HTML, including the 0 of a message nobody handled, counts as
    // print, so the cast only sees these two values.
    return kind == qmt_app_api::ReportOutputExport || kind == qmt_app_api::ReportOutputHtml
               ? static_cast<qmt_app_api::ReportOutputKind>(kind)
               : qmt_app_api::ReportOutputPrint;
}

void CReportsChildBaseDlg::ShowEmbeddedDialogForOutputKind()
{
    const qmt_app_api::ReportOutputKind kind = QueryOutputKind();
    if (m_printOptions)
        m_printOptions->setVisible(kind == qmt_app_api::ReportOutputPrint);
    if (m_exportOptions)
        m_exportOptions->setVisible(kind == qmt_app_api::ReportOutputExport);
    if (m_htmlOptions)
        m_htmlOptions->setVisible(kind == qmt_app_api::ReportOutputHtml);
}

bool CReportsChildBaseDlg::IsSelectionValid(int, int)
{
    return true;
}

void CReportsChildBaseDlg::DoDataExchange(CDataExchange& dx)
{
    // The extra text itself has no control on the page; it lives in m_extraText and changes
    // through the editor or a load.
    DDX_Text(dx, IDC_REPORT_TITLE, m_title);
    DDX_Check(dx, IDC_REPORT_SHOW_EXTRA_TEXT, m_showExtraText);
}

void CReportsChildBaseDlg::UpdateDataAll(bool save)
{
    UpdateData(save);
    for (CDialog* embedded : {m_printOptions, m_exportOptions, m_htmlOptions})
        if (embedded)
            embedded->UpdateData(save);
}

void CReportsChildBaseDlg::UpdateControls()
{
    // The controls' values first, so that a typed title is never pushed
    // back out by a later exchange into the controls.
    UpdateData(true);
    if (QWidget* button = GetDlgItem(IDC_REPORT_EXTRA_TEXT_BUTTON))
        button->setEnabled(m_showExtraText);
}

void CReportsChildBaseDlg::LoadCommonSettings()
{
    // The flag wins over the text: a title the user cleared is saved as an empty string with
    // EmptyTitle true, and loading clears it again even if the read fell back to the default
    // title.
    m_title = ReadSettingText(m_settings, Key("Title"), qmt_platform::ResString(m_titleStringId));
    if (ReadSettingFlag(m_settings, Key("EmptyTitle"), false))
        m_title.clear();
    m_extraText = ReadSettingText(m_settings, Key("ExtraText"), u"");
    m_showExtraText = ReadSettingFlag(m_settings, Key("ShowExtraText"), false);
    m_showExtraTextOnEachPage = ReadSettingFlag(m_settings, Key("ShowExtraTextOnEachPage"), kDefaultShowExtraTextOnEachPage);
}

void CReportsChildBaseDlg::SaveCommonSettings()
{
    if (m_settings == nullptr)
        return;
    // The temporary string from Key lives until the end of the full statement, so its c_str
    // pointer holds for the call but must not be kept.
    m_settings->SetString(Key("Title").c_str(), m_title.c_str());
    m_settings->SetBool(Key("EmptyTitle").c_str(), m_title.empty());
    m_settings->SetString(Key("ExtraText").c_str(), m_extraText.c_str());
    m_settings->SetBool(Key("ShowExtraText").c_str(), m_showExtraText);
    m_settings->SetBool(Key("ShowExtraTextOnEachPage").c_str(), m_showExtraTextOnEachPage);
}

void CReportsChildBaseDlg::ProposeFileName(std::size_t size, char16_t* buffer)
{
    if (buffer == nullptr || size == 0)
        return;
    std::u16string name = GetDefaultFileName();
    if (name.empty())
        name = ProposeReportFileName(m_title, QueryOutputKind(), m_htmlFileNamePattern, m_fileNamePattern);
    // One place is kept for the terminator: with size 10 and a name of 12 characters, 9 are copied
    // and the zero goes to index 9. The check for size 0 above keeps size - 1 from wrapping round.
    const std::size_t length = std::min(name.size(), size - 1);
    std::copy_n(name.begin(), length, buffer);
    buffer[length] = 0;
}

void CReportsChildBaseDlg::OnExtraTextButton()
{
    // Asked once, so that the editor's setup and the taking over of its answer agree. For export
    // and HTML the each-page flag keeps its earlier value.
    const bool offerOnEachPage = QueryOutputKind() == qmt_app_api::ReportOutputPrint;
    CReportsExtraTextDlg editor(m_settings, ToEditorLineBreaks(m_extraText), m_showExtraTextOnEachPage,
                                !offerOnEachPage, this);
    if (editor.Run() != qmt_platform::IDOK)
        return;
    m_extraText = editor.m_text;
    if (offerOnEachPage)
        m_showExtraTextOnEachPage = editor.m_onEachPage;
}

bool CReportsChildBaseDlg::event(QEvent* event)
{
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return CDialog::event(event);
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    // A host's message handler: nothing may escape into the host's dialog.
    try {
        switch (message->message) {
        case WM_REPORT_PAGE_LOAD:
            // The order matters: the common values must be in the controls before the page's own
            // LoadSettings runs. If that calls UpdateControls, the controls are read back, and a
            // title not yet pushed out would be replaced by the old control text.
            LoadCommonSettings();
            UpdateData(false);
            LoadSettings();
            break;
        case WM_REPORT_PAGE_SAVE:
            // Nothing is exchanged here, so the common values are saved as the members hold them.
            // The page's own part runs first, so any change it makes to the title or extra text is
            // still written.
            SaveSettings();
            SaveCommonSettings();
            break;
        case WM_REPORT_PAGE_CAN_RUN: {
            auto* answer = reinterpret_cast<bool*>(message->wParam);
            const auto* counts = reinterpret_cast<const std::int32_t*>(message->lParam);
            // Without counts the selection is taken as 0 groups and 0 employees; without a place
            // for the answer the check is skipped.
            if (answer != nullptr)
                *answer = IsSelectionValid(counts ? counts[0] : 0, counts ? counts[1] : 0);
            break;
        }
        case WM_REPORT_PAGE_SHOWN:
            // Hiding needs no work but is still answered with 1. Showing does the same as a change
            // of output kind, since the kind may have changed while the page was hidden.
            if (message->wParam == 0)
                break;
            [[fallthrough]];
        case WM_REPORT_PAGE_OUTPUT_KIND:
            // The page's hook runs before the visibility is set, so an options dialog it embeds at
            // this point is shown or hidden correctly.
            OnOutputKindChanged();
            ShowEmbeddedDialogForOutputKind();
            UpdateControls();
            break;
        case WM_REPORT_PAGE_EXCHANGE:
            UpdateDataAll(message->wParam == 1);
            break;
        case WM_REPORT_PAGE_FILE_NAME:
            ProposeFileName(message->wParam, reinterpret_cast<char16_t*>(message->lParam));
            break;
        default:
            // Unknown messages leave here with result and acceptance untouched by this handler.
            return CDialog::event(event);
        }
        message->result = 1;
        message->accept();
    } catch (const std::exception& e) {
        Log(QStringLiteral("Report page %1: message %2 failed: %3")
                .arg(GetTemplateId())
                .arg(message->message)
                .arg(QString::fromUtf8(e.what())));
        // A failed message counts as handled, but its result is 0 instead of 1, which lets the
        // sender tell the two apart.
        message->result = 0;
    } catch (...) {
        message->result = 0;
    }
    return true;
}

// ---------------------------------------------------------------------------

CReportsFilterChildBaseDlg::CReportsFilterChildBaseDlg(int templateId, qmt_app_api::CPluginApp& app,
                                                       std::string prefix, int titleStringId)
    : CReportsChildBaseDlg(templateId, app, std::move(prefix), titleStringId),
      m_savedFilters(HostSavedFilters(m_filters))
{
    // The base constructor has already set m_filters when m_savedFilters is built from it; the
    // lookup relies on that order.
    OnCommand(IDC_REPORT_FILTER_COMBO, CBN_SELCHANGE, [this] { OnFilterChoiceChanged(); });
    OnCommand(IDC_REPORT_FILTER_BUTTON, BN_CLICKED, [this] { OnFilterButton(); });
}

bool CReportsFilterChildBaseDlg::OnInitDialog()
{
    // The combo is filled first because an index can only be selected once its item exists.
    FillFilterCombo();
    return CReportsChildBaseDlg::OnInitDialog();
}

void CReportsFilterChildBaseDlg::DoDataExchange(CDataExchange& dx)
{
    CReportsChildBaseDlg::DoDataExchange(dx);
    FilterDataExchange(dx);
}

void CReportsFilterChildBaseDlg::UpdateControls()
{
    CReportsChildBaseDlg::UpdateControls();
    UpdateFilterCaption();
}

void CReportsFilterChildBaseDlg::FillFilterCombo()
{
    if (auto* combo = Control<QComboBox>(IDC_REPORT_FILTER_COMBO)) {
        combo->clear();
        // The position of an item is the value of m_filterChoice, so the order must stay: 54910 is
        // choice 0 and 54913 is choice 3.
        for (int id : {54910, 54911, 54912, 54913})
            combo->addItem(qmt_platform::LoadResString(id));
    }
}

void CReportsFilterChildBaseDlg::FilterDataExchange(CDataExchange& dx)
{
    DDX_CBIndex(dx, IDC_REPORT_FILTER_COMBO, m_filterChoice);
    // A combo without a selection yields -1, which becomes 0, no filter. Only values taken from
    // the control are corrected, not those pushed into it.
    if (dx.IsSaving() && (m_filterChoice < 0 || m_filterChoice > 3))
        m_filterChoice = 0;
}

// Choice 1 leaves the caption empty but enables the button; choice 2 shows a name but has nothing
// to pick. An unknown saved filter or a missing name also empties the caption, instead of filling
// the template with nothing.
void CReportsFilterChildBaseDlg::UpdateFilterCaption()
{
    std::u16string name;
    if (m_filterChoice == 2 && m_filters != nullptr) {
        if (qmt_filters::IFilter* active = m_filters->GetActiveFilter(); active && active->GetDisplayName())
            name = active->GetDisplayName();
    } else if (m_filterChoice == 3 && m_savedFilterId > 0 && m_savedFilters.nameById) {
        name = m_savedFilters.nameById(m_savedFilterId).value_or(u"");
    }
    if (auto* caption = Control<QLabel>(IDC_REPORT_FILTER_CAPTION)) {
        const std::u16string text =
            name.empty() ? std::u16string()
                         : qmt_toolkit::ExpandPrintfTemplateOr(qmt_platform::ResString(54915), u"%s", {name});
        caption->setText(qmt_platform::ToQString(text));
    }
    if (QWidget* button = GetDlgItem(IDC_REPORT_FILTER_BUTTON))
        button->setEnabled(m_filterChoice == 1 || m_filterChoice == 3);
}

void CReportsFilterChildBaseDlg::OnFilterChoiceChanged()
{
    // Brings the new combo index into m_filterChoice; the test below would otherwise see the
    // previous choice.
    UpdateControls();
    if (m_filterChoice == 3 && m_savedFilterId <= 0) {
        qmt_controls::SendWindowMessage(parentWidget(), WM_REPORT_CHOOSE_SAVED_FILTER,
                                        reinterpret_cast<std::uintptr_t>(&m_savedFilterId), 0);
        // No filter was picked, so the choice falls back to 0. It must reach the combo before the
        // UpdateControls below, which reads the combo again and would bring back 3.
        if (m_savedFilterId <= 0) {
            m_filterChoice = 0;
            UpdateDataAll(false);
        }
    }
    UpdateControls();
}

void CReportsFilterChildBaseDlg::OnFilterButton()
{
    // Take what was typed before pushing the members back into the
    // controls, so that no typed text is lost.
    UpdateDataAll(true);
    UpdateDataAll(false);
    if (m_filterChoice == 1) {
        bool confirmed = false;
        qmt_controls::SendWindowMessage(parentWidget(), WM_REPORT_EDIT_REPORTS_FILTER,
                                        reinterpret_cast<std::uintptr_t>(&confirmed), 0);
        if (confirmed)
            UpdateControls();
    } else if (m_filterChoice == 3) {
        // The parent writes the id straight into the member, so the old value is kept to notice a
        // change.
        const std::int32_t before = m_savedFilterId;
        qmt_controls::SendWindowMessage(parentWidget(), WM_REPORT_CHOOSE_SAVED_FILTER,
                                        reinterpret_cast<std::uintptr_t>(&m_savedFilterId), 0);
        if (m_savedFilterId != before)
            UpdateControls();
    }
}

// ---------------------------------------------------------------------------

void WriteReportPageNames(char16_t names[512], int groupStringId, int pageStringId)
{
    auto write = [](char16_t* field, int stringId) {
        const std::u16string text = qmt_platform::ResString(stringId);
        std::size_t i = 0;
        // A text of 300 characters is cut to indices 0 to 254 with the zero at 255, so the group
        // name never runs into the page name that starts at 256.
        for (; i + 1 < 256 && i < text.size(); ++i)
            field[i] = text[i];
        field[i] = 0;
    };
    write(names, groupStringId);
    write(names + 256, pageStringId);
}

} // namespace qmt_reports
