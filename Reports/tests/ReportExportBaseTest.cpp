// The export base: formats and their limits, text cells of the text formats,
// the caption rows, the result codes, and files that are replaced whole or
// not at all.

#include "ReportEntry.h"
#include "ReportExportBase.h"
#include "WrittenFiles.h"

#include <WorkProgress.h>
#include <Clock.h>
#include <FakeHost.h>
#include <PlanTestKit.h>
#include <Settings.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <Uuid.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <qmt_filters.h>
#include <limits>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

using namespace qmt_reports;
namespace fs = std::filesystem;

namespace {

// An export of the tests' own: its rows come from a function.
class CTestExport : public CReportExportBase
{
public:
    // Members are built after the base, so the base constructor can do no more with m_resources
    // than keep its address. The ids may stay null, as in the exports here that write no caption,
    // and an empty log function is accepted.
    CTestExport(CSettings& settings, std::function<void(CTestExport&)> write, ReportResourceIds* ids = nullptr,
                LogFunction log = {})
        : CReportExportBase(&settings, &m_resources, ids, std::move(log)), m_write(std::move(write))
    {
    }
    int Run() override
    {
        // RunExport calls the row function, turns what it throws into a result code and puts the
        // finished file in place; the code is 0 when the file was written.
        return RunExport([this] { m_write(*this); });
    }

private:
    fake_host::CResources m_resources;
    std::function<void(CTestExport&)> m_write;
};

// `count` rows of a number and a text, or in format 8 an event a day from
// 2 January 2024; `written` counts those made.
void WriteNumberedRows(CTestExport& e, int format, int count, int* written = nullptr)
{
    for (int row = 1; row <= count; ++row) {
        if (format == 8) {
            auto event = std::make_unique<CICalEvent>();
            event->SetAllDayDates(DateToDayNumber(1, 1, 2024) + row, DateToDayNumber(1, 1, 2024) + row);
            e.AddEvent(std::move(event));
        } else {
            e.NewRow();
            e.AddIntegerCell(row);
            e.AddCell(u"row");
        }
        // Counted after the export has taken the row: when a call above throws to stop the run,
        // the row it stopped at is not included.
        if (written != nullptr)
            ++*written;
    }
}

class ExportBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test processes that run at the same time out of
        // each other's folders.
        m_folder = fs::temp_directory_path() / ("vm_export_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        m_path = m_folder / "out";
        m_settings.SetString("ReportsExportPath", m_path.u16string().c_str());
        // A fixed profile keeps the localized cells the same on any machine: 3 May 2024 becomes
        // 03.05.2024, 14:05 becomes 02:05 p.m. and 2.5 becomes 2,5.
        qmt_toolkit::UserProfileFormats profile;
        profile.dateFormat = u"d.m.Y";
        profile.timeFormat = u"h:i a";
        profile.decimalSeparator = u',';
        qmt_toolkit::SetDisplaySources({nullptr, [profile] { return std::optional(profile); }});
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        fs::remove_all(m_folder);
    }
    int Run(std::function<void(CTestExport&)> write)
    {
        // The export is destroyed when this function returns, so what the tests find in the folder
        // afterwards is the state without it. Tests that ask the export itself, or look while it
        // lives, build their own.
        CTestExport report(m_settings, std::move(write), &m_ids);
        return report.Run();
    }
    std::string Written() const
    {
        // Binary, so that line ends and UTF-16 bytes are compared as they were written. A missing
        // file gives an empty string.
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts files and folders alike. With the target in place, 1 means that no temporary file was
    // left beside it.
    std::size_t FilesInFolder() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder))
            ++count;
        return count;
    }

    CSettings m_settings;
    // Keys of the caption labels: 2 is the label for one group, 3 for several, 7 and 8 for the
    // start and end of the period, 9 for the filter.
    ReportResourceIds m_ids{{}, {{2, 51200}, {3, 51201}, {7, 51251}, {8, 51252}, {9, 51260}}, {}, {}, {}};
    fs::path m_folder;
    fs::path m_path;
};

TEST_F(ExportBaseTest, UnknownFormatsAnswerEightAndWriteNothing)
{
    // The setting names a single format, not a mask: 3 is 1 + 2 and 5 is 1 + 4, and both are
    // refused although their bits are valid formats.
    for (const int format : {0, 3, 5, 16, -1}) {
        m_settings.SetInt("ReportsExportFormat", format);
        bool wrote = false;
        EXPECT_EQ(Run([&](CTestExport&) { wrote = true; }), 8) << format;
        EXPECT_FALSE(wrote);
        EXPECT_FALSE(fs::exists(m_path));
    }
}

TEST_F(ExportBaseTest, OperationsOfTheWrongKindAnswerEight)
{
    struct Case
    {
        const char* name;
        int format;
        std::function<void(CTestExport&)> write;
    };
    const Case cases[] = {
        {"row in a calendar", 8, [](CTestExport& e) { e.NewRow(); }},
        {"cell in a calendar", 8, [](CTestExport& e) { e.AddCell(u"x"); }},
        {"date cell in a calendar", 8, [](CTestExport& e) { e.AddDateCell(2460434); }},
        {"number cell in a calendar", 8, [](CTestExport& e) { e.AddNumberCell(1.5); }},
        {"event in a CSV", 2, [](CTestExport& e) { e.AddEvent(std::make_unique<CICalEvent>()); }},
        {"event in a workbook", 4, [](CTestExport& e) { e.GetCalendar(); }},
    };
    for (const Case& c : cases) {
        m_settings.SetInt("ReportsExportFormat", c.format);
        EXPECT_EQ(Run(c.write), 8) << c.name;
        EXPECT_FALSE(fs::exists(m_path)) << c.name;
    }
}

TEST_F(ExportBaseTest, WorkbookLimitsOfRowsAndColumns)
{
    m_settings.SetInt("ReportsExportFormat", 4);
    EXPECT_EQ(Run([](CTestExport& e) {
                  // Exactly kMaxRow rows fit. The cell added after the loop shows that the last of
                  // them can still be filled.
                  for (int row = 0; row < qmt_excel::kMaxRow; ++row)
                      e.NewRow();
                  e.AddIntegerCell(1);
              }),
              0);
    EXPECT_EQ(Run([](CTestExport& e) {
                  for (int row = 0; row <= qmt_excel::kMaxRow; ++row)
                      e.NewRow();
              }),
              2);
    CTestExport wide(m_settings, [](CTestExport& e) {
        e.NewRow();
        // Columns are filled with 0, 1, 2 and so on, so the last one holds kMaxColumn - 1. Cells
        // are read back by row and column counted from 1, hence 16383 at column kMaxColumn.
        for (int column = 0; column < qmt_excel::kMaxColumn; ++column)
            e.AddIntegerCell(column);
        EXPECT_EQ(e.GetColumnCount(), qmt_excel::kMaxColumn);
    });
    EXPECT_EQ(wide.Run(), 0);
    EXPECT_EQ(written_files::ReadWorkbookCells(m_path).at({1, qmt_excel::kMaxColumn}).value, "16383");
    EXPECT_EQ(Run([](CTestExport& e) {
                  e.NewRow();
                  for (int column = 0; column <= qmt_excel::kMaxColumn; ++column)
                      e.AddCell(u"x");
              }),
              2);
}

// Every format writes its rows (or events) to the file a batch at a time:
// the writer holds no more than a batch whatever the length of the file, and
// the file holds every row. The text formats fill every row to the widest,
// which only the last row tells: the first, written long before, is filled
// all the same; a text file over a megabyte, written a megabyte at a time,
// holds every row in order.
TEST_F(ExportBaseTest, TheWriterHoldsABatchOfRowsWhateverTheLength)
{
    constexpr int kOverAMegabyte = 100000; // rows of some 12 bytes
    for (const int format : {1, 2, 4, 8}) {
        for (const int rows : {10, 60000, kOverAMegabyte}) {
            if (rows == kOverAMegabyte && (format == 4 || format == 8))
                continue; // a workbook and a calendar are deflated or written by events, above
            SCOPED_TRACE("format " + std::to_string(format) + ", " + std::to_string(rows) + " rows");
            m_settings.SetInt("ReportsExportFormat", format);
            CTestExport report(m_settings, [&](CTestExport& e) {
                for (int row = 1; row <= rows; ++row) {
                    if (format == 8) {
                        auto event = std::make_unique<CICalEvent>();
                        event->SetAllDayDates(DateToDayNumber(1, 1, 2024), DateToDayNumber(1, 1, 2024));
                        // The summary ends in the last digit of the row number: row 7 gives "event
                        // 7", and rows 10 and 60000 give "event 0", which is what the check of the
                        // last event looks for.
                        event->m_summary = u"event " + std::u16string(u"0123456789").substr(std::size_t(row % 10), 1);
                        e.AddEvent(std::move(event));
                        continue;
                    }
                    e.NewRow();
                    e.AddIntegerCell(row);
                    // The first row stays one cell wide, so three of its four columns have to come
                    // from the filling.
                    if (row > 1)
                        e.AddCell(u"row");
                }
                if (format != 8) {
                    e.NewRow();
                    for (int cell = 0; cell < 4; ++cell)
                        e.AddCell(u"last");
                }
            });
            ASSERT_EQ(report.Run(), 0);
            EXPECT_GT(report.GetPeakRowsHeld(), 0u);
            EXPECT_LE(report.GetPeakRowsHeld(), qmt_writers::CRowBatch::kMaxRows);
            EXPECT_EQ(FilesInFolder(), 1u);
            if (format == 8) {
                const auto events = written_files::ReadCalendarEvents(m_path);
                ASSERT_EQ(events.size(), std::size_t(rows));
                EXPECT_NE(std::find(events.back().begin(), events.back().end(), "SUMMARY:event 0"),
                          events.back().end());
            } else if (format == 4) {
                const auto cells = written_files::ReadWorkbookCells(m_path);
                // A workbook is not filled to the widest row. With 10 rows there are 1 cell in the
                // first, 2 in each of the other 9 and 4 in the last: 23 = 2 * 10 - 1 + 4.
                EXPECT_EQ(cells.size(), std::size_t(2 * rows - 1 + 4));
                EXPECT_EQ(cells.at({1, 1}).value, "1");
                EXPECT_EQ(cells.at({rows, 1}).value, std::to_string(rows));
                EXPECT_EQ(cells.at({rows + 1, 4}).value, "last");
            } else {
                const std::string d = format == 1 ? "\t" : ",";
                const std::string text = Written();
                // The file has rows + 1 lines with the closing one, and no line break follows the
                // last, so the breaks number rows.
                EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), rows);
                EXPECT_TRUE(text.starts_with("1" + d + d + d + "\n2" + d + "row" + d + d + "\n")) << text.substr(0, 40);
                EXPECT_TRUE(text.ends_with("\n" + std::to_string(rows) + d + "row" + d + d + "\nlast" + d + "last" + d +
                                           "last" + d + "last"));
                if (rows == kOverAMegabyte) {
                    // Shows that the text really passed the size of one batch; below it the check
                    // of the order would prove nothing about batches being joined.
                    EXPECT_GT(text.size(), qmt_writers::CRowBatch::kMaxBytes);
                    // Every row in its place.
                    std::size_t at = 0;
                    // The test on at stops the loop in a file that is too short, as compare throws
                    // when its start lies past the end.
                    for (int row = 1; row <= rows && at < text.size(); ++row) {
                        const std::string expected =
                            std::to_string(row) + d + (row > 1 ? "row" : "") + d + d + "\n";
                        ASSERT_EQ(text.compare(at, expected.size(), expected), 0)
                            << "row " << row << ": " << text.substr(at, 40);
                        at += expected.size();
                    }
                }
            }
        }
    }
}

// Files of this process may grow to `bytes` while it lives: a write past
// them fails as on a full disk (EFBIG, the signal that would end the process
// ignored).
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // The signal is ignored before the limit is lowered, so no write can meet the limit while
        // the default action would still end the process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // The soft limit alone is lowered, because a process without privileges cannot raise its
        // hard limit again. The min keeps the value within the hard limit, beyond which setrlimit
        // refuses it.
        limit.rlim_cur = std::min(bytes, m_old.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
};

// A run that fails when batches of its rows are written already, by the
// report or by the disk, keeps the older file and leaves no temporary file
// behind, even while the report lives on; its code and the log say why: 3
// and the report's failure, 5 and the system's reason.
TEST_F(ExportBaseTest, AnExportThatFailsMidwayKeepsTheOlderFileAndSaysWhy)
{
    for (const int format : {1, 2, 4, 8}) {
        SCOPED_TRACE("format " + std::to_string(format));
        m_settings.SetInt("ReportsExportFormat", format);
        {
            // The stream is a temporary, so the file is closed and its text written out at the end
            // of this statement, before the export starts.
            std::ofstream(m_path) << "older";
        }
        const auto rows = [format](CTestExport& e, int count) { WriteNumberedRows(e, format, count); };
        std::vector<std::u16string> log;
        const auto logged = [&](const std::u16string& text) { log.push_back(text); };
        // Kept as a named object so that it is still alive when the folder is looked at: the
        // temporary file must be gone when Run returns, not when the export is destroyed.
        CTestExport broken(
            m_settings,
            [&](CTestExport& e) {
                rows(e, 3000);
                throw std::runtime_error("the schedule was closed");
            },
            nullptr, logged);
        EXPECT_EQ(broken.Run(), 3);
        EXPECT_EQ(log, std::vector<std::u16string>{u"export failed: the schedule was closed"});
        EXPECT_EQ(Written(), "older");
        EXPECT_EQ(FilesInFolder(), 1u);

        log.clear();
        CTestExport full(m_settings, [&](CTestExport& e) { rows(e, 60000); }, nullptr, logged);
        {
            // 60000 rows of text are some 600 KB, far past 16 KB, so the write fails long before
            // the end. The block lifts the limit before the next format writes its older file.
            const CFileSizeLimit limit(16 * 1024);
            EXPECT_EQ(full.Run(), 5);
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], u"export file not written: " + qmt_unicode_lib::Utf8ToWide(std::strerror(EFBIG)));
        EXPECT_EQ(Written(), "older");
        EXPECT_EQ(FilesInFolder(), 1u);
    }
}

// The progress window's sink of the test: counts the steps and stops the
// work at the step asked for (0: never).
struct CancelAt
{
    // Static, because the sink is a plain function and has no object to keep its count in; a test
    // sets both values before a run.
    static inline std::int64_t steps = 0;
    static inline std::int64_t stopAt = 0;
    static bool Sink(std::int64_t, std::int64_t, int)
    {
        ++steps;
        // With stopAt 3 the first two steps answer true and the third false, which asks the work
        // to stop; later steps would answer false as well.
        return stopAt == 0 || steps < stopAt;
    }
};

// Every format steps the progress as its rows go, and an export the planner
// cancels answers ReportResultCancelled at once: the older file stays and no
// part of the new one is left beside it.
TEST_F(ExportBaseTest, ACancelledExportKeepsTheOlderFileAndLeavesNothingBeside)
{
    // The sink is shared by the process, so the one found here is put back at the end.
    const qmt_toolkit::WorkProgressSink before = qmt_toolkit::SetWorkProgressSink(&CancelAt::Sink);
    for (const int format : {1, 2, 4, 8}) {
        SCOPED_TRACE("format " + std::to_string(format));
        m_settings.SetInt("ReportsExportFormat", format);
        {
            std::ofstream(m_path) << "older";
        }
        int written = 0;
        const auto rows = [format, &written](CTestExport& e) { WriteNumberedRows(e, format, 5000, &written); };
        CancelAt::steps = 0;
        CancelAt::stopAt = 3;
        written = 0;
        EXPECT_EQ(Run(rows), qmt_app_api::ReportResultCancelled);
        EXPECT_LT(written, 5000) << "the rows stop at the cancel";
        EXPECT_EQ(Written(), "older");
        EXPECT_EQ(FilesInFolder(), 1u);

        // Not cancelled, the same export steps on to its end and is written.
        CancelAt::steps = 0;
        CancelAt::stopAt = 0;
        EXPECT_EQ(Run(rows), 0);
        // 5000 rows have to give more than ten steps, so that a cancel is noticed along the way
        // and not just at the end.
        EXPECT_GT(CancelAt::steps, 10);
        EXPECT_NE(Written(), "older");
        EXPECT_EQ(FilesInFolder(), 1u);
    }
    qmt_toolkit::SetWorkProgressSink(before);
}

TEST_F(ExportBaseTest, AnEmptyPathAnswersSixAfterAllRowsWereBuilt)
{
    m_settings.SetString("ReportsExportPath", u"");
    for (const int format : {1, 2, 4, 8}) {
        m_settings.SetInt("ReportsExportFormat", format);
        bool built = false;
        // The row function runs even though there is no path: the path is looked at when the file
        // is to be saved.
        EXPECT_EQ(Run([&](CTestExport&) { built = true; }), 6) << format;
        EXPECT_TRUE(built);
    }
}

// The column count reports use to fill a row across the full width: the
// widest row so far, the row being made included; xlsx: the highest column.
TEST_F(ExportBaseTest, TheColumnCountIsTheWidestRowSoFar)
{
    const struct
    {
        const char* name;
        int format;
    } cases[] = {{"tab-separated text", 1}, {"CSV", 2}, {"xlsx", 4}};
    for (const auto& c : cases) {
        m_settings.SetInt("ReportsExportFormat", c.format);
        std::vector<int> seen;
        EXPECT_EQ(Run([&](CTestExport& e) {
                      seen.push_back(e.GetColumnCount());
                      // Two cells give 2, three raise it to 3, and the row of one cell leaves it
                      // at 3: the count does not fall back to the current row.
                      for (int cells : {2, 3, 1}) {
                          e.NewRow();
                          for (int i = 0; i < cells; ++i)
                              e.AddCell(u"x");
                          seen.push_back(e.GetColumnCount());
                      }
                  }),
                  0)
            << c.name;
        EXPECT_EQ(seen, (std::vector<int>{0, 2, 3, 3})) << c.name;
    }
}

TEST_F(ExportBaseTest, CsvWithTheDefaults)
{
    m_settings.SetInt("ReportsExportFormat", 2);
    EXPECT_EQ(Run([](CTestExport& e) {
                  e.NewRow();
                  // Quoted because it holds the delimiter; the text in the next cell is quoted
                  // because it holds quotation marks, which are doubled, and Müller needs none.
                  e.AddCell(u"a,b");
                  e.AddCell(u"say \"hi\"");
                  e.AddCell(u"Müller");
                  e.NewRow();
                  e.NewRow(); // comes out empty: an empty line, the file goes on
                  e.AddCell(u"last");
              }),
              0);
    // The default code page gives UTF-8 without a byte order mark, where ü is C3 BC. The empty
    // second row is filled to ",," and the last line ends without a break.
    EXPECT_EQ(Written(), "\"a,b\",\"say \"\"hi\"\"\",M\xC3\xBCller\n,,\nlast,,");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ExportBaseTest, TextFormatSettings)
{
    struct Case
    {
        const char* name;
        int format;
        std::vector<std::pair<const char*, const char16_t*>> strings;
        std::vector<std::pair<const char*, int>> numbers;
        // The UTF-16 texts hold zero bytes, so they are given with a length: 2 bytes of byte order
        // mark and 7 characters of 2 bytes make 16.
        std::string written;
    };
    // The text x;y is quoted when the semicolon is the delimiter and left bare with a tab or
    // comma. Of a delimiter setting such as ";;" the first character counts, and an empty one
    // falls back to the comma.
    const Case cases[] = {
        {"tabs", 1, {}, {}, "x;y\t1\n\t"},
        {"two semicolons give one", 2, {{"ReportsExportCsvDelimiter", u";;"}}, {}, "\"x;y\";1\n;"},
        {"an empty delimiter keeps the comma", 2, {{"ReportsExportCsvDelimiter", u""}}, {}, "x;y,1\n,"},
        {"quotation character", 2, {{"ReportsExportCsvDelimiter", u";"}, {"ReportsExportCsvQuotationCharacter", u"'"}},
         {}, "'x;y';1\n;"},
        {"line break after the last line", 2, {}, {{"ReportsExportCsvNewLineAfterLastRecord", 1}}, "x;y,1\n,\n"},
        {"UTF-16 little-endian", 2, {}, {{"ReportsExportCsvCodepage", 1200}},
         std::string("\xFF\xFE" "x\0;\0y\0,\0" "1\0\n\0" ",\0", 16)},
        {"text in UTF-16 big-endian", 1, {}, {{"ReportsExportCsvCodepage", 1201}},
         std::string("\xFE\xFF" "\0x\0;\0y\0\t" "\0" "1\0\n" "\0\t", 16)},
    };
    for (const Case& c : cases) {
        CSettings settings;
        settings.SetString("ReportsExportPath", m_path.u16string().c_str());
        settings.SetInt("ReportsExportFormat", c.format);
        for (const auto& [key, value] : c.strings)
            settings.SetString(key, value);
        for (const auto& [key, value] : c.numbers)
            settings.SetInt(key, value);
        CTestExport report(settings, [](CTestExport& e) {
            e.NewRow();
            e.AddCell(u"x;y");
            e.AddIntegerCell(1);
            e.NewRow();
        });
        EXPECT_EQ(report.Run(), 0) << c.name;
        EXPECT_EQ(Written(), c.written) << c.name;
    }
}

TEST_F(ExportBaseTest, TypedCellsAsText)
{
    qmt_date_time::TTime afternoon;
    afternoon.minutes = 14 * 60 + 5;
    qmt_date_time::TTime none;
    none.empty = true;
    // The arguments are month, day, year: this is 3 May 2024.
    const DayNumber day = DateToDayNumber(5, 3, 2024);
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, int>> settings;
        std::string written;
    };
    // Localized numbers show up to ten decimals, plain ones six. With a precision of 3 the
    // localized 2.5 is padded to 2,500 while the plain one stays 2.5. The four tabs at the end of
    // each text stand for the empty cells of the last four values.
    const Case cases[] = {
        {"localized", {}, "03.05.2024\t02:05 p.m.\t2,5\t0,3333333333\t-7\t\t\t\t"},
        {"plain",
         {{"ReportsExportCsvUseLocalizedDate", 0},
          {"ReportsExportCsvUseLocalizedTime", 0},
          {"ReportsExportCsvUseLocalizedDecimalSeparator", 0}},
         "20240503\t14:05\t2.5\t0.333333\t-7\t\t\t\t"},
        {"fixed decimals", {{"ReportsExportCsvDecimalPrecision", 3}}, "03.05.2024\t02:05 p.m.\t2,500\t0,333\t-7\t\t\t\t"},
        {"plain with precision",
         {{"ReportsExportCsvUseLocalizedDecimalSeparator", 0}, {"ReportsExportCsvDecimalPrecision", 3}},
         "03.05.2024\t02:05 p.m.\t2.5\t0.333\t-7\t\t\t\t"},
    };
    for (const Case& c : cases) {
        CSettings settings;
        settings.SetString("ReportsExportPath", m_path.u16string().c_str());
        settings.SetInt("ReportsExportFormat", 1);
        for (const auto& [key, value] : c.settings)
            settings.SetInt(key, value);
        CTestExport report(settings, [&](CTestExport& e) {
            e.NewRow();
            e.AddDateCell(day);
            e.AddTimeCell(afternoon);
            e.AddNumberCell(2.5);
            e.AddNumberCell(1.0 / 3);
            e.AddIntegerCell(-7);
            // An empty date or time, NaN and infinity have no text, yet each still takes its
            // column, so a cell after them would keep its place.
            e.AddDateCell(EmptyDayNumber);
            e.AddTimeCell(none);
            e.AddNumberCell(std::numeric_limits<double>::quiet_NaN());
            e.AddNumberCell(std::numeric_limits<double>::infinity());
        });
        EXPECT_EQ(report.Run(), 0) << c.name;
        EXPECT_EQ(Written(), c.written) << c.name;
    }
}

TEST_F(ExportBaseTest, TypedCellsInTheWorkbook)
{
    m_settings.SetInt("ReportsExportFormat", 4);
    qmt_date_time::TTime noon;
    // Noon is 720 of the 1440 minutes of a day, so the workbook holds 0.5.
    noon.minutes = 12 * 60;
    qmt_date_time::TTime none;
    none.empty = true;
    CTestExport report(m_settings, [&](CTestExport& e) {
        e.NewRow();
        // Excel counts a 29 February 1900 that did not exist, so 1 March 1900 is day 61 and not
        // 60; the date lies just after that gap.
        e.AddDateCell(DateToDayNumber(3, 1, 1900));
        e.AddTimeCell(noon);
        e.AddNumberCell(1.0 / 3);
        e.AddIntegerCell(5);
        e.AddDateCell(EmptyDayNumber);
        e.AddTimeCell(none);
        e.AddNumberCell(std::numeric_limits<double>::quiet_NaN());
    });
    ASSERT_EQ(report.Run(), 0);
    // The letter gives the kind of cell and the rest its value: the empty date and time become
    // empty texts, and 1/3 is rounded to ten decimals.
    EXPECT_EQ(written_files::WorkbookRows(m_path), "d61\tt0.5\tn0.3333333333\ti5\ts\ts\tn");
    // Both empty texts share one string; the NaN has no value.
    const auto entries = written_files::ReadZipEntries(m_path);
    const std::string sheet = written_files::ZipEntry(entries, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("t=\"s\"><v>0</v></c><c r=\"G1\" s=\"1\"/>"), std::string::npos) << sheet;
    EXPECT_NE(written_files::ZipEntry(entries, "xl/sharedStrings.xml").find("uniqueCount=\"1\"><si><t></t></si>"),
              std::string::npos);
}

TEST_F(ExportBaseTest, ACellBeforeTheFirstRowStartsItInEveryTableFormat)
{
    m_settings.SetInt("ReportsExportFormat", 4);
    CTestExport book(m_settings, [](CTestExport& e) {
        // Starts row 1 by itself; the NewRow that follows then begins row 2 instead of the first
        // row.
        e.AddCell(u"first");
        e.NewRow();
        e.AddCell(u"second");
    });
    ASSERT_EQ(book.Run(), 0);
    EXPECT_EQ(written_files::WorkbookRows(m_path), "sfirst\nssecond");
    m_settings.SetInt("ReportsExportFormat", 2);
    EXPECT_EQ(Run([](CTestExport& e) {
                  e.AddCell(u"first");
                  e.NewRow();
                  e.AddCell(u"second");
              }),
              0);
    EXPECT_EQ(Written(), "first\nsecond");
}

TEST_F(ExportBaseTest, CaptionRows)
{
    const DayNumber start = DateToDayNumber(5, 1, 2024);
    const DayNumber end = DateToDayNumber(5, 31, 2024);
    plan_test::CNamedFilter filter(u"Nights only");
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> switches;
        const char16_t* group;
        bool several;
        // A start of 1 or 0 writes no period: neither line appears, although the end date is
        // given.
        DayNumber start;
        bool withFilter;
        std::string written;
    };
    // The caption closes with a blank row, which remains when no caption line was written.
    // Switching the caption off removes it as well. A label and its value make two columns, so the
    // blank row and the data row are each filled with one tab.
    const Case cases[] = {
        {"everything", {}, u"Ward A", false, start, true,
         "text 51200:\tWard A\ntext 51251:\t01.05.2024\ntext 51252:\t31.05.2024\ntext 51260:\tNights only\n\t\ndata\t"},
        {"several groups", {}, u"A, B", true, 1, false, "text 51201:\tA, B\n\t\ndata\t"},
        {"open period and nothing else", {}, u"", false, 1, false, "\ndata"},
        {"invalid start", {}, u"", false, 0, false, "\ndata"},
        {"caption off", {{"ReportsExportCaption", false}}, u"Ward A", false, start, true, "data"},
        {"only the filter",
         {{"ReportsExportCaptionGroup", false}, {"ReportsExportCaptionPeriod", false}},
         u"Ward A", false, start, true, "text 51260:\tNights only\n\t\ndata\t"},
    };
    for (const Case& c : cases) {
        CSettings settings;
        settings.SetString("ReportsExportPath", m_path.u16string().c_str());
        settings.SetInt("ReportsExportFormat", 1);
        for (const auto& [key, value] : c.switches)
            settings.SetBool(key, value);
        CTestExport report(
            settings,
            [&](CTestExport& e) {
                e.AddCaption(c.group, c.several, c.start, end, c.withFilter ? &filter : nullptr);
                e.NewRow();
                e.AddCell(u"data");
            },
            &m_ids);
        EXPECT_EQ(report.Run(), 0) << c.name;
        EXPECT_EQ(Written(), c.written) << c.name;
    }
}

TEST_F(ExportBaseTest, CaptionOfGroupsJoinsTheirNamesInTreeOrder)
{
    plan_test::CFixtureSchedule schedule;
    // Both wards hang under group 1, with Ward <A> ordered before Ward B. The first two cases pass
    // 3 before 2, so a caption that kept the given order would fail.
    schedule.Group(1, "All").Group(2, "Ward <A>", 1, 1).Group(3, "Ward B", 1, 2);
    plan_test::CPlanTestEnvironment environment(schedule);
    struct Case
    {
        std::vector<std::int32_t> groups;
        bool unionMode;
        std::string written;
    };
    const Case cases[] = {
        {{3, 2}, true, "text 51201:\tWard <A>, Ward B\n\t\ndata\t"},
        {{3, 2}, false, "text 51201:\t[Ward <A>, Ward B]\n\t\ndata\t"},
        {{3}, false, "text 51200:\tWard B\n\t\ndata\t"}, // one group: its own label, no brackets
        {{}, true, "\ndata"},                              // no group line, the blank row all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.groups));
        std::vector<qmt_data::IGroup*> groups;
        for (const std::int32_t id : c.groups)
            groups.push_back(environment.Group(id));
        m_settings.SetInt("ReportsExportFormat", 1);
        const int result = Run([&](CTestExport& e) {
            // Dates of 0 and a null filter keep the period and filter lines out, which leaves the
            // group line to be compared.
            e.AddCaptionWithGroups(groups, c.unionMode, 0, 0, nullptr);
            e.NewRow();
            e.AddCell(u"data");
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Written(), c.written);
    }
}

TEST_F(ExportBaseTest, AFailedSaveAnswersFiveAndKeepsTheOlderFile)
{
    {
        std::ofstream(m_path) << "older";
    }
    struct Case
    {
        const char* name;
        int format;
        int codePage;
    };
    // A code page that cannot be written fails before the file is touched.
    const Case cases[] = {{"unknown code page", 2, 12345}};
    for (const Case& c : cases) {
        m_settings.SetInt("ReportsExportFormat", c.format);
        m_settings.SetInt("ReportsExportCsvCodepage", c.codePage);
        EXPECT_EQ(Run([](CTestExport& e) {
                      e.NewRow();
                      e.AddCell(u"x");
                  }),
                  5)
            << c.name;
        EXPECT_EQ(Written(), "older") << c.name;
    }
    // A target folder that does not exist, in every format.
    m_settings.SetString("ReportsExportPath", (m_folder / "missing" / "out").u16string().c_str());
    for (const int format : {1, 2, 4, 8}) {
        m_settings.SetInt("ReportsExportFormat", format);
        // Back to UTF-8, so that the 5 comes from the missing folder and not from the code page
        // set above.
        m_settings.SetInt("ReportsExportCsvCodepage", 65001);
        EXPECT_EQ(Run([](CTestExport&) {}), 5) << format;
    }
    // A target that is a folder stays a folder.
    fs::create_directories(m_folder / "folder");
    m_settings.SetString("ReportsExportPath", (m_folder / "folder").u16string().c_str());
    m_settings.SetInt("ReportsExportFormat", 4);
    EXPECT_EQ(Run([](CTestExport&) {}), 5);
    EXPECT_TRUE(fs::is_directory(m_folder / "folder"));
    EXPECT_EQ(FilesInFolder(), 2u); // "out" and "folder", no temporary file
}

TEST_F(ExportBaseTest, OtherExceptionsAnswerThreeAndAreLogged)
{
    std::vector<std::u16string> log;
    CTestExport report(
        m_settings, [](CTestExport&) { throw std::runtime_error("broken"); }, nullptr,
        [&](const std::u16string& text) { log.push_back(text); });
    // 3 stands for an exception without a code of its own; the 9 of the CReportsException below
    // comes back unchanged.
    EXPECT_EQ(report.Run(), 3);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(u"broken"), std::u16string::npos);
    CTestExport coded(m_settings, [](CTestExport&) { throw CReportsException(9); });
    EXPECT_EQ(coded.Run(), 9);
}

TEST_F(ExportBaseTest, CalendarEventsAreWrittenAsICalendar)
{
    // The fixed ids and the fixed clock act while these objects live, so they have to stand before
    // the run; the UID and DTSTAMP below follow from them. 1706688900 is 31 January 2024, 08:15:00
    // UTC.
    qmt_uuid::CFixedUuids uuids;
    qmt_clock::CFixedClock clock(1706688900);
    m_settings.SetInt("ReportsExportFormat", 8);
    EXPECT_EQ(Run([](CTestExport& e) {
                  auto event = std::make_unique<CICalEvent>();
                  // The last day is given inclusive, 5 May, while DTEND in iCalendar is the day
                  // after the event, so the file says 20240506.
                  event->SetAllDayDates(DateToDayNumber(5, 3, 2024), DateToDayNumber(5, 5, 2024));
                  event->m_summary = u"Urlaub, Berg";
                  e.AddEvent(std::move(event));
                  EXPECT_EQ(e.GetColumnCount(), 0);
              }),
              0);
    const std::string text = Written();
    EXPECT_NE(text.find("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240503\r\nDTEND;VALUE=DATE:20240506\r\n"
                        "DTSTAMP:20240131T081500Z\r\nUID:00000000-0000-4000-8000-000000000001\r\n"
                        "SUMMARY:Urlaub\\, Berg\r\nEND:VEVENT\r\n"),
              std::string::npos)
        << text;
}

TEST_F(ExportBaseTest, PeriodsAreCutToTheCalendarWindow)
{
    m_settings.SetDate("ReportsExportCalendarMinDate", static_cast<int>(DateToDayNumber(1, 1, 2024)));
    m_settings.SetDate("ReportsExportCalendarMaxDate", static_cast<int>(DateToDayNumber(12, 31, 2024)));
    const CTestExport report(m_settings, [](CTestExport&) {});
    const DayNumber jan1 = DateToDayNumber(1, 1, 2024);
    const DayNumber dec31 = DateToDayNumber(12, 31, 2024);
    const DayNumber may1 = DateToDayNumber(5, 1, 2024);
    struct Case
    {
        const char* name;
        DayNumber start, end;
        bool kept;
        DayNumber keptStart, keptEnd;
    };
    // 0 as a start and 1 as an end stand for an open side and become the window's own ends.
    // "after" is open at its end too: cut to 31 December it would end before its start on 1
    // January 2025, so nothing is kept.
    const Case cases[] = {
        {"inside", may1, may1 + 3, true, may1, may1 + 3},
        {"open at both ends", 0, 1, true, jan1, dec31},
        {"over the start", jan1 - 10, jan1 + 2, true, jan1, jan1 + 2},
        {"over the end", dec31 - 1, dec31 + 40, true, dec31 - 1, dec31},
        {"before", jan1 - 10, jan1 - 1, false, 0, 0},
        {"after", dec31 + 1, 1, false, 0, 0},
        {"ends before it starts", may1, may1 - 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Copies, because ClipToCalendarWindow changes both dates in place.
        DayNumber start = c.start;
        DayNumber end = c.end;
        EXPECT_EQ(report.ClipToCalendarWindow(start, end), c.kept) << c.name;
        if (c.kept) {
            EXPECT_EQ(start, c.keptStart) << c.name;
            EXPECT_EQ(end, c.keptEnd) << c.name;
        }
    }
}

} // namespace
