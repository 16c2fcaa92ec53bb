// Report creation without a window: which output runs for the settings,
// the events around it, the message for each result, reopening the reports
// dialog, quitting after an automatic report, and the temporary settings of
// a run put back whatever its end.

#include "ReportCreation.h"

#include <AppEvents.h>
#include <SettingKinds.h>
#include <Settings.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vm_filters;
using qmt_app_api::ReportRegistration;

namespace {

// What the outputs of the fixture's reports saw and answer. Plain functions,
// as the registration records hold them.
struct OutputLog
{
    // Names of the outputs that ran, in order. The tests compare the whole list, so an output that
    // runs twice or out of turn fails as well as one that does not run.
    std::vector<std::string> calls;
    // The result code Record returns, whichever output called it. The rig's print service answers
    // with printAnswer instead.
    int answer = 0;
    // Borrowed from the rig built last, so an output may run only while that rig is alive. When
    // null, Record notes the call and leaves the settings alone.
    CSettings* settings = nullptr;
    std::u16string keySeen; // "ReportTestKey" while the output ran
    std::u16string rangeCut; // what the output says of the range it cut, none when empty
};
// Shared state, because a plain function pointer carries no context. The rig's constructor resets
// it, so one rig is in use at a time and a test sets answer and rangeCut after building its rig,
// not before.
OutputLog g_output;

// Common body of the outputs: notes the call, reads and writes the settings the way a real output
// could in the middle of a run, then returns the planned code.
int Record(const char* name)
{
    g_output.calls.emplace_back(name);
    if (g_output.settings != nullptr) {
        // Read here because a temporary value is in place only while the output runs; after
        // CreateReport returns, the test could see just the restored one.
        g_output.keySeen = g_output.settings->GetSetting("ReportTestKey", true)->GetString(u"(none)");
        // With nothing to say the key is not written at all, so a text that turns up in the result
        // after such a run must come from an earlier one.
        if (!g_output.rangeCut.empty())
            g_output.settings->SetString(qmt_app_api::ReportRangeCutKey, g_output.rangeCut.c_str());
    }
    return g_output.answer;
}
int Export()
{
    return Record("export");
}
int Html()
{
    return Record("html");
}
// Makes a report count as one that can print. The rig's print service does not call it, so "print"
// in the calls would mean that the creation ran the print itself instead of handing it over.
int PrintStub(qmt_print_lib::IReport*, qmt_draw::IDeviceContext*, qmt_draw::IDeviceContext*)
{
    return Record("print");
}

// Builds a CReportCreation on services that record what they are asked and answer from the rig's
// fields. The lambdas and the event subscriptions hold this rig's address, so it must stay where
// it is and outlive every creation it hands out.
struct CreationRig
{
    CreationRig()
    {
        // The reset comes first: it also clears the settings pointer, which the next line sets
        // again for this rig.
        g_output = {};
        g_output.settings = &settings;
        qmt_app_api::CopyToField(full.Identifier, u"Full");
        full.Print = &PrintStub;
        full.Export = &Export;
        full.CreateHtml = &Html;
        // Export and CreateHtml stay null here, which gives the tests a report that exists but
        // lacks the chosen output.
        qmt_app_api::CopyToField(printOnly.Identifier, u"PrintOnly");
        printOnly.Print = &PrintStub;
        // Both handlers get the rig as their user pointer and cast it back, so this must be a
        // CreationRig pointer.
        events.Subscribe(qmt_app_api::AppEventReportOutputBegins, &Began, this, 0);
        events.Subscribe(qmt_app_api::AppEventReportOutputEnded, &Ended, this, 0);
    }

    // Each call makes a new creation over the same rig, so settings, events and records carry over
    // from one creation to the next.
    CReportCreation Creation()
    {
        ReportCreationServices services;
        services.settings = &settings;
        services.events = &events;
        // The null entry stands first on purpose: a search by name has to step over it before it
        // reaches either report.
        services.reports = [this] { return std::vector<ReportRegistration*>{nullptr, &printOnly, &full}; };
        services.scheduleOpen = [this] { return scheduleOpen; };
        services.mayCreateReports = [this] { return mayCreate; };
        services.log = [this](std::u16string_view line) { logged.emplace_back(line); };
        services.show = [this](const ReportMessage& message) { shown.push_back(message); };
        // Stands in for the printing. It notes the report and the preview flag, leaves the range
        // text as an output would, and fires no events, so anything in fired during a print comes
        // from the creation.
        services.print = [this](ReportRegistration& report, bool preview) {
            printed.push_back({&report, preview});
            if (!g_output.rangeCut.empty())
                settings.SetString(qmt_app_api::ReportRangeCutKey, g_output.rangeCut.c_str());
            return printAnswer;
        };
        services.reopenDialog = [this] { ++reopened; };
        return CReportCreation(std::move(services));
    }

    // Picks the report and the output of the next run: kind 0 prints, 1 exports, 2 writes HTML. A
    // kind outside these, such as 4, ends with code 7.
    void Choose(const char16_t* name, int kind)
    {
        settings.SetString("ReportName", name);
        settings.SetInt("ReportsOutput", kind);
    }

    // The numbers 20 and 21 serve as marks in fired; comparing with {20, 21} checks that each
    // event came once and that the beginning came before the end.
    static void Began(void* user) { static_cast<CreationRig*>(user)->fired.push_back(20); }
    static void Ended(void* user) { static_cast<CreationRig*>(user)->fired.push_back(21); }

    CSettings settings;
    CAppEvents events;
    ReportRegistration full{};
    ReportRegistration printOnly{};
    // The services read these two fields when they are called, so a test may still change them
    // after it has called Creation().
    bool scheduleOpen = true;
    bool mayCreate = true;
    // How the print ends (ReportResultOutputMissing: no view to print in).
    int printAnswer = qmt_app_api::ReportResultWritten;
    std::vector<std::u16string> logged;
    std::vector<ReportMessage> shown;
    // One entry for each print handed over: the report, and whether it goes to the preview.
    std::vector<std::pair<ReportRegistration*, bool>> printed;
    std::vector<int> fired;
    int reopened = 0;
};

} // namespace

// Calls ReportCreationMessage directly, without a rig. The message depends on the code, the output
// kind and the settings, so each row gets its own settings and no export path leaks into the next
// row.
TEST(ReportCreation, MessageOfEachResult)
{
    struct Case
    {
        int code;
        int kind;
        const char16_t* exportPath; // null: not set
        int stringId;               // -1: no message
        std::u16string argument;
        bool information;
    };
    // Code 5 shows how the kind matters: with kind 1 and a path set, the message names the file;
    // with kind 0 or 2 and the same path, it is the plain text without an argument. Codes outside
    // the known ones, 11 and -1 here, get the same text as code 3.
    const Case cases[] = {
        {0, 1, nullptr, -1, u"", false},
        {1, 0, nullptr, TextReportEmpty, u"", true},
        {2, 1, nullptr, TextSheetLimitExceeded, u"", false}, // a sheet's limit, not "No schedule is open."
        {3, 1, nullptr, TextReportFailed, u"", false},
        {4, 1, nullptr, TextNoReportRight, u"", false},
        {5, 1, u"/tmp/out/plan.xlsx", TextFileNotWrittenPath, u"/tmp/out/plan.xlsx", false},
        {5, 1, u"", TextFileNotWritten, u"", false},
        {5, 0, u"/tmp/out/plan.xlsx", TextFileNotWritten, u"", false}, // a print names no file
        {5, 2, u"/tmp/out/plan.xlsx", TextFileNotWritten, u"", false}, // HTML reads its own path
        {6, 1, nullptr, TextNoOutputPath, u"", false},
        {7, 2, nullptr, TextOutputMissing, u"", false},
        {8, 1, nullptr, TextFormatNotSupported, u"", false},
        // The planner cancelled the output in its progress window: nothing
        // to tell, whatever the output.
        {qmt_app_api::ReportResultCancelled, 0, nullptr, -1, u"", false},
        {qmt_app_api::ReportResultCancelled, 1, u"/tmp/out/plan.xlsx", -1, u"", false},
        {qmt_app_api::ReportResultCancelled, 2, nullptr, -1, u"", false},
        {11, 1, nullptr, TextReportFailed, u"", false}, // a code nobody knows
        {-1, 1, nullptr, TextReportFailed, u"", false},
    };
    for (const Case& c : cases) {
        CSettings settings;
        if (c.exportPath != nullptr)
            settings.SetString("ReportsExportPath", c.exportPath);
        const std::optional<ReportMessage> message = ReportCreationMessage(&settings, c.code, c.kind);
        const std::string what = "case " + std::to_string(&c - cases);
        // Stops the test when a message is missing or unexpected, since the checks below read
        // through the optional. The row number comes from the distance of c to the start of the
        // array, so the loop must take c by reference.
        ASSERT_EQ(message.has_value(), c.stringId >= 0) << what;
        if (!message)
            continue;
        EXPECT_EQ(message->stringId, c.stringId) << what;
        EXPECT_EQ(message->argument, c.argument) << what;
        EXPECT_EQ(message->information, c.information) << what;
    }
    // For code 9 the text comes from the settings and stringId is 0, which marks a message that
    // carries its own text instead of a string of the resources.
    CSettings settings;
    settings.SetString("ReportsErrorMessage", u"The period is too long.");
    const std::optional<ReportMessage> own = ReportCreationMessage(&settings, 9, 1);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->stringId, 0);
    EXPECT_EQ(own->text, u"The period is too long.") << "code 9 shows the report's own text";
}

// Runs each kind of output once and compares the calls, the events, the code and the message
// together.
TEST(ReportCreation, OutputsAndTheirEvents)
{
    struct Case
    {
        const char* what;
        const char16_t* report;
        int kind;
        int answer;
        std::vector<std::string> calls;
        std::vector<int> fired;
        int code;
        int shownId; // -1: nothing shown
    };
    // The events bracket the attempt, not the success: PrintOnly with kind 1 has no export, so
    // nothing is called, yet 20 and 21 both fire before code 7 is told. A print fires neither
    // here, and its code 0 comes from the rig's printAnswer, not from the row's answer.
    const Case cases[] = {
        {"export", u"Full", 1, 0, {"export"}, {20, 21}, 0, -1},
        {"HTML", u"Full", 2, 0, {"html"}, {20, 21}, 0, -1},
        {"a failed export", u"Full", 1, 5, {"export"}, {20, 21}, 5, TextFileNotWritten},
        {"a report without export", u"PrintOnly", 1, 0, {}, {20, 21}, 7, TextOutputMissing},
        {"an output kind nobody knows", u"Full", 4, 0, {}, {20, 21}, 7, TextOutputMissing},
        {"a print is handed over", u"Full", 0, 0, {}, {}, 0, -1},
    };
    for (const Case& c : cases) {
        CreationRig rig;
        // Set after the rig is built, because its constructor clears g_output.
        g_output.answer = c.answer;
        rig.Choose(c.report, c.kind);
        const ReportCreationResult result = rig.Creation().CreateReport(false);
        EXPECT_EQ(g_output.calls, c.calls) << c.what;
        EXPECT_EQ(rig.fired, c.fired) << c.what;
        EXPECT_EQ(result.code, c.code) << c.what;
        EXPECT_FALSE(result.preview) << c.what << ": only a print goes to the preview";
        // An assertion that ends the test, as shown[0] below must exist.
        ASSERT_EQ(rig.shown.size(), c.shownId < 0 ? 0u : 1u) << c.what;
        if (c.shownId >= 0) {
            EXPECT_EQ(rig.shown[0].stringId, c.shownId) << c.what;
        }
    }
}

// An output that cut its range to the report's bound is written, and says
// so: the creation tells its caller what the output says of it (an
// automatic run passes it on), whatever the output; only of this run (what
// an earlier one left goes first), and not of an output that failed.
TEST(ReportCreation, ARangeCutByTheOutputIsTold)
{
    // The outputs leave this text as it stands and no range is computed here; the test is that the
    // creation passes it on unchanged.
    const std::u16string cut = u"Only the first 367 days of the range are shown.";
    struct Case
    {
        const char* what;
        int kind;
        const char16_t* toPrinter;
        int answer;
        std::u16string rangeCut; // what the output leaves
        std::u16string told;
    };
    const Case cases[] = {
        {"an export that cut its range", 1, u"1", 0, cut, cut},
        {"HTML", 2, u"1", 0, cut, cut},
        {"a print", 0, u"1", 0, cut, cut},
        {"a preview", 0, u"0", 0, cut, cut},
        {"an export of the whole range after one that was cut", 1, u"1", 0, u"", u""},
        {"a failed export that had cut its range", 1, u"1", 5, cut, u""},
        {"a failed print", 0, u"1", 3, cut, u""},
    };
    for (const Case& c : cases) {
        CreationRig rig;
        // Planted before every run. In the row where the output leaves no text, the result must be
        // empty, so this one has to be removed before the output starts.
        rig.settings.SetString(qmt_app_api::ReportRangeCutKey, u"left by an earlier run");
        g_output.answer = c.answer;
        g_output.rangeCut = c.rangeCut;
        // Exports and HTML answer through g_output and a print through printAnswer, so both get
        // the row's code and the same checks fit every kind.
        rig.printAnswer = c.answer;
        rig.Choose(u"Full", c.kind);
        rig.settings.SetString("ReportsPrintOutputToPrinter", c.toPrinter);
        const ReportCreationResult result = rig.Creation().CreateReport(false);
        EXPECT_TRUE(result.started) << c.what;
        EXPECT_EQ(result.code, c.answer) << c.what;
        EXPECT_EQ(result.rangeCut, c.told) << c.what;
        // The key is gone after failed runs too: the text travels in the result and does not stay
        // in the settings for the next run.
        EXPECT_FALSE(rig.settings.Exists(qmt_app_api::ReportRangeCutKey, false)) << c.what << ": nothing left";
    }
}

TEST(ReportCreation, PrintGoesToThePrinterOrThePreview)
{
    struct Case
    {
        const char* what;
        const char16_t* toPrinter; // null: not set
        int printAnswer;
        bool preview;
        int code;
        int shownId;
    };
    // An unset key means the printer, and "0" means the preview. Code 7 brings a message from the
    // creation, while code 3 and a cancelled dialog are passed back in the result without one.
    const Case cases[] = {
        {"to the printer by default", nullptr, 0, false, 0, -1},
        {"to the preview", u"0", 0, true, 0, -1},
        {"no view to print in", u"1", 7, false, 7, TextOutputMissing},
        // The printing shows its own failure and reports it; a cancelled
        // print dialog printed nothing and says nothing.
        {"a print that failed", u"1", 3, false, 3, -1},
        {"a print dialog cancelled", u"1", ReportPrintCancelled, false, ReportPrintCancelled, -1},
    };
    for (const Case& c : cases) {
        CreationRig rig;
        rig.printAnswer = c.printAnswer;
        rig.Choose(u"PrintOnly", 0);
        if (c.toPrinter != nullptr)
            rig.settings.SetString("ReportsPrintOutputToPrinter", c.toPrinter);
        const ReportCreationResult result = rig.Creation().CreateReport(true);
        // Exactly one hand-over, even when the print fails; the entry is read right below, so the
        // test must stop if there is none.
        ASSERT_EQ(rig.printed.size(), 1u) << c.what;
        EXPECT_EQ(rig.printed[0].first, &rig.printOnly) << c.what;
        EXPECT_EQ(rig.printed[0].second, c.preview) << c.what;
        EXPECT_EQ(result.preview, c.preview) << c.what << ": what the caller is told";
        EXPECT_EQ(result.code, c.code) << c.what;
        EXPECT_TRUE(rig.fired.empty()) << c.what << ": the printing brackets its own run";
        ASSERT_EQ(rig.shown.size(), c.shownId < 0 ? 0u : 1u) << c.what;
    }
    CreationRig rig;
    rig.Choose(u"Full", 0);
    // The reports service hands out a pointer to this registration, so the change reaches the
    // creation.
    rig.full.Print = nullptr;
    // A missing print ends with code 7 like a missing export, but without the two events around
    // it.
    EXPECT_EQ(rig.Creation().CreateReport(false).code, 7);
    EXPECT_TRUE(rig.printed.empty()) << "a report without print is not handed over";
    EXPECT_TRUE(rig.fired.empty());
}

// Every row must end before any output starts: started is false, no output is called and no event
// fires.
TEST(ReportCreation, RefusalsAndUnknownNames)
{
    struct Case
    {
        const char* what;
        bool scheduleOpen, mayCreate, disabled, showErrors;
        const char16_t* report;
        int shownId; // -1: none; 0: the text of an unknown name
    };
    // Names match whole and by letter case, so both "Ful" and "full" are unknown although "Full"
    // exists. Switching the error messages off silences the missing schedule but not an unknown
    // name, and switched-off reports say nothing even with messages on.
    const Case cases[] = {
        {"no schedule", false, true, false, true, u"Full", TextNoScheduleOpen},
        {"no schedule, silent", false, true, false, false, u"Full", -1},
        {"no right", true, false, false, true, u"Full", TextNoReportRight},
        {"reports switched off", true, true, true, true, u"Full", -1},
        {"an unknown name", true, true, false, true, u"Ful", 0},
        {"an unknown name even when silent", true, true, false, false, u"full", 0},
    };
    for (const Case& c : cases) {
        CreationRig rig;
        rig.scheduleOpen = c.scheduleOpen;
        rig.mayCreate = c.mayCreate;
        rig.settings.SetBool("DisableReports", c.disabled);
        rig.settings.SetBool("ReportsCreationShowErrorMessages", c.showErrors);
        // The export is chosen because it would leave a trace in g_output.calls if a refusal let
        // the run through.
        rig.Choose(c.report, 1);
        const ReportCreationResult result = rig.Creation().CreateReport(true);
        EXPECT_FALSE(result.started) << c.what;
        EXPECT_TRUE(g_output.calls.empty()) << c.what;
        EXPECT_TRUE(rig.fired.empty()) << c.what;
        ASSERT_EQ(rig.shown.size(), c.shownId < 0 ? 0u : 1u) << c.what;
        if (c.shownId == 0) {
            const std::u16string expected = u"Unknown auto report name \"" + std::u16string(c.report) + u"\".";
            EXPECT_EQ(rig.shown[0].text, expected) << c.what;
            // The same sentence goes to the log, once, whether or not error messages are shown.
            EXPECT_EQ(rig.logged, std::vector<std::u16string>{expected}) << c.what;
        } else if (c.shownId > 0) {
            EXPECT_EQ(rig.shown[0].stringId, c.shownId) << c.what;
        }
    }
}

TEST(ReportCreation, TheReportsDialogOpensAgainWhenAsked)
{
    struct Case
    {
        const char* what;
        int kind;
        const char* key;
        bool fromDialog;
        int reopened;
    };
    // Each output has its own key: with kind 2 and only the export's key set, the dialog stays
    // closed.
    const Case cases[] = {
        {"after an export", 1, "ReportsExportReopenReportsDialog", true, 1},
        {"after HTML", 2, "ReportsHtmlReopenReportsDialog", true, 1},
        {"the other key does not count", 2, "ReportsExportReopenReportsDialog", true, 0},
        {"not after an automatic report", 1, "ReportsExportReopenReportsDialog", false, 0},
    };
    for (const Case& c : cases) {
        CreationRig rig;
        rig.Choose(u"Full", c.kind);
        rig.settings.SetBool(c.key, true);
        rig.Creation().CreateReport(c.fromDialog);
        EXPECT_EQ(rig.reopened, c.reopened) << c.what;
        // The fallback is the opposite of the expected value, so a run that does not write the key
        // fails here instead of passing by default.
        EXPECT_EQ(rig.settings.GetSetting("ReportsCreationCalledFromReportsDialog", true)->GetBool(!c.fromDialog),
                  c.fromDialog)
            << c.what;
    }

    // A preview closed without printing.
    for (const bool fromDialog : {true, false}) {
        CreationRig rig;
        rig.settings.SetBool("ReportsPrintReopenReportsDialogAfterPrintPreview", true);
        rig.Choose(u"Full", 0);
        // Sends the print to the preview; the dialog can open again only once that is closed.
        rig.settings.SetBool("ReportsPrintOutputToPrinter", false);
        CReportCreation creation = rig.Creation();
        creation.CreateReport(fromDialog);
        // Called by hand, since the rig's print service opens no preview that could close. The key
        // alone is not enough: the run must also have come from the dialog, or reopened stays 0.
        creation.OnPrintPreviewClosed();
        EXPECT_EQ(rig.reopened, fromDialog ? 1 : 0) << fromDialog;
    }
}

// No report runs here; the answer is read from the settings alone, for a report that would have
// been automatic.
TEST(ReportCreation, QuitAfterAnAutomaticReportUnlessPreviewing)
{
    struct Case
    {
        bool quit;
        int kind;
        const char16_t* toPrinter; // null: not set
        bool expected;
    };
    // With quitting on, only the print with "0" says no, because the program must stay for its
    // preview. An unset printer key counts as printing, so that row quits like the one with "1".
    const Case cases[] = {
        {true, 1, nullptr, true},   {true, 0, nullptr, true}, {true, 0, u"1", true},
        {true, 0, u"0", false},     {false, 1, nullptr, false},
    };
    for (const Case& c : cases) {
        CreationRig rig;
        rig.settings.SetBool("ReportsAutomaticQuit", c.quit);
        rig.Choose(u"Full", c.kind);
        if (c.toPrinter != nullptr)
            rig.settings.SetString("ReportsPrintOutputToPrinter", c.toPrinter);
        EXPECT_EQ(rig.Creation().QuitAfterAutomaticReport(), c.expected) << "case " << (&c - cases);
    }
}

// The temporary values hold while the output runs and are put back after a
// success and after a failure; a key without an "R" value is not touched,
// a key that had no value has none again afterwards, and a key listed twice
// gets back the value it had before the run, not the run's.
TEST(ReportCreation, TemporarySettingsHoldOnlyDuringTheRun)
{
    // Code 0 is a success and 3 a failure; the values must come back after both.
    for (const int answer : {0, 3}) {
        CreationRig rig;
        // The test calls neither Apply nor Restore: the events that CreateReport fires have to
        // drive this object. It is declared after the rig and so destroyed before it, while the
        // settings and events it was given still exist.
        CTemporaryReportSettings temporary(&rig.settings, &rig.events);
        // The list also holds an empty entry and a key with a space, which must not stop the
        // entries after them. The literal is split before "Bad key" because B, a and d are
        // hexadecimal digits and would otherwise be read as part of the \xE000 escape.
        rig.settings.SetString("ReportsTemporarySettingKeys",
                               u"ReportTestKey\xE000ReportTestNew\xE000ReportTestUntouched\xE000\xE000" u"Bad key"
                               u"\xE000ReportTestKey\xE000ReportTestNew");
        // The value for the run stands under the key's name with an "R" in front. ReportTestKey
        // goes from "kept" to "for the run" and back; saving it again at its second place in the
        // list would keep "for the run" as the old value and restore that.
        rig.settings.SetString("ReportTestKey", u"kept");
        rig.settings.SetString("RReportTestKey", u"for the run");
        rig.settings.SetString("RReportTestNew", u"new for the run");
        rig.settings.SetString("ReportTestUntouched", u"as it was");
        rig.settings.SetString("RBad key", u"x");
        g_output.answer = answer;
        rig.Choose(u"Full", 1);
        rig.Creation().CreateReport(false);
        EXPECT_EQ(g_output.keySeen, u"for the run") << answer;
        EXPECT_EQ(std::u16string(rig.settings.GetSetting("ReportTestKey", true)->GetString(u"")), u"kept") << answer;
        EXPECT_FALSE(rig.settings.Exists("ReportTestNew", true)) << answer;
        EXPECT_EQ(std::u16string(rig.settings.GetSetting("ReportTestUntouched", true)->GetString(u"")),
                  u"as it was")
            << answer;
        EXPECT_FALSE(rig.settings.Exists("Bad key", true)) << "a key that no key can spell is skipped";

        // The run has already fired this event once, so the values are back by now; another end
        // must neither put the run's value back nor remove the restored one.
        rig.events.Fire(qmt_app_api::AppEventReportOutputEnded, false);
        EXPECT_EQ(std::u16string(rig.settings.GetSetting("ReportTestKey", true)->GetString(u"")), u"kept")
            << "a second end restores the same";
    }
}

namespace {

// A list of keys as a line ("a, b").
std::string KeysListed(std::u16string_view list)
{
    std::string line;
    // Each character is narrowed to a single char, which is enough for keys in plain ASCII letters
    // like those used here.
    for (const char16_t c : list)
        line += c == qmt_settings::ListSeparator ? std::string(", ") : std::string(1, static_cast<char>(c));
    return line;
}

} // namespace

// The store takes keys that differ only in the case of their letters for one
// key: a temporary key listed twice so, in any order, gets back the value it
// had before the run, and one that had none has none again.
TEST(ReportCreation, TemporaryKeysListedInAnyLetterCaseGetTheirValueBack)
{
    using setting_kinds::Kind;
    // Each case holds a name, the settings to write and an action to run on the store.
    std::vector<setting_kinds::Case> cases;
    // The last list names the key once, in small letters only, while the settings spell it
    // ReportTestKey and RReportTestKey. Both the key and its "R" value must therefore be found
    // whatever the case.
    for (const std::u16string list :
         {u"ReportTestKey\xE000reporttestkey", u"reporttestkey\xE000ReportTestKey",
          u"REPORTTESTKEY\xE000ReportTestKey\xE000reportTestKey", u"reporttestkey"})
        cases.push_back(
            {KeysListed(list),
             {{"ReportTestKey", Kind::Text, u"kept"},
              {"RReportTestKey", Kind::Text, u"for the run"},
              {"ReportsTemporarySettingKeys", Kind::List, list + u"\xE000ReportTestNew\xE000reporttestnew"}},
             [](qmt_settings::ISettings* settings) {
                 settings->SetString("RReportTestNew", u"new for the run");
                 // Without events nothing triggers the change, so the action calls Apply and
                 // Restore itself, in that order.
                 CTemporaryReportSettings temporary(settings, nullptr);
                 temporary.Apply();
                 EXPECT_EQ(std::u16string(settings->GetSetting("ReportTestKey", true)->GetString(u"")),
                           u"for the run");
                 // The action does not look at ReportTestKey after this; its value "kept" stands
                 // in the case's settings, which go to the check at the end.
                 temporary.Restore();
                 EXPECT_FALSE(settings->Exists("ReportTestNew", false))
                     << "a key that had no value has none again";
             }});
    setting_kinds::ExpectCasesReadBackAsWritten<CSettings>(cases);
}
