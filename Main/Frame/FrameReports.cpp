// The main frame's reports: the reports dialog, creating the report the
// settings name, printing and previewing it, and the automatic report of
// the command line.

#include "FrameHelpers.h"
#include "MainFrame.h"
#include "PrintPreview.h"
#include "ReportCreation.h"
#include "ReportPrinting.h"
#include "ReportsDlg.h"
#include "SettingSetsDlg.h"
#include "Shortcuts.h"

#include <CommandLineInfoEx.h>
#include <MessageBox.h>
#include <MessageLogger.h>
#include <ProgressRun.h>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <Settings.h>
#include <UnattendedMessageBox.h>
#include <WaitCursor.h>
#include <qmt_app_api.h>
#include <qmt_data.h>
#include <qmt_shortcuts.h>

#include <optional>

using namespace qmt_platform;
using namespace qmt_frame;

namespace {

// The report's paper orientation on the reports printer (1 portrait, 2
// landscape; anything else leaves the printer as it is).
void ApplyOrientation(QPrinter& printer, qmt_app_api::ReportRegistration& report)
{
    const int orientation = report.GetPrinterOrientation != nullptr ? report.GetPrinterOrientation() : 1;
    if (orientation == 1 || orientation == 2)
        printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace

bool CMainFrame::MayCreateReports() const
{
    qmt_data::IData* data = m_services.data;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    return user != nullptr && user->GetCreateReports();
}

void CMainFrame::OpenReportsDialog()
{
    if (Flag(m_settings, "DisableReports", false) || !MayCreateReports())
        return;
    vm_filters::CReportsDlg::Prompts prompts;
    prompts.reportSettings = [this] {
        vm_filters::CReportsSettingsDlg dialog(m_services.plugins->GetReportsSettingSets(), m_settings, this);
        return dialog.DoModal() == IDOK;
    };
    int result = IDCANCEL;
    {
        vm_filters::CReportsDlg dialog(m_services.plugins->GetReports(), m_settings, m_services.data,
                                       m_services.filters, m_rest, this, std::move(prompts));
        result = dialog.DoModal();
    }
    if (result == IDOK) {
        repaint();
        CreateReport(true);
    }
}

vm_filters::CReportCreation CMainFrame::ReportCreation()
{
    vm_filters::ReportCreationServices services;
    services.settings = m_settings;
    services.events = m_services.events;
    services.reports = [this] { return m_services.plugins->GetReports(); };
    services.scheduleOpen = [this] { return m_rest != nullptr && m_rest->IsScheduleOpen(); };
    services.mayCreateReports = [this] { return MayCreateReports(); };
    services.log = [this](std::u16string_view line) { m_services.messageLog->Log(std::u16string(line)); };
    services.show = [this](const vm_filters::ReportMessage& message) {
        const MessageIcon icon = message.information ? MessageIcon::Information : MessageIcon::Error;
        if (message.stringId == 0)
            MessageBoxText(ToQString(message.text), icon, MessageButtons::Ok, this);
        else
            MessageBoxById(message.stringId, icon, MessageButtons::Ok, this,
                           message.argument.empty() ? QStringList() : QStringList{ToQString(message.argument)});
    };
    services.print = [this](qmt_app_api::ReportRegistration& report, bool preview) {
        return PrintReportOutput(report, preview);
    };
    services.reopenDialog = [this] { QTimer::singleShot(0, this, [this] { OpenReportsDialog(); }); };
    services.runOutput = [this](qmt_app_api::ReportOutputFunction output, int outputKind) {
        CWaitCursor wait;
        const auto progress = vm_filters::WatchReportOutput(outputKind, false, this);
        return output();
    };
    return vm_filters::CReportCreation(std::move(services));
}

bool CMainFrame::CreateReport(bool calledFromReportsDialog)
{
    const vm_filters::ReportCreationResult result = ReportCreation().CreateReport(calledFromReportsDialog);
    return result.started && qmt_app_api::IsReportSuccess(result.code);
}

int CMainFrame::PrintReportOutput(qmt_app_api::ReportRegistration& report, bool preview)
{
    if (report.Print == nullptr || (GetActiveView(true) == nullptr && GetActiveView(false) == nullptr))
        return qmt_app_api::ReportResultOutputMissing;
    QPrinter& printer = vm_filters::ReportsPrinter();
    qmt_app_api::IAppEvents* events = m_services.events;
    const vm_filters::FillPrintDocument fill = report.Print;
    int pageCount = 0;
    if (preview) {
        bool printChosen = false;
        {
            // Events 20 and 21 around the preview: the temporary settings of
            // the run hold only while it is composed and shown.
            vm_filters::CReportOutputBracket bracket(events);
            ApplyOrientation(printer, report);
            int result = 0;
            std::unique_ptr<vm_filters::CPreviewDocument> document;
            {
                const auto progress = vm_filters::WatchReportOutput(qmt_app_api::ReportOutputPrint, true, this);
                document = vm_filters::ComposeForPreview(printer.pageLayout(), fill, nullptr, result);
            }
            if (document == nullptr) {
                ReportCreation().ShowReportCreationError(result, qmt_app_api::ReportOutputPrint);
                return result;
            }
            vm_filters::CPrintPreviewDlg dialog(*document, printer.pageLayout(), m_settings, nullptr, this);
            dialog.DoModal();
            printChosen = dialog.PrintChosen();
            if (printChosen)
                pageCount = document->PageCount();
        }
        if (!printChosen) {
            ReportCreation().OnPrintPreviewClosed();
            return qmt_app_api::ReportResultWritten; // previewed
        }
    }
    // Events 20 and 21 around the print whatever its end, a cancelled print
    // dialog included.
    vm_filters::CReportOutputBracket bracket(events);
    ApplyOrientation(printer, report);
    if (!Flag(m_settings, "ReportsPrintDirect", false) || preview) {
        QPrintDialog dialog(&printer, this);
        if (pageCount > 0)
            dialog.setMinMax(1, pageCount);
        else
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted)
            return vm_filters::ReportPrintCancelled; // nothing printed, the settings restored by the bracket
    }
    const bool range = printer.printRange() == QPrinter::PageRange;
    int result = 0;
    {
        const auto progress = vm_filters::WatchReportOutput(qmt_app_api::ReportOutputPrint, false, this);
        result = vm_filters::PrintReport(printer, fill, nullptr, range ? printer.fromPage() : 1,
                                         range ? printer.toPage() : 0);
    }
    if (!qmt_app_api::IsReportSuccess(result))
        ReportCreation().ShowReportCreationError(result, qmt_app_api::ReportOutputPrint);
    return result;
}

void CMainFrame::RunAutoReport()
{
    if (m_services.commandLine->m_reportConfig.empty())
        return;
    // Nothing of the run waits for a click, unless it goes to the print
    // preview, which somebody is there to look at; how it ended is logged
    // and written to standard error, so that a scheduled run leaves a trace.
    std::optional<CUnattendedRun> unattended;
    if (!ReportCreation().OutputIsPreview())
        unattended.emplace();
    // A job whose file was not read whole is not the job its file
    // describes: it is not run; an unattended program ends.
    if (!m_services.reportJobProblems.empty()) {
        const std::u16string text = u"Automatic report not run: its file was not read whole.\n" + m_services.reportJobProblems;
        m_services.messageLog->Log(text);
        TellAutomaticRunProblem(AutomaticRun::Report, 0, {ToQString(text)});
        if (!ReportCreation().OutputIsPreview())
            QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    const std::u16string name = Text(m_settings, "ReportName");
    if (m_rest == nullptr || !m_rest->IsScheduleOpen() || Flag(m_settings, "DisableReports", false)) {
        NoteAutomaticRun(AutomaticRun::Report,
                         u"Automatic report \"" + name + u"\" not run: " +
                             (Flag(m_settings, "DisableReports", false) ? u"reports are switched off."
                                                                        : u"no schedule is open."),
                         false);
        // A refusal does not keep an unattended program open either.
        if (ReportCreation().QuitAfterAutomaticReport())
            QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    if (!m_autoReportShortcutAdded && m_services.shortcuts != nullptr) {
        m_autoReportShortcutAdded = true;
        // Ctrl+Shift+F8 runs the automatic report again.
        if (qmt_shortcuts::IShortcut* shortcut = m_services.shortcuts->CreateShortcut()) {
            shortcut->SetCtrl(true);
            shortcut->SetShift(true);
            shortcut->SetKey(119);
            shortcut->SetCallback(&CMainFrame::OnAutoReportShortcut, this);
            m_services.shortcuts->Add(shortcut);
        }
    }
    const vm_filters::ReportCreationResult result = ReportCreation().CreateReport(false);
    const bool done = result.started && qmt_app_api::IsReportSuccess(result.code);
    // A range cut to the report's bound is said in the output; the job that
    // reads only how the run ended is told as well, and by the exit code.
    m_automaticReportNotWhole = done && !result.rangeCut.empty();
    const std::u16string shown = result.preview ? u"shown in the print preview" : u"done";
    NoteAutomaticRun(AutomaticRun::Report,
                     u"Automatic report \"" + name + u"\" " +
                         (m_automaticReportNotWhole ? shown + u", but not whole: " + result.rangeCut
                          : done                    ? shown + u"."
                          : result.started ? u"failed: result " + QString::number(result.code).toStdU16String() + u"."
                                           : std::u16string(u"failed: not started.")),
                     done);
    // A failure does not keep an unattended program open.
    if (ReportCreation().QuitAfterAutomaticReport())
        QTimer::singleShot(0, this, [this] { close(); });
}

void CMainFrame::OnAutoReportShortcut(void* user)
{
    try {
        static_cast<CMainFrame*>(user)->RunAutoReport();
    } catch (const std::exception& e) {
        static_cast<CMainFrame*>(user)->m_services.messageLog->Log(u"Automatic report failed: " +
                                                                     QString::fromUtf8(e.what()).toStdU16String());
    }
}
