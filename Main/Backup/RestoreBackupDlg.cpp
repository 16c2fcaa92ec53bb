/*
 * Runs the restore dialog from the choice of a file to the end of the restore. A path comes from a
 * setting at start, the file chooser or a drop and goes to LoadBackupFile, which reads the
 * description, fills the members shown and enables OK. OnOK then confirms, stores the choices,
 * runs the restore and turns its result into messages and an end code. DoDataExchange keeps
 * members and controls in step: UpdateData(true) reads the controls and UpdateData(false) writes
 * them. A null m_settings yields default values, a null m_rest a failure result.
 */
#include "RestoreBackupDlg.h"

#include "RestoreBackupRules.h"
#include "RestoreDriver.h"

#include <QtDateFormat.h>
#include <DayNumber.h>
#include <MessageBox.h>
#include <PlatformServices.h>
#include <ProposedFolder.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMimeData>
#include <QPushButton>
#include <Questions.h>
#include <QVBoxLayout>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <SimpleTaskDialog.h>
#include <Time.h>
#include <UserFormats.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_backup_io;

namespace {

constexpr char kLastSizeKey[] = "RestoreBackupDlgLastSize";
// This key and the next are read in OnInitDialog and written in OnOK after the confirmation, so a
// cancelled dialog leaves the stored choices as they were.
constexpr char kSkipDataKey[] = "RestoreBackupDlgSkipData";
constexpr char kMinDateKey[] = "RestoreBackupDlgMinDate";
constexpr int kCalendarIconId = 333;
// The longest dropped path taken, as the file chooser of the original
// platform allowed.
constexpr int kMaxDroppedPath = 260;

bool SettingBool(qmt_settings::ISettings* settings, const char* key, bool fallback)
{
    return settings ? settings->GetSetting(key, true)->GetBool(fallback) : fallback;
}

std::u16string SettingString(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback)
{
    return settings ? std::u16string(settings->GetSetting(key, true)->GetString(fallback)) : fallback;
}

void ShowTaskDialog(int stringId, const QString& path, const QString& reason)
{
    // The path goes in as the caller's text and the reason escaped (its
    // braces too, which the dialog would take for placeholders): both are
    // shown as plain text.
    QString message = LoadResString(stringId);
    message.replace(QStringLiteral("%1"), QStringLiteral("{custom}"));
    // Escaping comes first so that the <br> put in for a line break survives as markup: "a<b", a
    // line break and "c" become "a&lt;b<br>c". As %1 was replaced before the reason went in, a
    // "%1" inside the reason stays as it is.
    message.replace(QStringLiteral("%2"), reason.toHtmlEscaped()
                                              .replace(QLatin1Char('{'), QStringLiteral("&#123;"))
                                              .replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    CSimpleTaskDialog dialog(message, path, QApplication::activeWindow());
    dialog.SetMainIcon(CSimpleTaskDialog::Icon::Error);
    dialog.DoModal();
}

} // namespace

// showRestoreError starts as the task dialog above; OnOK tests it before the call, so an empty
// function means that a failed restore shows no error.
CRestoreBackupDlg::CRestoreBackupDlg(qmt_settings::ISettings* settings, qmt_rest::CRestAPI* rest,
                                     QWidget* parent)
    : CResizeDialog(kTemplateId, parent), showRestoreError(ShowTaskDialog), m_settings(settings), m_rest(rest)
{
    OnCommand(kBrowseButton, BN_CLICKED, [this] { OnBrowse(); });
    OnCommand(kSkipDataCheck, BN_CLICKED, [this] { OnSkipDataClicked(); });
    OnCommand(kCalendarButton, BN_CLICKED, [this] { OnPickDate(); });
}

CRestoreBackupDlg::~CRestoreBackupDlg() = default;

bool CRestoreBackupDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    m_allowVertical = false;
    RestoreSize(m_settings, kLastSizeKey);
    if (auto* calendar = Control<QAbstractButton>(kCalendarButton))
        calendar->setIcon(QIcon(ResourceEntryPath("icons", kCalendarIconId, "png")));
    // Both formats must be set before the initial backup is loaded below, because LoadBackupFile
    // formats the backup's date and time with them.
    m_dateFormat = qmt_toolkit::GetUserDateFormat();
    m_timeFormat = qmt_toolkit::GetUserTimeFormat();
    if (auto* edit = Control<QDateEdit>(kMinimumDateEdit))
        edit->setDisplayFormat(ToQString(qmt_controls::QtDateFormat(m_dateFormat)));
    setAcceptDrops(true);
    m_skipData = SettingBool(m_settings, kSkipDataKey, false);
    m_minimumDate =
        m_settings
            ? m_settings->GetSetting(kMinDateKey, true)->GetDate(static_cast<int>(FirstDayOfThisYear()))
            : static_cast<std::int32_t>(FirstDayOfThisYear());
    // The stored choices go to the controls before OnSkipDataClicked runs: it begins by reading
    // the controls back, which would otherwise replace the members with the controls' initial
    // state.
    UpdateData(false);
    EnableOk(false);
    OnSkipDataClicked();
    const std::u16string initial = SettingString(m_settings, "RestoreBackupDlgInitBackupFilePath", u"");
    if (!initial.empty() && LoadBackupFile(initial)) {
        if (QWidget* ok = GetDlgItem(IDOK))
            ok->setFocus();
    }
    return true;
}

void CRestoreBackupDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, kPathText, m_path);
    DDX_Text(dx, kDateText, m_dateText);
    DDX_Text(dx, kTimeText, m_timeText);
    DDX_Text(dx, kNoteText, m_note);
    DDX_Check(dx, kSkipDataCheck, m_skipData);
    // The date edit is exchanged by hand, as a day number. When saving, a missing control or an
    // invalid date leaves m_minimumDate at its old value.
    if (dx.IsSaving())
        m_minimumDate = MinimumDateControl();
    else
        SetMinimumDateControl(m_minimumDate);
}

void CRestoreBackupDlg::SetMinimumDateControl(std::int32_t day)
{
    // Day numbers are Julian days as QDate counts them, so 2460311 is 1 January 2024. A day of 1
    // or less means no date, and the control then shows the first day of this year.
    if (auto* edit = Control<QDateEdit>(kMinimumDateEdit))
        edit->setDate(QDate::fromJulianDay(day > 1 ? day : static_cast<std::int32_t>(FirstDayOfThisYear())));
}

std::int32_t CRestoreBackupDlg::MinimumDateControl() const
{
    const auto* edit = Control<QDateEdit>(kMinimumDateEdit);
    return edit && edit->date().isValid() ? static_cast<std::int32_t>(edit->date().toJulianDay())
                                          : m_minimumDate;
}

void CRestoreBackupDlg::EnableOk(bool enable)
{
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(enable);
}

void CRestoreBackupDlg::OnSkipDataClicked()
{
    UpdateData(true);
    for (int id : {kMinimumDateLabel, kMinimumDateEdit, kCalendarButton})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(m_skipData);
    // Disabling a date control that has the focus can leave no control of the dialog focused, so
    // the check box takes it. A focus already inside the dialog stays where it is.
    if (!QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget()))
        if (QWidget* check = GetDlgItem(kSkipDataCheck))
            check->setFocus();
}

void CRestoreBackupDlg::OnBrowse()
{
    FileChooserRequest request;
    request.parent = this;
    request.title = LoadResString(kOpenBackupTitleStringId);
    request.filter = LoadResString(kOpenBackupFilterStringId);
    request.folder = ProposedFolder(ToQString(SettingString(m_settings, "LastBackupDirectory", u"")));
    const QString chosen = ChooseFile(request);
    if (chosen.isEmpty())
        return;
    const std::u16string path = FromQString(chosen);
    // The folder is remembered after a successful load, so a file that could not be read does not
    // change where the next chooser starts.
    if (LoadBackupFile(path) && m_settings)
        m_settings->SetString("LastBackupDirectory", FolderOfPath(path).c_str());
}

void CRestoreBackupDlg::OnDropFiles(const QStringList& paths)
{
    // The first path alone counts, and its length is measured in UTF-16 units: 260 are accepted,
    // while 261 are ignored without a message.
    if (paths.isEmpty() || paths.front().size() > kMaxDroppedPath)
        return;
    LoadBackupFile(FromQString(paths.front()));
}

void CRestoreBackupDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CRestoreBackupDlg::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // dragEnterEvent accepts any URL, so those that are not local files are dropped here. If none
    // remains, OnDropFiles gets an empty list and does nothing.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    OnDropFiles(paths);
    event->acceptProposedAction();
}

void CRestoreBackupDlg::OnPickDate()
{
    auto* edit = Control<QDateEdit>(kMinimumDateEdit);
    if (!edit)
        return;
    QDialog picker(this);
    picker.setWindowTitle(windowTitle());
    auto* calendar = new QCalendarWidget(&picker);
    calendar->setSelectedDate(edit->date());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    // Activating a day, by double click or Enter, accepts the picker just as its OK button does.
    connect(calendar, &QCalendarWidget::activated, &picker, &QDialog::accept);
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    // The picked day goes into the edit, not into m_minimumDate; the next UpdateData(true)
    // collects it.
    if (picker.exec() == QDialog::Accepted)
        edit->setDate(calendar->selectedDate());
}

bool CRestoreBackupDlg::LoadBackupFile(const std::u16string& path)
{
    std::int32_t type = 0;
    std::uint32_t date = 1;
    std::int32_t minutes = 0;
    std::u16string note;
    RestoreReport report;
    // Without a REST client the result is 9, for which LoadFailureMessage gives its default
    // message. The locals receive the description, so a failure leaves the members and the OK
    // button untouched.
    const int result = m_rest ? ReadBackupFileInfo(*m_rest, path, type, date, minutes, note, &report) : 9;
    if (result != 0) {
        // The reason (a repeated id, a damaged zip entry) is the planner's
        // to read, not only the log's.
        const int message = LoadFailureMessage(result);
        if (report.reason.empty())
            MessageBox(message, MessageIcon::Error, MessageButtons::Ok, {ToQString(path)});
        else
            MessageBox(MessageWithReason(message), MessageIcon::Error, MessageButtons::Ok,
                       {ToQString(path), ToQString(report.reason)});
        return false;
    }
    // Saves what the planner has set in the check box and date edit, since the UpdateData(false)
    // below writes all fields and would put older values back.
    UpdateData(true);
    m_path = path;
    m_backupType = type;
    // A date of 1 or less means that the backup states none; date and time then both stay blank.
    m_dateText = date > 1 ? FormatDate(date, m_dateFormat.c_str()) : std::u16string();
    qmt_date_time::TTime time;
    time.minutes = minutes;
    m_timeText = date > 1 ? time.Format(m_timeFormat.c_str()) : std::u16string();
    m_note = note;
    UpdateData(false);
    EnableOk(true);
    return true;
}

void CRestoreBackupDlg::OnOK()
{
    if (m_path.empty() || m_backupType == 0)
        return;
    UpdateData(true);
    if (SettingBool(m_settings, "RestoreBackupDlgConfirmRestore", true)) {
        const bool restore =
            m_skipData
                ? AskQuestion(
                      kConfirmRestoreFromStringId, this,
                      {ToQString(FormatDate(static_cast<DayNumber>(m_minimumDate), m_dateFormat.c_str()))})
                : AskQuestion(kConfirmRestoreStringId, this);
        if (!restore)
            return;
    }
    // Stored before the restore starts, so the choices are kept even if it fails or is cancelled.
    // The date is written just when the box is checked, which preserves an earlier one otherwise.
    if (m_settings) {
        m_settings->SetBool(kSkipDataKey, m_skipData);
        if (m_skipData)
            m_settings->SetDate(kMinDateKey, m_minimumDate);
    }
    // A minimum date of 1 stands for no limit. The restore gets a pointer to this local, so
    // m_minimumDate keeps the planner's choice.
    std::int32_t minimumDate = m_skipData ? m_minimumDate : 1;
    int requestResult = 5;
    RestoreReport report;
    const int result =
        m_rest ? RestoreBackup(*m_rest, m_path, &minimumDate, &requestResult, m_backupType, &report) : 3;
    // Result 2 is a cancel: the dialog stays open with the backup still loaded, so OK can be
    // pressed again.
    if (result == 2) {
        if (SettingBool(m_settings, "RestoreBackupDlgShowCancelMessage", true))
            MessageBox(kRestoreCancelledStringId, MessageIcon::Information);
        return;
    }
    if (result != 0) {
        if (SettingBool(m_settings, "RestoreBackupShowErrorMessage", true) && showRestoreError) {
            const int message = RestoreFailureMessage(result);
            showRestoreError(report.reason.empty() ? message : MessageWithReason(message), ToQString(m_path),
                             ToQString(report.reason));
        }
        if (QWidget* ok = GetDlgItem(IDOK))
            ok->setFocus();
        // A nonzero end code closes the dialog with that code for the host; zero leaves it open
        // for another try.
        if (const int endCode = EndCodeForRequestResult(requestResult))
            EndDialog(endCode);
        return;
    }
    if (report.leftOutCount != 0) {
        // Restored, but not whole: the planner is told what is missing or
        // changed whatever the success message's setting says.
        QStringList lines;
        for (std::size_t i = 0; i < report.leftOut.size() && i < kLeftOutTextsShown; ++i)
            lines << ToQString(report.leftOut[i]);
        // The rest is counted from leftOutCount, not from the texts, as the report may hold fewer
        // texts than that. With 25 left out and 10 lines listed, the last line says 15.
        if (report.leftOutCount > static_cast<std::size_t>(lines.size()))
            lines << FormatResString(kMoreLeftOutStringId,
                                     {QString::number(report.leftOutCount - static_cast<std::size_t>(lines.size()))});
        MessageBox(kRestoredLeavingOutStringId, MessageIcon::Warning, MessageButtons::Ok,
                   {lines.join(QLatin1Char('\n'))});
    } else if (SettingBool(m_settings, "RestoreBackupDlgShowSuccessMessage", true)) {
        MessageBox(kRestoredStringId, MessageIcon::Information);
    }
    EndDialog(IDOK);
}

void CRestoreBackupDlg::done(int result)
{
    // QDialog's accept and reject both come through here. The flag keeps a repeated call from
    // storing the size again.
    if (!m_sizeStored) {
        StoreSize(m_settings, kLastSizeKey);
        m_sizeStored = true;
    }
    CResizeDialog::done(result);
}
