// Writes the sample files that the programs users open them with check
// (check_written_files.py): workbooks with every cell type and with texts
// that XML cannot hold as they are, and calendars with every kind of event
// and text. Usage: vm_report_sample_files <folder>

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
    CWorkbook book;
    const char16_t* headings[] = {u"Name", u"Date", u"Time", u"Hours", u"Count"};
    for (int column = 1; column <= 5; ++column)
        book.AddString(1, column, headings[column - 1]);
    book.AddString(2, 1, u"Berg");
    book.AddDate(2, 2, 3, 5, 2024);
    book.AddCell(std::make_unique<CCellTime>(2, 3, 8 * 60, 0));
    book.AddCell(std::make_unique<CCellDouble>(2, 4, 7.5, 10));
    book.AddCell(std::make_unique<CCellInteger>(2, 5, 3));
    book.AddString(3, 1, u"Åström & <Co>");
    book.AddDate(3, 2, 1, 3, 1900);
    book.AddCell(std::make_unique<CCellTime>(3, 3, 12 * 60, 0));
    book.AddCell(std::make_unique<CCellDouble>(3, 4, std::numeric_limits<double>::quiet_NaN(), 10));
    book.AddCell(std::make_unique<CCellInteger>(3, 5, -2));
    book.AddString(4, 1, u"Berg");
    book.AddDate(4, 2, 9, 7, 1899);
    book.AddCell(std::make_unique<CCellDouble>(4, 4, 1.0 / 3, 10));
    book.Save(path.u16string());
}

void WriteHostileWorkbook(const std::filesystem::path& path)
{
    CWorkbook book;
    book.SetSheetName(u"Plan [Q1]: a/b*?\\c and a name far too long");
    std::u16string controls = u"bell";
    controls += u'\u0007';
    controls += u"tab\tcr\rend";
    book.AddString(1, 1, controls);
    book.AddString(2, 1, u"_x0041_ stays");
    book.AddString(3, 1, u"  two blanks  ");
    book.AddString(4, 1, std::u16string(40000, u'x'));
    book.AddString(5, 1, u"lone \xD800 surrogate, pair \xD83D\xDE00");
    book.AddString(6, 1, u"</t></si><si><t>injected");
    book.Save(path.u16string());
}

void WriteEvents(const std::filesystem::path& path)
{
    CICalCalendar calendar;
    auto add = [&](auto fill) {
        auto event = std::make_unique<CICalEvent>();
        fill(*event);
        calendar.m_events.push_back(std::move(event));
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
    calendar.Save(path.u16string());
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
        WriteHostileWorkbook(folder / "hostile.xlsx");
        CWorkbook().Save((folder / "empty.xlsx").u16string());
        WriteEvents(folder / "events.ics");
        CICalCalendar().Save((folder / "empty.ics").u16string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
