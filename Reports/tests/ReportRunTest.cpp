// The report driver end to end: the plug-in loaded as the host loads it, a
// report run by its identifier on the sample schedule, the file checked with
// the poppler tools, the exit code the report's result code.

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string_view>
#include <gtest/gtest.h>

namespace {

struct RunResult
{
    int exitCode = -1;
    QString errors;
};

RunResult RunReport(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(REPORT_RUN), arguments);
    RunResult result;
    // No deadline of its own: the sanitizer build prints the whole-calendar
    // reports many times slower than a release build, and the test's own
    // time-out (ctest) still ends a run that hangs.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The output of a poppler tool; a missing tool fails the test (the build
// machine installs them).
QString Tool(const char* name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(program.isEmpty()) << name << " is missing: tools/install-deps.sh installs poppler-utils";
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(300000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList Arguments(const char* plugin, const char* report, const char* output, const QString& out)
{
    return {QStringLiteral("--plugin"), QString::fromLatin1(plugin), QStringLiteral("--resources"),
            QStringLiteral(RESOURCES), QStringLiteral("--report"), QString::fromLatin1(report),
            QStringLiteral("--output"), QString::fromLatin1(output), QStringLiteral("--out"), out,
            QStringLiteral("--today"), QStringLiteral("2024-03-15")};
}

} // namespace

TEST(ReportRun, PrintsTheTestReportIntoAPdf)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("lines.pdf"));
    QStringList arguments = Arguments(TEST_REPORTS_MODULE, "VM6ReportTestLines", "print", pdf);
    arguments << QStringLiteral("--set") << QStringLiteral("ReportTestLinesTitle=Night <shift> & co")
              << QStringLiteral("--set") << QStringLiteral("ReportTestLinesLines=alpha;beta;%s%n%08x");
    const RunResult run = RunReport(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));

    const QString info = Tool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595"))) << "landscape, the report's default";
    const QString text = Tool("pdftotext", {pdf, QStringLiteral("-")});
    for (const char* expected : {"Night <shift> & co\n1 alpha\n2 beta\n3 %s%n%08x"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << " in\n" << text.toStdString();
    // The face the report asks for resolves to the pinned font.
    EXPECT_TRUE(Tool("pdffonts", {pdf}).contains(QStringLiteral("LiberationSans")));

    arguments << QStringLiteral("--set") << QStringLiteral("ReportTestLinesPrinterOrientation=1");
    ASSERT_EQ(RunReport(arguments).exitCode, 0);
    EXPECT_TRUE(Tool("pdfinfo", {pdf}).contains(QStringLiteral("595 x 842"))) << "portrait when set";
}

TEST(ReportRun, ExitCodes)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("out"));
    struct Case
    {
        QStringList arguments;
        int expected;
    };
    const Case cases[] = {
        // A report without that output (the leave request form is printed
        // only): the host's "output missing".
        {Arguments(REPORTS_MODULE, "VM6ReportEmployeesLeaveRequest", "export", out), 7},
        // A format that is none of the four: "format not supported".
        {Arguments(TEST_REPORTS_MODULE, "VM6ReportTestLines", "export", out) << QStringLiteral("--format")
                                                                             << QStringLiteral("3"),
         8},
        {Arguments(REPORTS_MODULE, "VM6ReportEmployeesLeaveRequest", "html", out), 7},
        {Arguments(REPORTS_MODULE, "VM6ReportNoSuchReport", "print", out), 102},
        {Arguments("/nonexistent/VM6R.so", "VM6ReportCalendar", "print", out), 101},
        {Arguments(REPORTS_MODULE, "VM6ReportCalendar", "fax", out), 100},
        {{QStringLiteral("--plugin"), QStringLiteral(REPORTS_MODULE)}, 100},
    };
    for (const Case& c : cases) {
        const RunResult run = RunReport(c.arguments);
        EXPECT_EQ(run.exitCode, c.expected) << c.arguments.join(' ').toStdString() << "\n" << run.errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out)) << "nothing written when no output ran";
}

// Every text the print base offers for header and footer fields is in the
// resource library: a printed report shows it expanded, never the "#<id>" of
// a missing string. The defaults first, then each predefined field text in
// one of the six places.
TEST(ReportRun, HeaderAndFooterFieldTextsComeFromTheLibrary)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("shifts.pdf"));
    struct Case
    {
        QStringList settings;
        QStringList expected; // patterns
    };
    const Case cases[] = {
        {{}, {QStringLiteral("Page 1 of 1"), QStringLiteral("Printed on \\S+ at \\S")}},
        {{QStringLiteral("ReportsPrintHeaderInfoLeft=2"), QStringLiteral("ReportsPrintHeaderInfoCenter=3"),
          QStringLiteral("ReportsPrintHeaderInfoRight=4"), QStringLiteral("ReportsPrintFooterInfoLeft=5"),
          QStringLiteral("ReportsPrintFooterInfoCenter=6"), QStringLiteral("ReportsPrintFooterInfoRight=0")},
         {QStringLiteral("Page 1(?! of)"), QStringLiteral("Page 1 of 1"), QStringLiteral("Schedule:"),
          QStringLiteral("Printed by"), QStringLiteral("Printed on \\S+ at \\S")}},
    };
    static const QRegularExpression placeholder(QStringLiteral("#\\d+"));
    for (const Case& c : cases) {
        QStringList arguments = Arguments(REPORTS_MODULE, "VM6ReportStatisticsShifts", "print", pdf);
        arguments << QStringLiteral("--employees") << QStringLiteral("3") << QStringLiteral("--days")
                  << QStringLiteral("31");
        for (const QString& setting : c.settings)
            arguments << QStringLiteral("--set") << setting;
        const RunResult run = RunReport(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QString text = Tool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_FALSE(text.contains(placeholder)) << c.settings.join(' ').toStdString() << "\n" << text.toStdString();
        for (const QString& expected : c.expected)
            EXPECT_TRUE(text.contains(QRegularExpression(expected))) << expected.toStdString() << " in\n"
                                                                     << text.toStdString();
    }
}

// A print that fails writes no PDF and keeps the one an earlier run wrote.
TEST(ReportRun, AFailedPrintLeavesNoPdf)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("lines.pdf"));
    QStringList arguments = Arguments(TEST_REPORTS_MODULE, "VM6ReportTestLines", "print", pdf);
    arguments << QStringLiteral("--set") << QStringLiteral("ReportTestLinesLines=alpha");
    const RunResult failed = RunReport(QStringList(arguments) << QStringLiteral("--set")
                                                              << QStringLiteral("ReportTestLinesPrintResult=3"));
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << "no partial file either";

    ASSERT_EQ(RunReport(arguments).exitCode, 0);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString before = Tool("pdftotext", {pdf, QStringLiteral("-")});
    EXPECT_EQ(RunReport(QStringList(arguments) << QStringLiteral("--set") << QStringLiteral("ReportTestLinesLines=beta")
                                               << QStringLiteral("--set")
                                               << QStringLiteral("ReportTestLinesPrintResult=5"))
                  .exitCode,
              5);
    EXPECT_EQ(Tool("pdftotext", {pdf, QStringLiteral("-")}), before) << "the earlier PDF stays";
}

// The driver's --today is the host's clock, which the plug-in reads: the
// leave entitlement statistics (balances at today unless a day is set) and
// the footer's print date say 15 March 2024 whatever day the test runs.
TEST(ReportRun, TodayReachesThePlugIn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("leave.pdf"));
    QStringList arguments = Arguments(REPORTS_MODULE, "VM6ReportStatisticsLeaveEntitlements", "print", pdf);
    arguments << QStringLiteral("--employees") << QStringLiteral("3") << QStringLiteral("--days")
              << QStringLiteral("31");
    const RunResult run = RunReport(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString text = Tool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("15[./-]0?3[./-]2024|2024-03-15|03/15/2024"))))
        << text.toStdString();
    const QDate realToday = QDate::currentDate();
    if (realToday != QDate(2024, 3, 15)) {
        EXPECT_FALSE(text.contains(realToday.toString(QStringLiteral("yyyy")) + QStringLiteral("-") +
                                   realToday.toString(QStringLiteral("MM-dd"))))
            << text.toStdString();
    }
}

// Every report over the whole calendar, 1601-01-01 ... 9999-12-31: each ends
// with its code instead of laying out millions of days. Every output cuts the
// range alike and says so; a workbook is then written as the text is, since
// the rows of the cut range fit its sheet.
TEST(ReportRun, ReportsOverTheWholeCalendarFinishWithTheirCode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char* report;
        const char* output;
        int format;
        int subdivision; // 0: not set
        int expected;
    };
    const Case cases[] = {
        {"VM6ReportScheduleMisc", "print", 4, 0, 0},
        {"VM6ReportScheduleMisc", "export", 4, 0, 0},
        {"VM6ReportScheduleMisc", "export", 2, 0, 0},
        {"VM6ReportRosterMisc", "print", 4, 0, 0},
        {"VM6ReportStatisticsGeneral", "export", 4, 1, 0},
        {"VM6ReportStatisticsGeneral", "export", 1, 1, 0},
        {"VM6ReportStatisticsGeneral", "print", 4, 4, 0},
        {"VM6ReportStatisticsGeneral", "print", 4, 1, 0},
        {"VM6ReportStatisticsGeneral", "html", 4, 3, 0},
        {"VM6ReportStatisticsAbsences", "export", 4, 1, 0},
        {"VM6ReportStatisticsShifts", "print", 4, 2, 0},
        {"VM6ReportStatisticsSurchargeTimes", "export", 2, 3, 0},
        {"VM6ReportScheduleItemsScheduleItems", "print", 4, 0, 0},
        {"VM6ReportScheduleItemsNotes", "export", 4, 0, 0},
        {"VM6ReportScheduleItemsSurchargeTimes", "print", 4, 0, 0},
        {"VM6ReportEmployeesBookings0", "print", 4, 0, 0},
        {"VM6ReportGroupsLeaveBans", "print", 4, 0, 0},
    };
    for (const Case& c : cases) {
        const QString report = QString::fromLatin1(c.report);
        const QString prefix = report.mid(3); // "VM6ReportX" keeps its settings under "ReportX"
        const bool print = std::string_view(c.output) == "print";
        const QString out = folder.filePath(QStringLiteral("%1-%2.%3")
                                                .arg(report, QString::fromLatin1(c.output),
                                                     print ? QStringLiteral("pdf") : QStringLiteral("out")));
        QStringList arguments = Arguments(REPORTS_MODULE, c.report, c.output, out);
        arguments << QStringLiteral("--format") << QString::number(c.format) << QStringLiteral("--employees")
                  << QStringLiteral("20") << QStringLiteral("--set") << prefix + QStringLiteral("StartDate=16010101")
                  << QStringLiteral("--set") << prefix + QStringLiteral("EndDate=99991231");
        if (c.subdivision > 0)
            arguments << QStringLiteral("--set") << prefix + QStringLiteral("Subdivision=") + QString::number(c.subdivision);
        const RunResult run = RunReport(arguments);
        EXPECT_EQ(run.exitCode, c.expected) << c.report << " " << c.output << " " << c.format << "\n"
                                            << run.errors.toStdString();
        if (c.expected != 0) {
            EXPECT_FALSE(QFile::exists(out)) << c.report << ": nothing written";
        }
    }
}

// Printed tables keep each row's figures and dates whole where the page has
// the width: on the sample of 50 employees, the general statistics of 2024 by
// months with all thirteen figures side by side and the amount total (long
// captions, totals up to five digits), and the schedule items with every
// column and the amounts in portrait. Read back with pdftotext, every line
// that shows a row's period or weekday holds the whole row: a figure broken
// inside ("1060" / ".50"), a period broken at its space ("February" /
// "2024") or a date moved below its weekday would leave a line that does not.
TEST(ReportRun, PrintedTablesKeepEachRowOnOneLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char* report;
        QStringList settings;
        QString selects; // a line showing one row
        QString whole;   // that row whole on its line
        int minimum;     // rows at least
    };
    const QString months = QStringLiteral("(January|February|March|April|May|June|July|August|September|October|"
                                          "November|December)");
    // Actual, target, difference, shift and absence hours; the shift days
    // of each weekday and of holidays.
    const QString figures = QStringLiteral("(\\s+(-?\\d+\\.\\d\\d|--)){5}(\\s+\\d+){8}\\s*$");
    const QString weekdays = QStringLiteral("(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)");
    const Case cases[] = {
        {"VM6ReportStatisticsGeneral",
         {QStringLiteral("ReportStatisticsGeneralStartDate=20240101"),
          QStringLiteral("ReportStatisticsGeneralEndDate=20241231"), QStringLiteral("ReportStatisticsGeneralSubdivision=3"),
          QStringLiteral("ReportStatisticsGeneralLayoutSideBySide=1"),
          QStringLiteral("ReportStatisticsGeneralAmountTotal=1"),
          QStringLiteral("ReportStatisticsGeneralDataTypeSelection=0,1,2,3,4,5,6,7,8,9,10,11,12")},
         months + QStringLiteral("|Total"), QStringLiteral("(") + months + QStringLiteral(" 2024|Total)") + figures,
         12 * 51 + 51},
        {"VM6ReportScheduleItemsScheduleItems",
         {QStringLiteral("ReportScheduleItemsScheduleItemsStartDate=20240101"),
          QStringLiteral("ReportScheduleItemsScheduleItemsEndDate=20240131"),
          QStringLiteral("ReportScheduleItemsScheduleItemsColumnModification=1"),
          QStringLiteral("ReportScheduleItemsScheduleItemsColumnWorkplace=1"),
          QStringLiteral("ReportScheduleItemsScheduleItemsColumnNote=1"),
          QStringLiteral("ReportScheduleItemsScheduleItemsAmountPerEmployee=1"),
          QStringLiteral("ReportScheduleItemsScheduleItemsAmountTotal=1")},
         weekdays, weekdays + QStringLiteral(" \\d\\d/\\d\\d/2024"), 400},
    };
    for (const Case& c : cases) {
        const QString pdf = folder.filePath(QString::fromLatin1(c.report) + QStringLiteral(".pdf"));
        QStringList arguments = Arguments(REPORTS_MODULE, c.report, "print", pdf);
        arguments << QStringLiteral("--employees") << QStringLiteral("50") << QStringLiteral("--days")
                  << QStringLiteral("366");
        for (const QString& setting : c.settings)
            arguments << QStringLiteral("--set") << setting;
        const RunResult run = RunReport(arguments);
        ASSERT_EQ(run.exitCode, 0) << c.report << "\n" << run.errors.toStdString();
        const QString text = Tool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QRegularExpression selects(c.selects);
        const QRegularExpression whole(c.whole);
        int rows = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (!selects.match(line).hasMatch())
                continue;
            ++rows;
            EXPECT_TRUE(whole.match(line).hasMatch()) << c.report << ": a row broken across lines:\n"
                                                      << line.toStdString();
        }
        EXPECT_GE(rows, c.minimum) << c.report << "\n" << text.toStdString();
    }
}
