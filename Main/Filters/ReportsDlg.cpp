/*
 * Runs the dialog in which a planner picks a report page from a tree, an output kind and the
 * staff, and turns those choices into settings; the report itself is not run here. The settings
 * are the meeting point: the staff dialogs write to them and the selection is read back from them,
 * and an accepted Create or Print stores the rest before the dialog closes. Controls are read back
 * into members before a decision uses them, and UpdateControls then shows or hides what the
 * current report and output kind allow. Pages ask the dialog for things through window messages,
 * answered in event().
 */
#include "ReportsDlg.h"

#include "FilterDlg.h"
#include "Filters.h"

#include <EmployeeLists.h>
#include <GroupDisplay.h>
#include <MessageBox.h>
#include <PlanSettings.h>
#include <PlatformServices.h>
#include <QApplication>
#include <ProposedFolder.h>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTreeWidget>
#include <ResourceLibrary.h>
#include <SelectionDialogs.h>
#include <WaitCursor.h>
#include <WindowMessage.h>
#include <qmt_data.h>
#include <qmt_settings.h>

#include <exception>

namespace vm_filters {
namespace {

using qmt_plan::settings_detail::ReadBool;
using qmt_plan::settings_detail::ReadInt;
using qmt_plan::settings_detail::ReadString;

// With a first name this gives "Lee, Ann", without one just "Lee", so no stray comma is left.
constexpr char16_t kDefaultEmployeeFormat[] = u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

// Handed as a callback to GroupsText and EmployeesText, which pass in the string id and the number
// to put into it.
std::u16string TextWithCount(int id, int count)
{
    return qmt_platform::FormatResString(id, {QString::number(count)}).toStdU16String();
}

// A file type of the save dialog ("description|pattern") as Qt names it.
QString NameFilter(const std::u16string& type)
{
    // Example: "Text files|*.txt;*.csv" becomes "Text files (*.txt *.csv)", since Qt wants the
    // patterns in parentheses with spaces between them.
    const QString text = QString::fromStdU16String(type);
    const QString description = text.section(u'|', 0, 0);
    // A description with a parenthesis is taken to name its patterns already; adding them again
    // would show them twice.
    if (description.contains(u'('))
        return description;
    return description + " (" + text.section(u'|', 1, 1).replace(u';', u' ') + ")";
}

} // namespace

// One printer for the whole run, made at the first call, which must come after the application
// object exists. What the printer setup changes here is still in force the next time the dialog
// opens.
QPrinter& ReportsPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// The settings must not be null, as the handlers call through them unchecked, and they have to
// outlive the dialog. Without filters the filter requests of the pages answer as cancelled or as
// having nothing saved.
CReportsDlg::CReportsDlg(std::vector<qmt_app_api::ReportRegistration*> reports, qmt_settings::ISettings* settings,
                         qmt_data::IData* data, CFilters* filters, qmt_rest_api::IRestAPI* rest, QWidget* parent,
                         Prompts prompts)
    : CTreeParentDialog(TemplateId, parent), m_reports(std::move(reports)), m_settings(settings), m_data(data),
      m_filters(filters), m_rest(rest), m_prompts(std::move(prompts)),
      m_selection(std::make_unique<qmt_toolkit::CSelectionState>(data, settings))
{
    m_selection->m_readGroupViewSetting = false;
    // The three radio buttons have consecutive ids in the order of the output kinds, so
    // OutputPrintId + kind finds the button of a kind; TakeOverControls and SetOutputKind count on
    // this too.
    for (int id = OutputPrintId; id <= OutputPrintId + 2; ++id)
        OnCommand(id, BN_CLICKED, [this] { OnOutputKind(); });
    OnCommand(PrinterSetupId, BN_CLICKED, [this] { OnPrinterSetup(); });
    OnCommand(ReportSettingsId, BN_CLICKED, [this] { OnReportSettings(); });
    OnCommand(SelectId, BN_CLICKED, [this] { OnSelectStaff(); });
    // A refused print leaves the dialog open, so the planner can correct the choice; IDOK is given
    // only after the choice has been stored.
    OnCommand(PrintId, BN_CLICKED, [this] {
        if (PrintNow())
            EndDialog(qmt_platform::IDOK);
    });
    OnCommand(CreateId, BN_CLICKED, [this] {
        if (CreateReport())
            EndDialog(qmt_platform::IDOK);
    });
}

CReportsDlg::~CReportsDlg() = default;

bool CReportsDlg::OnInitDialog()
{
    CTreeParentDialog::OnInitDialog();
    // Set before the pages are made, so that a page asking for the output kind while it is created
    // gets the stored one.
    SetOutputKind(ReadInt(m_settings, "ReportsOutput", m_outputKind));
    {
        // The block ends the wait cursor as soon as the pages and the tree are there.
        qmt_platform::CWaitCursor wait;
        QWidget* selected = nullptr;
        m_pages = CreateReportPages(*this, m_reports, ReadString(m_settings, "ReportName", u""), selected);
        FillTree(selected);
    }
    // This works on the settings, so it has to come before the selection is loaded from them;
    // afterwards the dialog would still hold the old staff.
    if (ReadBool(m_settings, "ReportsDlgCloneViewStaffSelection", false))
        CloneViewStaffSelection(m_settings);
    qmt_toolkit::LoadReportsSelection(*m_selection, "");
    if (QWidget* settingsButton = GetDlgItem(ReportSettingsId))
        settingsButton->setEnabled(static_cast<bool>(m_prompts.reportSettings));
    UpdateControls();
    FocusTree();
    // False, as in a Windows dialog procedure: the focus has been set here and the default control
    // must not take it.
    return false;
}

// Finds the report by the window of the page on show. Null when no page is shown or the page
// belongs to none of the reports, so callers have to check.
qmt_app_api::ReportRegistration* CReportsDlg::CurrentReport() const
{
    QWidget* current = CurrentPage();
    for (const auto& page : m_pages)
        if (current != nullptr && page.window == current)
            return page.record;
    return nullptr;
}

// When no button is checked, or the controls do not exist yet, m_outputKind keeps its last value.
void CReportsDlg::TakeOverControls()
{
    for (int kind = 0; kind < 3; ++kind)
        if (auto* radio = Control<QRadioButton>(OutputPrintId + kind); radio != nullptr && radio->isChecked())
            m_outputKind = kind;
}

int CReportsDlg::GetOutputKind()
{
    TakeOverControls();
    return m_outputKind;
}

void CReportsDlg::SetOutputKind(int kind)
{
    m_outputKind = kind;
    if (auto* radio = Control<QRadioButton>(OutputPrintId + kind))
        radio->setChecked(true);
    // In Qt, checking a button from code emits no click, so the handler is called by hand. Before
    // a page is shown there is nobody to tell.
    if (HasTemplate() && CurrentPage() != nullptr)
        OnOutputKind();
}

void CReportsDlg::OnPageChanged()
{
    UpdateControls();
}

void CReportsDlg::UpdateControls()
{
    TakeOverControls();
    qmt_app_api::ReportRegistration* report = CurrentReport();
    // Which controls are shown and enabled is decided in ControlsFor, also for no report at all;
    // the lines below just carry the decision out, so a new rule belongs there.
    const ReportsDlgControls controls = ControlsFor(report, m_outputKind);
    if (QWidget* create = GetDlgItem(CreateId)) {
        if (auto* button = qobject_cast<QAbstractButton*>(create))
            button->setText(qmt_platform::LoadResString(controls.createTextId));
        create->setEnabled(controls.createEnabled);
    }
    if (QWidget* print = GetDlgItem(PrintId)) {
        print->setVisible(controls.printShown);
        print->setEnabled(controls.createEnabled);
    }
    if (QWidget* setup = GetDlgItem(PrinterSetupId))
        setup->setEnabled(controls.printerSetupEnabled);

    const bool groups = controls.selection != StaffSelection::None;
    const bool employees = controls.selection == StaffSelection::GroupsAndEmployees;
    // The caption, the button and the group line serve both kinds of staff selection; the employee
    // line below appears only when employees can be picked as well.
    for (int id : {SelectionCaptionId, SelectId, GroupLabelId, GroupTextId})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(groups);
    for (int id : {EmployeeLabelId, EmployeeTextId})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(employees);
    // Set as a property, so the caption's widget class need not be known here; a group box shows
    // it as its title.
    if (QWidget* caption = GetDlgItem(SelectionCaptionId); caption != nullptr && groups)
        caption->setProperty("title", qmt_platform::LoadResString(controls.selectionCaptionId));
    const auto setText = [this](int labelId, int textId, const SelectionText& text) {
        if (auto* label = Control<QLabel>(labelId))
            label->setText(qmt_platform::LoadResString(text.labelId));
        if (auto* value = Control<QLabel>(textId))
            value->setText(QString::fromStdU16String(text.text));
    };
    if (groups) {
        // Sorted as a copy: the order of the selection itself stays as it was loaded.
        qmt_toolkit::GroupList sorted = m_selection->m_selectedGroups;
        qmt_toolkit::SortGroupsInTreeOrder(sorted);
        std::vector<std::u16string> names;
        // A missing group or name still adds an empty entry, so the number of names stays the
        // number of groups.
        for (qmt_data::IGroup* group : sorted)
            names.emplace_back(group != nullptr && group->GetName() != nullptr ? group->GetName() : u"");
        setText(GroupLabelId, GroupTextId, GroupsText(names, TextWithCount));
    }
    if (employees) {
        std::vector<std::u16string> names;
        // A name is formatted for a single employee only. Otherwise just the length of the list
        // matters: 25 employees give 25 empty strings, and none gives an empty list.
        if (m_selection->m_employees.size() == 1)
            names.push_back(qmt_toolkit::FormatEmployeeName(
                m_selection->m_employees.front(),
                ReadString(m_settings, "DialogEmployeeFormat", kDefaultEmployeeFormat), kDefaultEmployeeFormat));
        else
            names.resize(m_selection->m_employees.size());
        setText(EmployeeLabelId, EmployeeTextId, EmployeesText(names, TextWithCount));
    }
    // Hiding or disabling the focused control can leave the window without a focus, and the
    // keyboard without a target.
    if (QApplication::focusWidget() == nullptr)
        FocusTree();
}

void CReportsDlg::FocusTree()
{
    if (QWidget* tree = GetDlgItem(TreeId); tree != nullptr && tree->isEnabled())
        tree->setFocus();
}

// The page hears of the change first. If it asks back for the output kind, GetOutputKind reads the
// radio buttons afresh, so m_outputKind need not be up to date at this point.
void CReportsDlg::OnOutputKind()
{
    if (QWidget* page = CurrentPage())
        CHostPage(page).OutputKindChanged();
    UpdateControls();
}

void CReportsDlg::UpdatePageData()
{
    if (QWidget* page = CurrentPage())
        CHostPage(page).TakeOverControls();
}

// Reads the controls first, so the checks see what is on screen. The staff selection is checked
// before the page is asked, and a refusal here has already shown its message and moved the focus.
bool CReportsDlg::MayCreate()
{
    TakeOverControls();
    UpdatePageData();
    qmt_app_api::ReportRegistration* report = CurrentReport();
    if (report == nullptr)
        return false;
    const std::size_t groups = m_selection->m_selectedGroups.size();
    const std::size_t employees = m_selection->m_employees.size();
    // Without data the schedule counts as having 0 employees.
    qmt_data::IEmployees* all = m_data != nullptr ? m_data->GetEmployees() : nullptr;
    const std::size_t inSchedule = all != nullptr ? static_cast<std::size_t>(all->GetCount()) : 0;
    switch (CheckSelection(*report, employees, inSchedule)) {
    case RunRefusal::NoEmployeeSelected:
        MessageBox(TextNoEmployeeSelected, qmt_platform::MessageIcon::Error);
        if (QWidget* select = GetDlgItem(SelectId); select != nullptr && select->isEnabled())
            select->setFocus();
        return false;
    case RunRefusal::NoEmployeesInSchedule:
        MessageBox(TextNoEmployeesInSchedule, qmt_platform::MessageIcon::Error);
        FocusTree();
        return false;
    case RunRefusal::None:
        break;
    }
    // The page has the last word and gets the numbers of selected groups and employees for it.
    QWidget* page = CurrentPage();
    return page == nullptr || CHostPage(page).MayRun(static_cast<std::int32_t>(groups),
                                                     static_cast<std::int32_t>(employees));
}

// Reads the controls again, as a file dialog may have been open since MayCreate. The page stores
// its own values before the report, output kind and print target are stored.
void CReportsDlg::SaveChoice(bool toPrinter)
{
    TakeOverControls();
    UpdatePageData();
    if (QWidget* page = CurrentPage())
        CHostPage(page).Save();
    if (qmt_app_api::ReportRegistration* report = CurrentReport())
        SaveReportChoice(m_settings, *report, m_outputKind, toPrinter);
}

// True means that the choice is stored and the dialog may close. A cancelled file dialog returns
// before a path or the choice is written.
bool CReportsDlg::CreateReport()
{
    if (!MayCreate())
        return false;
    // With the question switched off, the path and format already in the settings stay in force.
    if (m_outputKind == qmt_app_api::ReportOutputExport && ReadBool(m_settings, "ReportsDlgAskForExportPath", true)) {
        std::int32_t format = 0;
        const std::u16string path = AskExportPath(format);
        if (path.empty())
            return false;
        m_settings->SetString("ReportsExportPath", path.c_str());
        m_settings->SetInt("ReportsExportFormat", format);
    }
    if (m_outputKind == qmt_app_api::ReportOutputHtml && ReadBool(m_settings, "ReportsDlgAskForHtmlPath", true)) {
        const std::u16string path = AskHtmlPath();
        if (path.empty())
            return false;
        m_settings->SetString("ReportsHtmlPath", path.c_str());
    }
    if (m_outputKind == qmt_app_api::ReportOutputPrint)
        NamePrintDocument(); // the preview's Print goes on to the print dialog
    SaveChoice(false);
    return true;
}

// Differs from CreateReport in asking for no file and in storing that the output goes to the
// printer rather than to the preview.
bool CReportsDlg::PrintNow()
{
    if (!MayCreate())
        return false;
    NamePrintDocument();
    SaveChoice(true);
    return true;
}

void CReportsDlg::NamePrintDocument()
{
    QString treeName;
    if (auto* tree = Control<QTreeWidget>(TreeId); tree != nullptr && tree->currentItem() != nullptr)
        treeName = tree->currentItem()->text(0);
    const QString name =
        QString::fromStdU16String(PrintDocumentName(SuggestFileName(), treeName.toStdU16String()));
    // Without a name the printer keeps the document name and file it had.
    if (name.isEmpty())
        return;
    QPrinter& printer = ReportsPrinter();
    printer.setDocName(name);
    // A printer left printing to a PDF file proposes this report's file in
    // the same folder, not the last report's.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        printer.setOutputFileName(QFileInfo(printer.outputFileName()).dir().filePath(name + QStringLiteral(".pdf")));
}

// Empty when there is no page or suggestions are switched off; the callers then fall back on names
// of their own.
std::u16string CReportsDlg::SuggestFileName()
{
    QWidget* page = CurrentPage();
    if (page == nullptr || !ReadBool(m_settings, "ReportsDlgSuggestFilename", true))
        return {};
    return CHostPage(page).SuggestFileName();
}

std::u16string CReportsDlg::AskExportPath(std::int32_t& format)
{
    // Three steps: the page's suggestion, the name from the settings, then a fixed one. The second
    // check is needed because the configured name may be empty too, or have nothing left after
    // SafeFileName.
    std::u16string name = SafeFileName(SuggestFileName());
    if (name.empty())
        name = SafeFileName(ReadString(m_settings, "ReportsExportDefaultFilename", u"Export.txt"));
    if (name.empty())
        name = u"Export.txt";
    qmt_app_api::ReportRegistration* report = CurrentReport();
    const ExportFileTypes types =
        ExportFileTypesFor(report != nullptr ? report->ExportFormats : 0, ReadInt(m_settings, "ReportsExportFormat", 4),
                           [](int id) { return qmt_platform::ResString(id); });
    // Goes in as the preselected file type and comes back as the chosen one, from which the format
    // is worked out. After a cancel the format is set as well, but the empty path tells the caller
    // to ignore it.
    int chosen = types.preselected;
    const std::u16string path = AskSavePath(name, types.types, "ReportsDlgLastExportDirectory", chosen);
    format = ChosenExportFormat(types, chosen);
    return path;
}

std::u16string CReportsDlg::AskHtmlPath()
{
    std::u16string name = SafeFileName(SuggestFileName());
    if (name.empty())
        name = SafeFileName(ReadString(m_settings, "ReportsHtmlDefaultFilename", u"Html.htm"));
    if (name.empty())
        name = u"Html.htm";
    // File types are counted from 1, and HTML is the only one offered.
    int chosen = 1;
    const ExportFileType html{0, qmt_platform::ResString(TextHtmlFilter),
                              ReadString(m_settings, "ReportsHtmlDefaultExtension", u"htm")};
    return AskSavePath(name, {html}, "ReportsDlgLastHtmlDirectory", chosen);
}

// Returns the chosen path, empty on cancel. filterIndex carries the preselected type in and the
// chosen type out, and folderKey names the setting that remembers the folder, one for exports and
// another for HTML.
std::u16string CReportsDlg::AskSavePath(const std::u16string& fileName, const std::vector<ExportFileType>& types,
                                        const char* folderKey, int& filterIndex)
{
    // Both lists run in step: the suffix at a position belongs to the filter at the same position.
    QStringList filters;
    QStringList suffixes;
    for (const ExportFileType& type : types) {
        filters << NameFilter(type.text);
        suffixes << QString::fromStdU16String(type.extension);
    }
    const QString name = QString::fromStdU16String(fileName);
    const QString folder =
        qmt_platform::ProposedFolder(QString::fromStdU16String(ReadString(m_settings, folderKey, u"")));
    const QString proposed = QDir(folder).filePath(name);
    const QString title = qmt_platform::LoadResString(TextSaveTitle);
    std::u16string path;
    // A prompt handed in by the creator replaces the file chooser; the folder is remembered below
    // either way.
    if (m_prompts.askSavePath) {
        path = m_prompts.askSavePath(title, proposed, filters, filterIndex);
    } else {
        qmt_platform::FileChooserRequest request;
        request.parent = this;
        request.title = title;
        // Carries the proposed file name along with the folder.
        request.folder = proposed;
        request.filter = filters.join(";;");
        request.save = true;
        request.filterSuffixes = suffixes;
        request.filterIndex = filterIndex;
        int chosen = 0;
        request.chosenFilterIndex = &chosen;
        path = qmt_platform::ChooseFile(request).toStdU16String();
        // After a cancel the caller's index stays as it was.
        if (!path.empty())
            filterIndex = chosen;
    }
    // A cancel keeps the folder remembered from before.
    if (!path.empty())
        m_settings->SetString(folderKey, FolderOfPath(path).c_str());
    return path;
}

// The dialogs work on copies of the selection. OK writes them to the settings, from which
// m_selection is then loaded again; cancel returns with nothing changed.
void CReportsDlg::OnSelectStaff()
{
    qmt_app_api::ReportRegistration* report = CurrentReport();
    if (report == nullptr)
        return;
    const StaffSelection selection = SelectionOf(report);
    if (selection == StaffSelection::Groups) {
        CGroupSelectionDlg dialog(TextGroupsOnlyCaption, false, "ReportsEnableMultipleGroupSelection",
                                  "ReportsSelectedGroupsUnion", this);
        dialog.m_settings = m_settings;
        dialog.m_data = m_data;
        dialog.m_groups = {m_selection->m_selectedGroups.begin(), m_selection->m_selectedGroups.end()};
        if (dialog.DoModal() != qmt_platform::IDOK)
            return;
        qmt_toolkit::SaveGroupSelection(m_settings, {dialog.m_groups.begin(), dialog.m_groups.end()},
                                        "ReportsSelectedGroupsByName", "ReportsSelectedGroupsByID");
        // A list of left-out employees from an earlier selection would otherwise outlive the
        // choice of new groups.
        m_settings->Remove("ReportsNotSelectedEmployeesByID");
    } else if (selection == StaffSelection::GroupsAndEmployees) {
        CGroupEmployeeSelectionDlg dialog("ReportsEnableMultipleGroupSelection", "ReportsSelectedGroupsUnion", this);
        dialog.m_settings = m_settings;
        dialog.m_data = m_data;
        dialog.m_groups = {m_selection->m_selectedGroups.begin(), m_selection->m_selectedGroups.end()};
        dialog.m_checkedEmployees = {m_selection->m_employees.begin(), m_selection->m_employees.end()};
        if (dialog.DoModal() != qmt_platform::IDOK)
            return;
        // The same keys as for a report that takes groups only, so both kinds of report share one
        // group selection.
        qmt_toolkit::SaveGroupSelection(m_settings, {dialog.m_groups.begin(), dialog.m_groups.end()},
                                        "ReportsSelectedGroupsByName", "ReportsSelectedGroupsByID");
        qmt_toolkit::SaveNotSelectedEmployees(
            m_data, m_settings, {dialog.m_checkedEmployees.begin(), dialog.m_checkedEmployees.end()});
    }
    m_settings->NotifyChanged();
    // Has to follow the writes above, as it reads the selection back from the settings; the
    // controls are refreshed after it for the same reason.
    qmt_toolkit::LoadReportsSelection(*m_selection, "");
    UpdateControls();
}

// Prints nothing: the dialog changes the shared printer in place, and later prints use it.
// setOptions replaces the whole set of options, so a page range or a selection is not offered
// here.
void CReportsDlg::OnPrinterSetup()
{
    QPrintDialog dialog(&ReportsPrinter(), this);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.exec();
}

void CReportsDlg::OnReportSettings()
{
    if (m_prompts.reportSettings && m_prompts.reportSettings())
        m_settings->NotifyChanged();
}

// True only when the planner confirmed; having no filters answers like a cancel.
bool CReportsDlg::EditReportsFilter()
{
    if (m_filters == nullptr)
        return false;
    CFilterDlg dialog(*m_filters, m_settings, m_rest, &m_filters->GetReports(), false, false, false, this);
    return dialog.DoModal() == qmt_platform::IDOK;
}

// id goes in as the preselected filter and comes out as the chosen one. A cancel leaves it alone,
// and it becomes -1 when there are no saved filters to choose from.
void CReportsDlg::PickSavedFilter(std::int32_t& id)
{
    std::vector<CSavedFilterSelectionDlg::Filter> saved;
    if (m_filters != nullptr)
        for (const std::unique_ptr<CFilter>& filter : m_filters->GetFilters())
            saved.push_back({filter->GetID(), filter->GetName()});
    if (saved.empty()) {
        MessageBox(TextNoSavedFilters, qmt_platform::MessageIcon::Error);
        FocusTree();
        id = -1;
        return;
    }
    CSavedFilterSelectionDlg dialog(this);
    dialog.m_settings = m_settings;
    dialog.m_filters = std::move(saved);
    dialog.m_filterId = id;
    if (dialog.DoModal() == qmt_platform::IDOK)
        id = dialog.m_filterId;
}

// Answers the requests of the pages; other events, and messages not known here, go on to the base
// class.
bool CReportsDlg::event(QEvent* event)
{
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return CTreeParentDialog::event(event);
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    // Exceptions are caught here because they must not travel through Qt's event handling.
    try {
        switch (message->message) {
        case page_message::GetOutputKind:
            message->result = GetOutputKind();
            message->accept();
            return true;
        case page_message::EditReportsFilter: {
            const bool confirmed = EditReportsFilter();
            // wParam holds the address of the sender's bool, which has to stay alive until the
            // message is answered; 0 means that the sender does not want the answer.
            if (message->wParam != 0)
                *reinterpret_cast<bool*>(message->wParam) = confirmed;
            // 1 says that the request was dealt with, even if the planner cancelled; the bool
            // tells the two apart.
            message->result = 1;
            message->accept();
            return true;
        }
        case page_message::PickSavedFilter:
            if (message->wParam != 0)
                PickSavedFilter(*reinterpret_cast<std::int32_t*>(message->wParam));
            message->result = 1;
            message->accept();
            return true;
        default:
            break;
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Reports dialog: %1").arg(QString::fromUtf8(e.what())));
        // A failed request answers 0 and counts as handled, so the base class does not see it.
        message->result = 0;
        return true;
    }
    return CTreeParentDialog::event(event);
}

} // namespace vm_filters
