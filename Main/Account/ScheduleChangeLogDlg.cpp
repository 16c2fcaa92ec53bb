/*
 * Shows the change log of a schedule page by page and exports rows as delimited text. Records
 * fetched by LoadPage collect in m_entries, sorted and kept until the dialog is destroyed;
 * m_paging says which part of them is shown, and FillPage turns that part into list rows. Paging
 * back only refills the list, while paging forward may request more records first. Copy and save
 * read the texts back from the list, so they deliver what the shown page displays. OnInitDialog
 * must prepare the formats, the describer and the columns before the first page loads.
 */
#include "ScheduleChangeLogDlg.h"

#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <EmployeeLists.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <SharedHelpers.h>
#include <Time.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <algorithm>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_account;

namespace {

constexpr int ChangeLogTemplateId = 30936;
constexpr int CopyIconId = 315;
constexpr int CopyTooltipStringId = 11030;
constexpr int UnknownCollaboratorStringId = 11040;
constexpr int SaveExtensionStringId = 11070;
constexpr int SaveFilterStringId = 11071;
constexpr int SaveTitleStringId = 11072;
constexpr int SaveHeadingStringId = 11080;
constexpr int SaveFailedStringId = 11085;
constexpr int ListId = 1019;
constexpr int PreviousId = 1412;
constexpr int NextId = 1413;
constexpr int CopyId = 1003;
constexpr int SaveId = 1147;
constexpr int CloseId = 2;

// One list column; its position in kColumns decides its place in the list.
struct Column
{
    int headerStringId;
    Qt::Alignment alignment;
};
// The order must match the cells built in FillPage, since both are paired by index alone. Entry 0
// becomes list column 1, because column 0 carries no text.
constexpr Column kColumns[] = {
    {11007, Qt::AlignRight}, {11000, Qt::AlignRight}, {11001, Qt::AlignLeft}, {11003, Qt::AlignLeft},
    {11004, Qt::AlignLeft},  {11002, Qt::AlignRight}, {11006, Qt::AlignLeft}, {11005, Qt::AlignLeft},
};
constexpr int kColumnCount = int(std::size(kColumns));

// Guards the string constructor, for which a null pointer is not allowed.
std::u16string Text(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Digits and the minus sign are plain ASCII, so widening each char gives valid UTF-16.
std::u16string Decimal(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Works without settings by returning the fallback, which therefore must not be null.
std::u16string StringSetting(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback)
{
    return settings != nullptr ? Text(settings->GetSetting(key, true)->GetString(fallback)) : std::u16string(fallback);
}

} // namespace

CScheduleChangeLogDlg::CScheduleChangeLogDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings,
                                             qmt_data::IData* data,
                                             std::vector<qmt_rest_api::IApiScheduleCollaborator*> collaborators,
                                             QWidget* parent)
    : CResizeDialog(ChangeLogTemplateId, parent), m_rest(rest), m_settings(settings), m_data(data),
      m_collaborators(std::move(collaborators))
{
    // The list may be missing from the template, which is why the other methods test m_list before
    // using it.
    m_list = Control<CCustomListCtrl>(ListId);
    if (m_list != nullptr) {
        m_list->SetGridLines(true);
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // While FillPage rebuilds the rows, each selection change would update the buttons from a
        // half-filled list. The flag holds that back, and FillPage updates them once at the end.
        connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (!m_filling)
                UpdateButtons();
        });
    }
    OnCommand(PreviousId, BN_CLICKED, [this] { OnPreviousPage(); });
    OnCommand(NextId, BN_CLICKED, [this] { OnNextPage(); });
    OnCommand(CopyId, BN_CLICKED, [this] { OnCopy(); });
    OnCommand(SaveId, BN_CLICKED, [this] { OnSave(); });
    OnCommand(CloseId, BN_CLICKED, [this] { EndDialog(IDCANCEL); });
}

CScheduleChangeLogDlg::~CScheduleChangeLogDlg()
{
    // Each entry holds a reference to its record that ends here. List rows carry the same pointers
    // as item data without owning them.
    for (ChangeLogEntry& entry : m_entries)
        entry.record->Release();
}

bool CScheduleChangeLogDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "ScheduleChangeLogDlgLastSize");
    if (auto* copy = Control<QPushButton>(CopyId)) {
        const QString icon = ResourceEntryPath("icons", CopyIconId, "png");
        if (!icon.isEmpty())
            copy->setIcon(QIcon(icon));
        copy->setToolTip(LoadResString(CopyTooltipStringId));
    }
    const std::int32_t pageSize =
        m_settings ? m_settings->GetSetting("ScheduleChangeLogDlgLimitPerPage", true)->GetInt(100) : 100;
    // A page of no records would never move on.
    m_paging.pageSize = pageSize > 0 ? pageSize : 100;
    // Read once, so that the rows of all pages and the heading of a saved file use the same
    // formats.
    m_dateFormat = qmt_toolkit::GetUserDateFormat();
    m_timeFormat = qmt_toolkit::GetUserTimeFormat();
    m_utc = m_settings && m_settings->GetSetting("ScheduleChangeLogDlgUtcTimestamp", true)->GetBool(false);
    m_utcSuffix = StringSetting(m_settings, "ScheduleChangeLogDlgUtcTimestampSuffix", u" UTC");
    // FillPage uses the describer without a null check, so it has to exist before LoadPage is
    // called.
    m_describer = std::make_unique<CChangeLogDescriber>(
        m_data, m_collaborators,
        StringSetting(m_settings, "ScheduleChangeLogDlgDisplayNameFormat", qmt_toolkit::kDefaultEmployeeTemplate),
        m_dateFormat, [](int id) { return ResString(id); });
    InitColumns();
    LoadPage(0);
    // A failed first load may already have ended the dialog with a nonzero result; the focus is
    // then left alone.
    if (m_list != nullptr && result() == 0)
        m_list->setFocus();
    // By the dialog convention, false says that the focus has been set here and the default
    // control should not take it.
    return false;
}

void CScheduleChangeLogDlg::done(int result)
{
    // Accepting and rejecting a QDialog both pass through done, so the size is stored whichever
    // way it closes, and while the window still has it.
    StoreSize(m_settings, "ScheduleChangeLogDlgLastSize");
    CResizeDialog::done(result);
}

void CScheduleChangeLogDlg::InitColumns()
{
    if (m_list == nullptr)
        return;
    // Clearing first makes a repeated call harmless; the inserted columns then run from 1 to
    // kColumnCount.
    m_list->DeleteAllColumns();
    for (int c = 0; c < kColumnCount; ++c)
        m_list->InsertColumn(c + 1, LoadResString(kColumns[c].headerStringId), kColumns[c].alignment, 100);
}

void CScheduleChangeLogDlg::LoadPage(std::int32_t offset)
{
    qmt_rest::ChangeLogList records;
    // Without a service the result stays 5, which is neither success nor one of the codes 1 to 3,
    // so it takes the path of an ordinary failure.
    std::int32_t total = -1;
    int result = 5;
    if (m_rest != nullptr) {
        qmt_rest::CWaitCursor wait;
        result = m_rest->GetChangeLog(offset, m_paging.pageSize, records, &total);
    }
    if (result != 0) {
        // A lost login, schedule or reopening ends the dialog for the host;
        // any other failure keeps what is shown, and with nothing shown
        // there is nothing to keep the dialog open for.
        if (result >= 1 && result <= 3) {
            qmt_controls::EndDialogOnRequestResult(*this, result, true);
            return;
        }
        // The offset is negative until a first page has loaded.
        if (m_paging.offset < 0)
            EndDialog(IDCANCEL);
        return;
    }
    m_paging.total = total;
    // The entries take over the records, and the list is emptied afterwards so that only m_entries
    // refers to them.
    for (qmt_rest_api::IApiScheduleChangeLogRecord* record : records.items)
        m_entries.push_back(MakeChangeLogEntry(record));
    records.items.clear();
    // The whole collection is sorted again, not just the new page, so a new record can land among
    // earlier ones. The stable sort keeps equal entries in the order they arrived.
    std::stable_sort(m_entries.begin(), m_entries.end(), ChangeLogEntryBefore);
    m_paging.loaded = m_entries.size();
    // The offset moves only after a successful request, so a failure leaves the shown page and its
    // buttons consistent.
    m_paging.offset = offset;
    FillPage();
    if (m_list != nullptr)
        m_list->setFocus();
}

void CScheduleChangeLogDlg::FillPage()
{
    if (m_paging.offset < 0)
        return;
    if (m_list != nullptr) {
        m_list->setUpdatesEnabled(false);
        // Set before the old rows go and cleared after the first row is selected, since both steps
        // can change the selection.
        m_filling = true;
        m_list->DeleteAllItems();
        // The range is half-open: last is the index after the final entry of the page.
        const auto [first, last] = ChangeLogPageRange(m_paging);
        for (std::size_t i = first; i < last; ++i) {
            qmt_rest_api::IApiScheduleChangeLogRecord* record = m_entries[i].record;
            const std::u16string table = Text(record->GetTableName());
            const int kindStringId = ChangeLogTableStringId(table);
            // Records of a table without a string id get no row. A page can thus show fewer rows
            // than its size, and a row number is not an index into m_entries; the record in the
            // item data links the two.
            if (kindStringId == 0)
                continue;
            const int row = m_list->InsertItem(m_list->GetItemCount());
            m_list->SetItemData(row, record);
            const int operation = ChangeLogOperationStringId(Text(record->GetOperation()));
            std::u16string collaborator = m_describer->CollaboratorEmail(record->GetCollaboratorID());
            if (collaborator.empty())
                collaborator = ResString(UnknownCollaboratorStringId);
            // An unknown operation and a record id of 0 give empty cells, so the later columns
            // keep their places.
            const std::u16string cells[kColumnCount] = {
                Decimal(record->GetID()),
                ChangeLogTimeText(Text(record->GetCreatedAt()), m_dateFormat, m_timeFormat, m_utc, m_utcSuffix),
                ResString(kindStringId),
                operation != 0 ? ResString(operation) : std::u16string(),
                collaborator,
                record->GetRecordID() != 0 ? Decimal(record->GetRecordID()) : std::u16string(),
                m_describer->Describe(*record),
                Text(record->GetDetails()),
            };
            for (int c = 0; c < kColumnCount; ++c)
                m_list->SetItemText(row, c + 1, ToQString(cells[c]));
        }
        m_list->AutoSizeColumns();
        m_list->FitColumnsToClient();
        // Selecting the first row gives the copy button something to work on as soon as a page
        // appears. A page without rows leaves it disabled.
        if (m_list->GetItemCount() > 0)
            m_list->SelectItemByData(m_list->GetItemData(0));
        m_list->setUpdatesEnabled(true);
        m_filling = false;
    }
    UpdateButtons();
}

void CScheduleChangeLogDlg::UpdateButtons()
{
    if (QWidget* previous = GetDlgItem(PreviousId))
        previous->setEnabled(m_paging.CanGoBack());
    if (QWidget* next = GetDlgItem(NextId))
        next->setEnabled(m_paging.CanGoForward());
    if (QWidget* copy = GetDlgItem(CopyId))
        copy->setEnabled(m_list != nullptr && !m_list->selectedItems().isEmpty());
    // Disabling a button can take the focus from it, for example on reaching the last page; the
    // close button then receives it. This has to follow the enabling above.
    qmt_controls::FocusIfNoControlFocused(*this, CloseId);
}

void CScheduleChangeLogDlg::OnPreviousPage()
{
    if (!m_paging.CanGoBack())
        return;
    // No request is needed, because the entries of earlier pages stay in m_entries.
    m_paging.offset = m_paging.PreviousOffset();
    FillPage();
}

void CScheduleChangeLogDlg::OnNextPage()
{
    if (!m_paging.CanGoForward())
        return;
    const ChangeLogPaging::Step step = m_paging.NextPage();
    // LoadPage sets the offset itself once the records have arrived, so it must not be set here
    // beforehand. Only a page already held is shown directly.
    if (step.load) {
        LoadPage(step.offset);
        return;
    }
    m_paging.offset = step.offset;
    FillPage();
}

int CScheduleChangeLogDlg::RowCount() const
{
    return m_list != nullptr ? m_list->GetItemCount() : 0;
}

std::vector<std::u16string> CScheduleChangeLogDlg::RowTexts(int row) const
{
    std::vector<std::u16string> cells;
    // Starts at 1 to leave out the empty column 0. A missing list ends the loop at once and gives
    // no cells.
    for (int c = 1; m_list != nullptr && c < m_list->GetColumnCount(); ++c)
        cells.push_back(FromQString(m_list->GetItemText(row, c)));
    return cells;
}

std::vector<std::u16string> CScheduleChangeLogDlg::HeaderTexts() const
{
    std::vector<std::u16string> cells;
    for (int c = 1; m_list != nullptr && c < m_list->GetColumnCount(); ++c)
        cells.push_back(FromQString(m_list->headerItem()->text(c)));
    return cells;
}

std::u16string CScheduleChangeLogDlg::FormatRow(const std::vector<std::u16string>& cells) const
{
    const std::u16string delimiter = StringSetting(m_settings, "ScheduleChangeLogDlgCsvDelimiter", u"\t");
    const std::u16string quote = StringSetting(m_settings, "ScheduleChangeLogDlgCsvQuotationCharacter", u"");
    qmt_toolkit::CCsvTable table;
    // Only the first character of each setting counts, so ";x" separates by a semicolon. An empty
    // delimiter falls back to a tab, and an empty quotation setting passes the null character.
    table.m_delimiter = delimiter.empty() ? u'\t' : delimiter.front();
    table.m_quote = quote.empty() ? u'\0' : quote.front();
    return table.FormatRow(cells, 0) + u'\n';
}

std::u16string CScheduleChangeLogDlg::CopyText() const
{
    std::u16string text;
    // Returning before the header is added means that a header alone is never copied, and OnCopy
    // can take empty text as nothing to do.
    if (m_list == nullptr || m_list->selectedItems().isEmpty())
        return text;
    if (!m_settings || m_settings->GetSetting("ScheduleChangeLogDlgCsvHeader", true)->GetBool(true))
        text += FormatRow(HeaderTexts());
    // Walking the rows instead of the selected items keeps the copied lines in the order of the
    // list, however they were selected.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            text += FormatRow(RowTexts(row));
    return text;
}

void CScheduleChangeLogDlg::OnCopy()
{
    const std::u16string text = CopyText();
    // Leaves the earlier content of the clipboard in place.
    if (text.empty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ToQString(text));
}

std::u16string CScheduleChangeLogDlg::SaveText() const
{
    // Without an open schedule the heading shows -1 as the id.
    qmt_rest_api::IApiSchedule* open = m_rest ? m_rest->GetOpenSchedule() : nullptr;
    const QDateTime now = QDateTime::currentDateTime();
    const DayNumber today = DateToDayNumber(std::uint32_t(now.date().month()), std::uint32_t(now.date().day()), std::uint32_t(now.date().year()));
    qmt_date_time::TTime time;
    // The time counts minutes from midnight, so 14:05 becomes 845.
    time.minutes = now.time().hour() * 60 + now.time().minute();
    const std::u16string dateFormat = m_dateFormat;
    const std::u16string timeFormat = m_timeFormat;
    std::u16string text = FromQString(FormatResString(
        SaveHeadingStringId,
        {QCoreApplication::applicationName(), QString::number(open ? open->GetID() : -1),
         ToQString(FormatDate(today, dateFormat.empty() ? nullptr : dateFormat.c_str())),
         ToQString(time.Format(timeFormat.empty() ? nullptr : timeFormat.c_str()))}));
    text += u'\n';
    if (!m_settings || m_settings->GetSetting("ScheduleChangeLogDlgCsvHeader", true)->GetBool(true))
        text += FormatRow(HeaderTexts());
    // Saves each row of the shown page whatever is selected; entries of other loaded pages are not
    // included.
    for (int row = 0; row < RowCount(); ++row)
        text += FormatRow(RowTexts(row));
    return text;
}

bool CScheduleChangeLogDlg::SaveTo(const std::u16string& path)
{
    // Written beside the old file and renamed over it: a failed write keeps
    // the old file.
    const std::string bytes = qmt_unicode_lib::WideToUtf8(SaveText(), false);
    QSaveFile file(ToQString(path));
    // The steps stop at the first failure, so commit, which replaces the target, runs only after
    // every byte was accepted. A short write counts as a failure.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.commit();
    if (!written) {
        file.cancelWriting();
        MessageBox(SaveFailedStringId, MessageIcon::Error, MessageButtons::Ok, {ToQString(path)});
        if (QWidget* save = GetDlgItem(SaveId))
            save->setFocus();
        return false;
    }
    // Remembered only after a successful save, so a path that could not be written is not proposed
    // next time.
    if (m_settings != nullptr)
        m_settings->SetString("ScheduleChangeLogDlgSaveLastPath", path.c_str());
    return true;
}

void CScheduleChangeLogDlg::OnSave()
{
    std::u16string proposed = StringSetting(m_settings, "ScheduleChangeLogDlgSaveLastPath", u"");
    // With no remembered path, an application named "My App" proposes "MyApp-Log.txt" on the
    // desktop. If no desktop folder is known, the proposal stays empty.
    if (proposed.empty()) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (!desktop.isEmpty())
            proposed = FromQString(desktop + u'/' + QCoreApplication::applicationName().remove(u' ') +
                                   QStringLiteral("-Log.txt"));
    }
    std::u16string path;
    if (chooseFile) {
        path = chooseFile(proposed);
    } else {
        QFileDialog chooser(this, LoadResString(SaveTitleStringId), ToQString(proposed),
                            LoadResString(SaveFilterStringId));
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        // The suffix completes a name typed without an extension.
        chooser.setDefaultSuffix(LoadResString(SaveExtensionStringId));
        if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
            path = FromQString(chooser.selectedFiles().front());
    }
    // An empty path means the choice was cancelled. The result of SaveTo can be ignored because it
    // reports its own failure.
    if (!path.empty())
        SaveTo(path);
}

void MarkChangeLogSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    // These are the two keys the dialog writes; its other settings are only read.
    for (const char* key : {"ScheduleChangeLogDlgLastSize", "ScheduleChangeLogDlgSaveLastPath"})
        settings->MarkKeyToSave(key);
}
