#pragma once
// Report creation for the main window: runs the report that the settings
// name ("ReportName") with the output they name ("ReportsOutput"), as the
// reports dialog, an automatic report from the command line or a plug-in
// asks; says what a failed creation means; and gives the keys listed in
// "ReportsTemporarySettingKeys" their "R" values while a report output runs
// (between the application events 20 and 21), restoring them afterwards
// whatever the end.
//
// No widget here: the window hands in how to print, how to show a message
// and how to reopen the reports dialog.

#include <qmt_app_api_host.h>
#include <qmt_settings_keys.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_settings {
class ISettings;
}

namespace vm_filters {

enum ReportCreationTextId : int
{
    TextReportEmpty = 50500, // information: nothing to show
    TextNoScheduleOpen = 50600,
    TextReportFailed = 50601,
    TextNoReportRight = 50602,
    TextFileNotWritten = 50603,
    TextFileNotWrittenPath = 50604, // %1: the path
    TextNoOutputPath = 50605,
    TextOutputMissing = 50606,
    TextFormatNotSupported = 50607,
    TextSheetLimitExceeded = 50608, // code 2: a sheet cannot hold the rows or columns
    // The progress window of an output that takes a while.
    TextProgressCaption = 50610,
    TextComposingPreview = 50611,
    TextPrinting = 50612,
    TextWritingExport = 50613,
    TextWritingHtml = 50614,
    TextCancelOutput = 50615,
};

// The answer of a print that the user cancelled in the print dialog: nothing
// was printed, and there is nothing to say about it.
inline constexpr int ReportPrintCancelled = -1;

// A message to show: a string of the resource library with its argument, or
// a text of its own.
struct ReportMessage
{
    int stringId = 0; // 0: `text` as it stands
    std::u16string argument;
    std::u16string text;
    bool information = false; // else the error icon
};

// The message for a report's result code and output kind; none for 0 and for
// an output the planner cancelled (ReportResultCancelled).
// "ReportsExportPath" or "ReportsHtmlPath" is quoted for a file that was not
// written, and code 9 shows the report's own "ReportsErrorMessage". Code 2
// is the writers' refusal of a workbook that a sheet cannot hold, and says so
// (a schedule that is not open is told before any report runs).
std::optional<ReportMessage> ReportCreationMessage(qmt_settings::ISettings* settings, int code, int outputKind);

// What the creation needs of the program.
struct ReportCreationServices
{
    qmt_settings::ISettings* settings = nullptr;
    qmt_app_api::IAppEvents* events = nullptr;
    // The registered reports, in the order of registration.
    std::function<std::vector<qmt_app_api::ReportRegistration*>()> reports;
    std::function<bool()> scheduleOpen;
    // A current user who may create reports.
    std::function<bool()> mayCreateReports;
    std::function<void(std::u16string_view line)> log;
    std::function<void(const ReportMessage& message)> show;
    // Prints (preview false) or previews the report and answers how it
    // ended: 0 printed or previewed, ReportPrintCancelled, a report result
    // code of a failed print, or ReportResultOutputMissing when there is
    // nothing to print in (no view: nothing was started). Events 20 and 21
    // and the messages of the print are the printing's own.
    std::function<int(qmt_app_api::ReportRegistration& report, bool preview)> print;
    // Opens the reports dialog again, without refreshing the data.
    std::function<void()> reopenDialog;
    // Runs an export or HTML output of the kind (under a wait cursor and a
    // progress window, say); empty: the output is called directly.
    std::function<int(qmt_app_api::ReportOutputFunction output, int outputKind)> runOutput;
};

// What a creation did.
struct ReportCreationResult
{
    bool started = false; // a report was found and its output asked for
    // Of the output; 0 (ReportResultWritten) when it was written, printed
    // or previewed.
    int code = qmt_app_api::ReportResultOutputMissing;
    bool preview = false; // the print went to the preview
    // What the output says of a range it cut to the report's bound ("Only the
    // first 367 days of the range are shown."; qmt_app_api::ReportRangeCutKey),
    // empty when it covers the whole range: written, but not whole.
    std::u16string rangeCut;
};

class CReportCreation
{
public:
    explicit CReportCreation(ReportCreationServices services);

    // Creates the report the settings name. Nothing without a schedule, a
    // user who may create reports or with "DisableReports"; a name that no
    // report carries is logged and shown ("Unknown auto report name ...")
    // even where other messages are switched off.
    ReportCreationResult CreateReport(bool calledFromReportsDialog);

    // The message for a result (unless "ReportsCreationShowErrorMessages" is
    // off).
    void ShowReportCreationError(int code, int outputKind);

    // The reports dialog is opened again after a preview it started closes,
    // when the settings ask for it.
    void OnPrintPreviewClosed();

    // Whether the program should close after an automatic report: asked for
    // by "ReportsAutomaticQuit" and the output was not a preview.
    bool QuitAfterAutomaticReport() const;
    // Whether the settings send the report to the print preview (print
    // output, not to the printer), which somebody is meant to look at.
    bool OutputIsPreview() const;

private:
    ReportCreationServices m_services;
};

// The temporary values of a report run: event 20 gives every key listed in
// "ReportsTemporarySettingKeys" the value of its "R" key (keys without one
// are left alone), event 21 puts the previous values back (a key that had no
// value loses the temporary one again; a key listed twice gets back the value
// it had before the run). The values stay kept until the next event 20, so a
// second 21 restores the same.
class CTemporaryReportSettings
{
public:
    // events may be null (tests call Apply and Restore themselves).
    CTemporaryReportSettings(qmt_settings::ISettings* settings, qmt_app_api::IAppEvents* events);
    ~CTemporaryReportSettings();
    CTemporaryReportSettings(const CTemporaryReportSettings&) = delete;
    CTemporaryReportSettings& operator=(const CTemporaryReportSettings&) = delete;

    void Apply();
    void Restore();

private:
    static void ApplyThunk(void* user);
    static void RestoreThunk(void* user);

    qmt_settings::ISettings* m_settings;
    qmt_app_api::IAppEvents* m_events;
    // By key as the store tells keys apart; none: the key had no value.
    std::map<std::string, std::optional<std::u16string>, qmt_settings::KeyLess> m_saved;
};

} // namespace vm_filters
