/*
 * Runs the report named in the settings as a print, preview, export or HTML output, and turns a
 * failed result code into a message. CreateReport checks the settings, the schedule and the right,
 * finds the registration by name, runs its output, then reports errors and may reopen the reports
 * dialog. The settings carry state between calls, and the host is reached through the members of
 * ReportCreationServices. CTemporaryReportSettings listens to the begin and end events of an
 * output and swaps in other setting values for that time.
 */
#include "ReportCreation.h"

#include "ReportsDlgRules.h"

#include <PlanSettings.h>
#include <qmt_app_api.h>
#include <qmt_settings.h>

#include <exception>

namespace vm_filters {
namespace {

using qmt_plan::settings_detail::ReadBool;
using qmt_plan::settings_detail::ReadInt;
using qmt_plan::settings_detail::ReadString;

ReportMessage Error(int stringId, std::u16string argument = {})
{
    ReportMessage message;
    message.stringId = stringId;
    message.argument = std::move(argument);
    return message;
}

// A settings key from an element of the key list: printable ASCII only, so
// that no text of a configuration file becomes a key it does not spell.
std::optional<std::string> NarrowKey(std::u16string_view element)
{
    std::string key;
    for (char16_t c : element) {
        if (c <= u' ' || c > u'~')
            return std::nullopt;
        key += static_cast<char>(c);
    }
    // Two separators in a row yield an empty element, which names no key.
    if (key.empty())
        return std::nullopt;
    return key;
}

} // namespace

// A message carries either a string id, at times with an argument, or ready text. Codes not listed
// get the general failure text.
std::optional<ReportMessage> ReportCreationMessage(qmt_settings::ISettings* settings, int code, int outputKind)
{
    // The planner who cancelled an output knows that it was not written.
    if (qmt_app_api::IsReportSuccess(code) || code == qmt_app_api::ReportResultCancelled)
        return std::nullopt;
    switch (code) {
    case 1: {
        ReportMessage message = Error(TextReportEmpty);
        message.information = true;
        return message;
    }
    case qmt_app_api::ReportResultXlsxLimitExceeded:
        return Error(TextSheetLimitExceeded);
    case 4:
        return Error(TextNoReportRight);
    case qmt_app_api::ReportResultFileNotWritten: {
        // Only export and HTML have a path setting here; a print, or an empty path, gets the
        // message without one.
        const char* key = outputKind == qmt_app_api::ReportOutputExport ? "ReportsExportPath"
                          : outputKind == qmt_app_api::ReportOutputHtml ? "ReportsHtmlPath"
                                                                        : nullptr;
        const std::u16string path = key != nullptr ? ReadString(settings, key, u"") : std::u16string();
        return path.empty() ? Error(TextFileNotWritten) : Error(TextFileNotWrittenPath, path);
    }
    case qmt_app_api::ReportResultNoOutputPath:
        return Error(TextNoOutputPath);
    case qmt_app_api::ReportResultOutputMissing:
        return Error(TextOutputMissing);
    case qmt_app_api::ReportResultFormatNotSupported:
        return Error(TextFormatNotSupported);
    case 9: {
        ReportMessage message;
        message.text = ReadString(settings, "ReportsErrorMessage", u"");
        return message;
    }
    default:
        return Error(TextReportFailed);
    }
}

CReportCreation::CReportCreation(ReportCreationServices services) : m_services(std::move(services)) {}

// Tests the switch itself, so callers need not; success and cancellation yield no message, and
// without a show callback nothing happens.
void CReportCreation::ShowReportCreationError(int code, int outputKind)
{
    if (!ReadBool(m_services.settings, "ReportsCreationShowErrorMessages", true))
        return;
    if (const std::optional<ReportMessage> message = ReportCreationMessage(m_services.settings, code, outputKind))
        if (m_services.show)
            m_services.show(*message);
}

// An early return leaves the result as constructed. Past the checks, result.code holds the
// output's code, or ReportResultOutputMissing when there was nothing to run.
ReportCreationResult CReportCreation::CreateReport(bool calledFromReportsDialog)
{
    ReportCreationResult result;
    qmt_settings::ISettings* settings = m_services.settings;
    if (settings == nullptr || ReadBool(settings, "DisableReports", false))
        return result;
    // Read before the begin event, so values swapped in for the run cannot change the kind of
    // output.
    const int outputKind = ReadInt(settings, "ReportsOutput", qmt_app_api::ReportOutputPrint);
    const bool showErrors = ReadBool(settings, "ReportsCreationShowErrorMessages", true);
    // A callback that is not set counts as a refusal, here and for the right below.
    if (!m_services.scheduleOpen || !m_services.scheduleOpen()) {
        if (showErrors && m_services.show)
            m_services.show(Error(TextNoScheduleOpen));
        return result;
    }
    if (!m_services.mayCreateReports || !m_services.mayCreateReports()) {
        if (showErrors && m_services.show)
            m_services.show(Error(TextNoReportRight));
        return result;
    }
    // Kept in the settings for OnPrintPreviewClosed, which has no parameter for it.
    settings->SetBool("ReportsCreationCalledFromReportsDialog", calledFromReportsDialog);

    const std::u16string name = ReadString(settings, "ReportName", u"");
    qmt_app_api::ReportRegistration* report = nullptr;
    // The first match wins if a name is registered twice; null records are passed over.
    if (m_services.reports)
        for (qmt_app_api::ReportRegistration* registered : m_services.reports())
            if (registered != nullptr && ReportIdentifier(*registered) == name) {
                report = registered;
                break;
            }
    if (report == nullptr) {
        ReportMessage message;
        message.text = u"Unknown auto report name \"" + name + u"\".";
        if (m_services.log)
            m_services.log(message.text);
        if (m_services.show)
            m_services.show(message);
        return result;
    }

    // The output says so when it cuts its range; what an earlier run said
    // goes first.
    settings->Remove(qmt_app_api::ReportRangeCutKey);
    // Reads result.started and result.code, so both must be set before the call. The note is kept
    // only for a successful run but removed from the settings in either case.
    const auto readRangeCut = [&] {
        if (result.started && qmt_app_api::IsReportSuccess(result.code))
            result.rangeCut = ReadString(settings, qmt_app_api::ReportRangeCutKey, u"", false);
        settings->Remove(qmt_app_api::ReportRangeCutKey);
    };
    // Stays false for a print, for which this method fires neither event.
    bool bracketed = false;
    int code = qmt_app_api::ReportResultOutputMissing;
    if (outputKind != qmt_app_api::ReportOutputPrint) {
        if (m_services.events != nullptr)
            m_services.events->Fire(qmt_app_api::AppEventReportOutputBegins, false);
        bracketed = true;
        qmt_app_api::ReportOutputFunction output = outputKind == qmt_app_api::ReportOutputExport ? report->Export
                                                   : outputKind == qmt_app_api::ReportOutputHtml ? report->CreateHtml
                                                                                                 : nullptr;
        if (output != nullptr) {
            result.started = true;
            code = m_services.runOutput ? m_services.runOutput(output, outputKind) : output();
        }
    } else if (report->Print != nullptr && m_services.print) {
        const bool preview = !ReadBool(settings, "ReportsPrintOutputToPrinter", true);
        const int printed = m_services.print(*report, preview);
        // ReportResultOutputMissing falls through to the error message below. Any other code is
        // final and goes to the caller with no message or reopening here; after a preview,
        // OnPrintPreviewClosed decides on the reopening.
        if (printed != qmt_app_api::ReportResultOutputMissing) {
            result.started = true;
            result.preview = preview;
            result.code = printed;
            readRangeCut();
            return result;
        }
    }
    // Follows the begin event even if there was no function to run, so that listeners can restore
    // what they changed.
    if (bracketed && m_services.events != nullptr)
        m_services.events->Fire(qmt_app_api::AppEventReportOutputEnded, false);
    result.code = code;
    readRangeCut();
    if (!qmt_app_api::IsReportSuccess(code))
        ShowReportCreationError(code, outputKind);
    if (calledFromReportsDialog) {
        const char* reopenKey = outputKind == qmt_app_api::ReportOutputExport ? "ReportsExportReopenReportsDialog"
                                                                              : "ReportsHtmlReopenReportsDialog";
        if (ReadBool(settings, reopenKey, false) && m_services.reopenDialog)
            m_services.reopenDialog();
    }
    return result;
}

// Needs both the wish to reopen and the mark that the last CreateReport stored, so the preview of
// a report started outside the reports dialog does not open it.
void CReportCreation::OnPrintPreviewClosed()
{
    if (ReadBool(m_services.settings, "ReportsPrintReopenReportsDialogAfterPrintPreview", false) &&
        ReadBool(m_services.settings, "ReportsCreationCalledFromReportsDialog", false) && m_services.reopenDialog)
        m_services.reopenDialog();
}

// An output to the preview keeps the host open, whatever ReportsAutomaticQuit says.
bool CReportCreation::QuitAfterAutomaticReport() const
{
    return ReadBool(m_services.settings, "ReportsAutomaticQuit", false) && !OutputIsPreview();
}

// With neither setting present the output is a print straight to the printer, so the answer is
// false.
bool CReportCreation::OutputIsPreview() const
{
    qmt_settings::ISettings* settings = m_services.settings;
    return ReadInt(settings, "ReportsOutput", qmt_app_api::ReportOutputPrint) == qmt_app_api::ReportOutputPrint &&
           !ReadBool(settings, "ReportsPrintOutputToPrinter", true);
}

CTemporaryReportSettings::CTemporaryReportSettings(qmt_settings::ISettings* settings,
                                                   qmt_app_api::IAppEvents* events)
    : m_settings(settings), m_events(events)
{
    // The bus gets the bare this pointer, so the object must stay at its address and the bus must
    // outlive it.
    if (m_events != nullptr) {
        m_events->Subscribe(qmt_app_api::AppEventReportOutputBegins, &CTemporaryReportSettings::ApplyThunk, this,
                            qmt_app_api::AppEventPriorityDefault);
        m_events->Subscribe(qmt_app_api::AppEventReportOutputEnded, &CTemporaryReportSettings::RestoreThunk, this,
                            qmt_app_api::AppEventPriorityDefault);
    }
}

CTemporaryReportSettings::~CTemporaryReportSettings()
{
    if (m_events != nullptr) {
        m_events->Unsubscribe(qmt_app_api::AppEventReportOutputBegins, &CTemporaryReportSettings::ApplyThunk);
        m_events->Unsubscribe(qmt_app_api::AppEventReportOutputEnded, &CTemporaryReportSettings::RestoreThunk);
    }
}

// For a listed key ReportName the value of RReportName is copied over ReportName, and the former
// value goes to m_saved for Restore.
void CTemporaryReportSettings::Apply()
{
    m_saved.clear();
    if (m_settings == nullptr)
        return;
    const std::u16string list = ReadString(m_settings, "ReportsTemporarySettingKeys", u"");
    std::size_t start = 0;
    // A start equal to the size is allowed: a list ending in a separator yields one last empty
    // element, which is skipped. A list of 10 units without a separator sets end to 10 and start
    // to 11, which ends the loop.
    while (start <= list.size()) {
        std::size_t end = list.find(qmt_settings::ListSeparator, start);
        if (end == std::u16string::npos)
            end = list.size();
        const std::optional<std::string> key = NarrowKey(std::u16string_view(list).substr(start, end - start));
        start = end + 1;
        if (!key)
            continue;
        const std::string temporaryKey = "R" + *key;
        // A key without a temporary value is neither changed nor saved, so Restore leaves it
        // alone.
        if (!m_settings->Exists(temporaryKey.c_str(), false))
            continue;
        // A key that had no value gets none back (an empty text would stand
        // in for its default after the run). A key listed twice keeps the
        // value it had before the first: by the second it holds the run's.
        if (!m_saved.contains(*key))
            m_saved[*key] = m_settings->Exists(key->c_str(), true)
                                ? std::optional<std::u16string>(ReadString(m_settings, key->c_str(), u""))
                                : std::nullopt;
        // Comes after the save: should this throw, the former value is already held for Restore.
        m_settings->SetString(key->c_str(), ReadString(m_settings, temporaryKey.c_str(), u"").c_str());
    }
}

// Writes back only what the last Apply saved; an end event before any begin event finds nothing
// saved and changes nothing.
void CTemporaryReportSettings::Restore()
{
    if (m_settings == nullptr)
        return;
    for (const auto& [key, value] : m_saved) {
        if (value)
            m_settings->SetString(key.c_str(), value->c_str());
        else
            m_settings->Remove(key.c_str());
    }
}

// The bus calls a plain function, so user carries the object given to Subscribe.
void CTemporaryReportSettings::ApplyThunk(void* user)
{
    try {
        static_cast<CTemporaryReportSettings*>(user)->Apply();
    } catch (const std::exception&) {
        // The event bus takes no exception; the run goes on with the keys as they were.
    }
}

void CTemporaryReportSettings::RestoreThunk(void* user)
{
    try {
        static_cast<CTemporaryReportSettings*>(user)->Restore();
    } catch (const std::exception&) {
    }
}

} // namespace vm_filters
