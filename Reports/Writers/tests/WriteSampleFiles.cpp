// Writes the sample files that the programs users open them with check
// (check_written_files.py): workbooks with every cell type and with texts
// that XML cannot hold as they are (in the shared-string table and in their
// cells), a workbook of many rows whose sheet was written a batch of rows at
// a time, and calendars with every kind of event and text. Usage:
// vm_report_sample_files <folder>

#include "ICalCalendar.h"
#include "Workbook.h"

#include <Clock.h>
#include <Uuid.h>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>

using namespace qmt_excel;

namespace {

DayNumber Day(int year, int month, int day)
{
    return DateToDayNumber(static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
                           static_cast<std::uint32_t>(year));
}

void WriteTypedWorkbook(const std::filesystem::path& path)
{
    CWorkbook book(path.u16string());
    const char16_t* headings[] = {u"Name", u"Date", u"Time", u"Hours", u"Count"};
    for (int column = 1; column <= 5; ++column)
        book.AddString(1, column, headings[column - 1]);
    book.AddString(2, 1, u"Berg");
    book.AddDate(2, 2, 3, 5, 2024);
    book.AddCell(CCellTime(2, 3, 8 * 60, 0));
    book.AddCell(CCellDouble(2, 4, 7.5, 10));
    book.AddCell(CCellInteger(2, 5, 3));
    book.AddString(3, 1, u"Åström & <Co>");
    book.AddDate(3, 2, 1, 3, 1900);
    book.AddCell(CCellTime(3, 3, 12 * 60, 0));
    book.AddCell(CCellDouble(3, 4, std::numeric_limits<double>::quiet_NaN(), 10));
    book.AddCell(CCellInteger(3, 5, -2));
    book.AddString(4, 1, u"Berg");
    book.AddDate(4, 2, 9, 7, 1899);
    book.AddCell(CCellDouble(4, 4, 1.0 / 3, 10));
    book.Save();
}

// The texts of the hostile workbook; with a string table of two texts, those
// after the second go into their cells.
void WriteHostileWorkbook(const std::filesystem::path& path, std::size_t sharedStrings)
{
    WorkbookOptions options;
    options.sheetName = u"Plan [Q1]: a/b*?\\c and a name far too long";
    options.maxSharedStrings = sharedStrings;
    CWorkbook book(path.u16string(), options);
    std::u16string controls = u"bell";
    controls += u'\u0007';
    controls += u"tab\tcr\rend";
    book.AddString(1, 1, controls);
    book.AddString(2, 1, u"_x0041_ stays");
    book.AddString(3, 1, u"  two blanks  ");
    book.AddString(4, 1, std::u16string(40000, u'x'));
    book.AddString(5, 1, u"lone \xD800 surrogate, pair \xD83D\xDE00");
    book.AddString(6, 1, u"</t></si><si><t>injected");
    book.Save();
}

// Rows 1 ... kSampleRows, each its number, the text "row <number>" and a
// quarter of its number: many batches of rows deflated into the sheet's entry
// one after the other, and with a string table of a thousand texts, the
// texts of the later rows in their cells.
constexpr int kSampleRows = 5000;

void WriteRowsWorkbook(const std::filesystem::path& path)
{
    WorkbookOptions options;
    options.maxSharedStrings = 1000;
    CWorkbook book(path.u16string(), options);
    for (int row = 1; row <= kSampleRows; ++row) {
        book.AddCell(CCellInteger(row, 1, row));
        const std::string text = "row " + std::to_string(row);
        book.AddString(row, 2, std::u16string(text.begin(), text.end()));
        book.AddCell(CCellDouble(row, 3, row / 4.0, 10));
    }
    book.Save();
}

void WriteEvents(const std::filesystem::path& path)
{
    CICalCalendar calendar(path.u16string());
    auto add = [&](auto fill) {
        CICalEvent event;
        fill(event);
        calendar.AddEvent(event);
    };
    add([](CICalEvent& e) {
        e.SetAllDayDates(Day(2024, 5, 3), Day(2024, 5, 5));
        e.m_summary = u"Urlaub, Berg; Anna";
    });
    add([](CICalEvent& e) {
        e.SetStart(Day(1980, 2, 29), 0, 0);
        e.m_dateOnly = true;
        e.m_frequency = ICalFrequencyYearly;
        e.m_summary = u"Geburtstag Jürgen Öhlschläger";
    });
    add([](CICalEvent& e) {
        e.SetStart(Day(2024, 5, 3), 8, 0);
        e.SetEnd(Day(2024, 5, 3), 16, 30);
        e.m_summary = u"Früh";
        e.m_description = u"line one\r\nline two\rline three\nback\\slash\u0001";
    });
    add([](CICalEvent& e) {
        e.SetAllDayDates(Day(2024, 12, 31), Day(2024, 12, 31));
        std::u16string summary;
        for (int i = 0; i < 50; ++i)
            summary += u"ÄÖÜ€😀";
        e.m_summary = summary;
        e.m_frequency = ICalFrequencyWeekly;
    });
    {
        qmt_uuid::CFailingUuids failing;
        for (int i = 0; i < 2; ++i) {
            add([](CICalEvent& e) {
                e.SetAllDayDates(Day(2024, 6, 1), Day(2024, 6, 1));
                e.m_summary = u"without UUID";
            });
        }
    }
    calendar.Save();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        WriteTypedWorkbook(folder / "typed.xlsx");
        WriteHostileWorkbook(folder / "hostile.xlsx", kMaxSharedStrings);
        WriteHostileWorkbook(folder / "hostile-inline.xlsx", 2);
        CWorkbook((folder / "empty.xlsx").u16string()).Save();
        WriteRowsWorkbook(folder / "rows.xlsx");
        WriteEvents(folder / "events.ics");
        CICalCalendar((folder / "empty.ics").u16string()).Save();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
