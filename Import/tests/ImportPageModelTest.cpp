// The mapping grid's model (keys, scrolling, clicks, the commit or cancel of
// an edit) and the page's decisions (sources, assignment by names, preview,
// template header, remembered folder, error list) without any widget.

#include "Bookings/ImportBookings.h"

#include <DialogTestApplication.h>
#include <ImportPageModel.h>
#include <MapCtrl.h>
#include <MapModel.h>
#include <QTemporaryDir>
#include <Settings.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace qmt_import;

namespace {

using Key = CMapModel::Key;

// 20 targets, rows of 10 pixels in a client area of 200 × 110: the header
// and rows 0 to 9 fit.
CMapModel TwentyRows()
{
    // The captions run from Ta to Tt, and every second target, beginning with row 0, is a required
    // one.
    CMapModel model;
    for (int i = 0; i < 20; ++i)
        model.AddTarget(u"T" + std::u16string(1, static_cast<char16_t>(u'a' + i)), i % 2 == 0);
    // The arguments are row height, client width and client height. The header is as high as one
    // row, which leaves 100 pixels for ten whole rows.
    model.SetGeometry(10, 200, 110);
    return model;
}

std::vector<int> Sources(const CMapModel& model)
{
    // Reads the targets themselves, since Mapping() answers -1 for each of them while the grid has
    // no sources.
    std::vector<int> sources;
    for (const MapTarget& target : model.Targets())
        sources.push_back(target.source);
    return sources;
}

} // namespace

TEST(MapModelTest, KeysMoveTheCurrentRowOrOpenTheList)
{
    struct Case
    {
        const char* name;
        std::vector<Key> before; // keys that bring the current row to its start
        Key key;
        int row;
        bool changed;
        bool open;
        bool handled;
    };
    // A page is the ten visible rows, and moves stop at the ends: 0 goes to 10, 11 to 1, 5 to 0
    // and 18 to 19. A key that cannot move the row, such as Up on row 0, still counts as handled,
    // so it does not go on to the dialog.
    const Case cases[] = {
        {"page down from row 0 with rows 0 to 9 visible", {}, Key::PageDown, 10, true, false, true},
        {"page up from row 5", {Key::Down, Key::Down, Key::Down, Key::Down, Key::Down}, Key::PageUp, 0, true, false,
         true},
        {"page up from row 11 goes up one page", {Key::PageDown, Key::Down}, Key::PageUp, 1, true, false, true},
        {"page down near the end stops at the last row", {Key::End, Key::Up}, Key::PageDown, 19, true, false, true},
        {"up on row 0", {}, Key::Up, 0, false, false, true},
        {"down on the last row", {Key::End}, Key::Down, 19, false, false, true},
        {"down", {}, Key::Down, 1, true, false, true},
        {"end", {}, Key::End, 19, true, false, true},
        {"home", {Key::End}, Key::Home, 0, true, false, true},
        {"F4 opens the list", {Key::Down}, Key::F4, 1, false, true, true},
        {"Alt+Down opens the list", {}, Key::AltDown, 0, false, true, true},
        {"Alt+Up opens the list", {}, Key::AltUp, 0, false, true, true},
        {"Enter opens the list and stays with the grid", {}, Key::Enter, 0, false, true, true},
        {"another key goes on to the dialog", {}, Key::Other, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own model, because the keys of one case both move the current row and
        // scroll.
        CMapModel model = TwentyRows();
        for (Key key : c.before)
            model.KeyDown(key, true);
        // The second argument tells whether the grid is enabled.
        const CMapModel::KeyOutcome outcome = model.KeyDown(c.key, true);
        EXPECT_EQ(model.CurrentRow(), c.row);
        EXPECT_EQ(outcome.rowChanged, c.changed);
        EXPECT_EQ(outcome.openDropDown, c.open);
        EXPECT_EQ(outcome.handled, c.handled);
        // The current row is always visible afterwards.
        EXPECT_GE(model.CurrentRow(), model.GetFirstVisibleRow());
        EXPECT_LE(model.CurrentRow(), model.GetLastVisibleRow());
    }
}

TEST(MapModelTest, KeysDoNothingWhenDisabledOrWithoutTargets)
{
    CMapModel model = TwentyRows();
    for (Key key : {Key::Down, Key::End, Key::F4, Key::Enter, Key::AltDown}) {
        // A disabled grid leaves the key unhandled, unlike an enabled one whose row merely cannot
        // move any further.
        const CMapModel::KeyOutcome outcome = model.KeyDown(key, false);
        EXPECT_FALSE(outcome.rowChanged || outcome.openDropDown || outcome.handled);
    }
    // One model took all five keys, so a move by End or Down would still show here.
    EXPECT_EQ(model.CurrentRow(), 0);
    CMapModel empty;
    empty.SetGeometry(10, 200, 110);
    EXPECT_FALSE(empty.KeyDown(Key::F4, true).openDropDown);
    // Without targets there is no current row, which is -1 and not 0.
    EXPECT_EQ(empty.CurrentRow(), -1);
}

TEST(MapModelTest, ScrollRangeScrollingAndHitTest)
{
    CMapModel model = TwentyRows();
    // Positions count pixels, not rows. The maximum is the last pixel of the content and not the
    // last position: with a page of 100 the position ends at 199 - 100 + 1 = 100.
    EXPECT_EQ(model.ScrollMaximum(), 199); // 20 rows of 10 pixels, minus 1
    EXPECT_EQ(model.PageSize(), 100);
    EXPECT_EQ(model.HitTest(5), -1); // the header
    EXPECT_EQ(model.HitTest(15), 0);
    // The result tells whether the position changed. The middle argument matters for Track, which
    // takes its new position from it.
    EXPECT_TRUE(model.VScroll(CMapModel::Scroll::LineDown, 0, true));
    EXPECT_EQ(model.ScrollPosition(), 10);
    EXPECT_EQ(model.GetFirstVisibleRow(), 1);
    // The same point now meets another row: 15 less the header's 10 plus the 10 scrolled gives
    // pixel 15 of the content, which is row 1.
    EXPECT_EQ(model.HitTest(15), 1);
    EXPECT_FALSE(model.VScroll(CMapModel::Scroll::LineDown, 0, false)); // disabled
    model.VScroll(CMapModel::Scroll::Bottom, 0, true);
    EXPECT_EQ(model.ScrollPosition(), model.LastScrollPosition());
    EXPECT_EQ(model.GetLastVisibleRow(), 19);
    EXPECT_FALSE(model.VScroll(CMapModel::Scroll::LineDown, 0, true));
    model.VScroll(CMapModel::Scroll::Top, 0, true);
    EXPECT_EQ(model.ScrollPosition(), 0);
    EXPECT_FALSE(model.VScroll(CMapModel::Scroll::LineUp, 0, true));
    EXPECT_FALSE(model.VScroll(CMapModel::Scroll::PageUp, 0, true));
    // A page is the visible height; the last page ends with the last row.
    EXPECT_TRUE(model.VScroll(CMapModel::Scroll::PageDown, 0, true));
    EXPECT_EQ(model.ScrollPosition(), 100);
    EXPECT_FALSE(model.VScroll(CMapModel::Scroll::PageDown, 0, true));
    // Track takes the position as given, without rounding it to a row. Row 5 covers pixels 50 to
    // 59 and is cut at 55, so row 6 is the first whole one.
    EXPECT_TRUE(model.VScroll(CMapModel::Scroll::Track, 55, true));
    EXPECT_EQ(model.ScrollPosition(), 55);
    EXPECT_EQ(model.GetFirstVisibleRow(), 6); // a row cut at the top is not the first
    // A full page up from 55 would end below zero. The position stops at 0, and the call still
    // returns true because it moved.
    EXPECT_TRUE(model.VScroll(CMapModel::Scroll::PageUp, 0, true));
    EXPECT_EQ(model.ScrollPosition(), 0);

    // Everything fits: no scrolling, and nothing below the last row.
    CMapModel few;
    for (const char16_t* caption : {u"A", u"B", u"C"})
        few.AddTarget(caption, false);
    few.SetGeometry(10, 200, 110);
    // Three rows take 30 of the 100 pixels. The maximum is then 0 and not 29, so there is nothing
    // to scroll.
    EXPECT_EQ(few.ScrollMaximum(), 0);
    EXPECT_FALSE(few.VScroll(CMapModel::Scroll::LineDown, 0, true));
    EXPECT_FALSE(few.VScroll(CMapModel::Scroll::PageDown, 0, true));
    // Below the header, row 2 covers y from 30 to 39. At 45 a fourth row would begin to count, but
    // there is none.
    EXPECT_EQ(few.HitTest(35), 2);
    EXPECT_EQ(few.HitTest(45), -1);
}

TEST(MapModelTest, WheelStepsAreWholeNotches)
{
    // One notch is a delta of 120. The division cuts towards zero in both directions: -359 gives
    // -2, where rounding down would give -3.
    const std::pair<int, int> cases[] = {{60, 0}, {119, 0}, {120, 1}, {240, 2}, {-240, -2}, {-359, -2}};
    for (const auto& [delta, steps] : cases)
        EXPECT_EQ(CMapModel::WheelSteps(delta), steps) << delta;
}

TEST(MapModelTest, PressSelectsARowAndOpensTheListOnlyOnTheSourceCell)
{
    CMapModel model = TwentyRows(); // target column: half of 200
    // The list opens only if there are sources, so the model needs them before the presses.
    model.AddSource(u"");
    model.AddSource(u"A");
    struct Case
    {
        int x, y, row, current;
        bool open;
    };
    // The columns meet at x = 100. With a header of 10 pixels, y = 25 falls on row 1 and y = 35 on
    // row 2. A press on the header reports row -1 and leaves the current row alone.
    const Case cases[] = {
        {50, 25, 1, 1, false},  // the caption: selects only
        {150, 35, 2, 2, true},  // the source cell: selects and opens
        {150, 5, -1, 0, false}, // the header
    };
    for (const Case& c : cases) {
        // Each press works on a copy, so the header case can expect the untouched row 0 and not
        // the row selected by the case before.
        CMapModel copy = model;
        const CMapModel::Press press = copy.PressAt(c.x, c.y, true);
        EXPECT_EQ(press.row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(copy.CurrentRow(), c.current);
        EXPECT_EQ(press.openDropDown, c.open);
    }
    ASSERT_TRUE(model.BeginEdit(0));
    // The same press opened the list in the second case above, so only the running edit can make
    // the difference.
    EXPECT_FALSE(model.PressAt(150, 35, true).openDropDown) << "a list is open already";
}

TEST(MapModelTest, AnEditIsStoredOnlyWhenItEndsWithoutCancel)
{
    CMapModel model = TwentyRows();
    EXPECT_FALSE(model.BeginEdit(0)) << "no list without sources";
    // The edit stores an index into this list: 0 is the empty entry, 1 is Name and 2 is Date.
    for (const char16_t* source : {u"", u"Name", u"Date"})
        model.AddSource(source);
    EXPECT_FALSE(model.BeginEdit(20)) << "no list for a row that does not exist";

    ASSERT_TRUE(model.BeginEdit(3));
    // Beginning an edit also makes its row the current one.
    EXPECT_EQ(model.CurrentRow(), 3);
    EXPECT_FALSE(model.BeginEdit(4)) << "one list at a time";
    // The first argument means cancel. The entry chosen so far is passed along all the same and
    // must be dropped, while the edit itself ends either way.
    model.EndEdit(true, 2); // Escape
    EXPECT_EQ(model.Targets()[3].source, 0);
    EXPECT_FALSE(model.IsEditing());

    ASSERT_TRUE(model.BeginEdit(3));
    model.EndEdit(false, 2); // Enter, Tab or a click elsewhere
    EXPECT_EQ(model.Targets()[3].source, 2);

    ASSERT_TRUE(model.BeginEdit(3));
    // An index outside the list keeps the earlier assignment. A stored mapping is treated
    // differently: RebuildSources turns such a number into 0.
    model.EndEdit(false, 7); // not an entry of the list
    EXPECT_EQ(model.Targets()[3].source, 2);

    ASSERT_TRUE(model.BeginEdit(3));
    model.EndEdit(false, 0); // the empty entry removes the assignment
    EXPECT_EQ(model.Targets()[3].source, 0);

    // Scrolled away, the edited row comes back into view.
    model.KeyDown(Key::End, true);
    // After End the view shows rows 10 to 19, so the model has to scroll back up before row 0 can
    // be edited in view.
    ASSERT_TRUE(model.BeginEdit(0));
    EXPECT_EQ(model.GetFirstVisibleRow(), 0);
}

TEST(MapModelTest, MappingOfTheGrid)
{
    CMapModel model;
    for (const char16_t* caption : {u"A", u"B", u"C", u"D"})
        model.AddTarget(caption, false);
    // The -1 says that there is nothing to choose from yet, while 0 says that a target was left
    // unassigned.
    EXPECT_EQ(model.Mapping(), (std::vector<int>{-1, -1, -1, -1})) << "without sources";
    // RebuildSources puts the empty entry in front of the names, so columns count from 1 and 2
    // means y. Of the stored numbers, 3 lies past the two columns, -1 is negative and the fourth
    // target has none.
    RebuildSources(model, {u"x", u"y"}, {2, 3, -1});
    EXPECT_EQ(model.Sources(), (std::vector<std::u16string>{u"", u"x", u"y"}));
    EXPECT_EQ(model.Mapping(), (std::vector<int>{2, 0, 0, 0})) << "out of range, negative or missing: 0";
    // After a reset the grid answers as it did before it had any sources, with -1 and not with 0.
    model.ResetMapping();
    EXPECT_EQ(model.Mapping(), (std::vector<int>{-1, -1, -1, -1}));
}

TEST(ImportPageModelTest, SourcesOfTheFirstRow)
{
    const ImportRow first{u"Datum", u"Feiertag", u"Land"};
    // SourceNames passes the column number counted from 1. This caption is built from one digit,
    // so it serves up to nine columns.
    const auto column = [](int k) { return u"Column " + std::u16string(1, static_cast<char16_t>(u'0' + k)); };
    EXPECT_EQ(SourceNames(first, true, column), (std::vector<std::u16string>{u"Datum", u"Feiertag", u"Land"}));
    EXPECT_EQ(SourceNames(first, false, column),
              (std::vector<std::u16string>{u"Column 1", u"Column 2", u"Column 3"}));

    struct Case
    {
        ImportRow row;
        bool header;
        bool same;
    };
    const std::vector<std::u16string> remembered{u"Datum", u"Feiertag", u"Land"};
    // With a header the names have to agree place by place and in number, so one renamed column or
    // one fewer makes the sources differ.
    const Case cases[] = {
        {{u"Datum", u"Feiertag", u"Land"}, true, true},
        {{u"Datum", u"Name", u"Land"}, true, false},
        {{u"a", u"b", u"c"}, false, true}, // without a header only the number counts
        {{u"a", u"b", u"c", u"d"}, false, false},
        {{u"Datum", u"Feiertag"}, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameSources(c.row, c.header, remembered), c.same) << c.row.size() << c.header;
}

TEST(ImportPageModelTest, AssignByNamesIgnoresOnlyTheCaseOfAsciiLetters)
{
    // Builds the same grid twice, since AssignByNames changes the model it is given.
    const auto grid = [] {
        CMapModel model;
        for (const char16_t* caption : {u"name", u"Date", u"\u00dcbrig", u"Hours"})
            model.AddTarget(caption, false);
        // Hours starts out with source 1, which is NAME and no match. Whether that assignment
        // survives tells the two modes apart.
        RebuildSources(model, {u"NAME", u"date", u"\u00fcbrig", u"Hours", u"hours"}, {0, 0, 0, 1});
        return model;
    };
    CMapModel skipping = grid();
    // With true, targets that already have a source are skipped.
    AssignByNames(skipping, true);
    // A capital umlaut is not the small one; an assigned target stays.
    EXPECT_EQ(Sources(skipping), (std::vector<int>{1, 2, 0, 1}));
    CMapModel overwriting = grid();
    AssignByNames(overwriting, false);
    // Without regard to case both Hours (4) and hours (5) match. The earlier one, which is also
    // spelled the same, is taken and replaces the 1.
    EXPECT_EQ(Sources(overwriting), (std::vector<int>{1, 2, 0, 4}));
    // Only A to Z change. The capital umlaut keeps its code, which is why the third target finds
    // no source in either mode.
    EXPECT_EQ(ToLowerAscii(u"AZ\u00c4\u00e4az"), u"az\u00c4\u00e4az");
}

TEST(ImportPageModelTest, PreviewShowsTheMappedCellsOfTheImportedRows)
{
    CMapModel model;
    for (const char16_t* caption : {u"Name", u"Date", u"Note"})
        model.AddTarget(caption, false);
    // The mapping crosses the first two columns: Name reads column 2, Date column 1 and Note
    // column 3.
    RebuildSources(model, {u"Datum", u"Feiertag", u"Extra"}, {2, 1, 3});
    const std::vector<ImportRow> rows{
        {u"Datum", u"Feiertag", u"Extra"}, {u"01.01.2027", u"Neujahr", u"x"}, {u""}, {}, {u"25.12.2027", u"Weihnachten"},
    };
    // The blank and the empty row are left out but still counted, so the first column gives the
    // row's place in the file: Neujahr is 2 and Weihnachten is 5.
    const PreviewTable withHeader = BuildPreview(model, rows, true, u"Row");
    EXPECT_EQ(withHeader.captions, (std::vector<std::u16string>{u"Row", u"Name", u"Date", u"Note"}));
    EXPECT_EQ(withHeader.rows, (std::vector<std::vector<std::u16string>>{
                                   {u"2", u"Neujahr", u"01.01.2027", u"x"},
                                   {u"5", u"Weihnachten", u"25.12.2027", u""}, // a short row: an empty cell
                               }));
    model.SetSource(1, 0); // an unassigned target shows empty cells
    const PreviewTable withoutHeader = BuildPreview(model, rows, false, u"Row");
    // Without a header the first row is data as well, which makes three rows instead of two.
    ASSERT_EQ(withoutHeader.rows.size(), 3u);
    EXPECT_EQ(withoutHeader.rows[0], (std::vector<std::u16string>{u"1", u"Feiertag", u"", u"Extra"}));
}

TEST(ImportPageModelTest, PreviewMarksTheCellsTheImportRefuses)
{
    CMapModel model;
    for (const char16_t* caption : {u"Name", u"Date"})
        model.AddTarget(caption, true);
    RebuildSources(model, {u"Date", u"Name"}, {2, 1});
    const std::vector<ImportRow> rows{
        {u"Date", u"Name"}, {u"2026-12-21", u"Winter"}, {u"12/25/2026", u"Christmas"}, {u""}, {u"x", u""},
    };
    PreviewTable table = BuildPreview(model, rows, true, u"Row");
    // fileRows counts from 0, as the rows of the errors do, while the number shown in the table is
    // one higher. The blank row 3 is missing; row 4 stays because one of its cells has text.
    ASSERT_EQ(table.fileRows, (std::vector<int>{1, 2, 4}));
    // Errors as the check finds them: by file row and caption; one of a row
    // the preview does not show (the header) and one of no column shown.
    const std::vector<ImportError> errors{
        {1, u"Date", u"2026-12-21", 45022, {u"m/d/Y", u"12/31/2026"}},
        {4, u"Date", u"x", 45022, {u"m/d/Y", u"12/31/2026"}},
        {4, u"Name", u"", 45020},
        {0, u"Name", u"Name", 45021},
        {2, u"Elsewhere", u"", 45021},
    };
    // Gives 45022 as "#2" followed by its arguments, so the expected texts show which error
    // reached a cell and that its arguments came with it.
    const auto text = [](const ImportError& error) {
        std::u16string message = u"#" + std::u16string(1, u'0' + error.messageId % 10);
        for (const std::u16string& argument : error.arguments)
            message += u" " + argument;
        return message;
    };
    // Errors are matched through fileRows and the caption, not by the index in the table: file row
    // 4 is table row 2. The call also appends the column that collects the messages of a row.
    MarkRefusedCells(table, errors, text, u"Refused");
    EXPECT_EQ(table.captions, (std::vector<std::u16string>{u"Row", u"Name", u"Date", u"Refused"}));
    EXPECT_EQ(table.rows[0], (std::vector<std::u16string>{u"2", u"Winter", u"2026-12-21",
                                                          u"Date: #2 m/d/Y 12/31/2026"}));
    EXPECT_EQ(table.rows[1].back(), u"") << "a row the import takes";
    // The messages of one row are joined in the order of the error list, so Date comes before Name
    // although the Name column stands first.
    EXPECT_EQ(table.rows[2].back(), u"Date: #2 m/d/Y 12/31/2026; Name: #0");
    // The refusals have the shape of the table: one text per cell, with empty ones for the row
    // number and for the added column.
    EXPECT_EQ(table.refusals[0], (std::vector<std::u16string>{u"", u"", u"#2 m/d/Y 12/31/2026", u""}));
    EXPECT_EQ(table.refusals[1], (std::vector<std::u16string>(4)));
    EXPECT_EQ(table.refusals[2], (std::vector<std::u16string>{u"", u"#0", u"#2 m/d/Y 12/31/2026", u""}));

    // Without errors the preview stays as it was.
    PreviewTable clean = BuildPreview(model, rows, true, u"Row");
    MarkRefusedCells(clean, {}, text, u"Refused");
    // Without errors there is no extra column, so the three captions of the preview remain.
    EXPECT_EQ(clean.captions.size(), 3u);
    EXPECT_EQ(clean.refusals, (std::vector<std::vector<std::u16string>>(3, std::vector<std::u16string>(3))));
}

TEST(ImportPageModelTest, TemplateHeaderRequiredFieldsAndBuffers)
{
    CMapModel model;
    model.AddTarget(u"A", false);
    model.AddTarget(u"B", true);
    model.AddTarget(u"C", true);
    EXPECT_EQ(TemplateHeader(model), u"A\nB\nC");
    // Filled with x, so that a missing terminating zero would show in the comparison.
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // The size includes the terminating zero. Of the five characters of the header only three fit
    // into four places.
    CopyToBuffer(TemplateHeader(model), buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"A\nB");
    // The last character takes two UTF-16 units, so the text has four and only three fit. A plain
    // cut would keep the first half of the pair; the copy stops before it.
    CopyToBuffer(u"A\n\U0001F642", buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"A\n") << "half a character is never copied";
    EXPECT_EQ(FirstUnassignedRequired(model), 1) << "without sources every required field lacks one";
    // A is unassigned too, but it is not required and is passed over. B has source 2, so C at
    // index 2 is the first one lacking.
    RebuildSources(model, {u"x", u"y"}, {0, 2, 0});
    EXPECT_EQ(FirstUnassignedRequired(model), 2);
    model.SetSource(2, 1);
    // The -1 means that no required field is left without a source.
    EXPECT_EQ(FirstUnassignedRequired(model), -1);
}

TEST(ImportPageModelTest, FolderRememberedForAFile)
{
    // Both kinds of separator end a folder, and doubled ones before the file name are dropped
    // together. A root keeps its separator, because D: alone names the current folder of that
    // drive and an empty text would mean no folder at all.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"D:\\data\\x.csv", u"D:\\data"},
        {u"D:\\x.csv", u"D:\\"},
        {u"D:\\data\\\\x.csv", u"D:\\data"},
        {u"/home/me/x.csv", u"/home/me"},
        {u"/home//x.csv", u"/home"},
        {u"/x.csv", u"/"},
        {u"data/x.csv", u"data"},
        {u"x.csv", u""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(ImportFolderOf(path), folder);
}

TEST(ImportPageModelTest, ErrorListIsOrderedByRowAndNumberedFromOne)
{
    const std::vector<ImportError> errors{
        {6, u"Date", u"32.01.2027", 45022},
        {1, u"Name", u"", 45020},
        {4, u"Date", u"x", 45022},
        {0, u"Name", u"Header", 45021},
        {1, u"Date", u"y", 45022},
    };
    const auto rows = ErrorListRows(
        errors, [](const ImportError& error) { return u"text " + std::u16string(1, u'0' + error.messageId % 10); });
    std::vector<std::u16string> numbers;
    for (const auto& row : rows)
        numbers.push_back(row[0]);
    // The rows of the errors count from 0 and are shown from 1: 0, 1, 1, 4 and 6 become 1, 2, 2, 5
    // and 7.
    EXPECT_EQ(numbers, (std::vector<std::u16string>{u"1", u"2", u"2", u"5", u"7"}));
    EXPECT_EQ(rows[1], (std::vector<std::u16string>{u"2", u"Name", u"", u"text 0"}));
    // Name was found before Date in row 1. A sort that does not keep equal elements in order could
    // swap the two.
    EXPECT_EQ(rows[2][1], u"Date") << "errors of one row keep the order they were found in";
}

TEST(ImportPageModelTest, BookingsReloadTheirSettings)
{
    EnsureDialogTestApplication();
    // Each kind of bookings reads the keys of its own name.
    const struct
    {
        std::string kind;
        // The kinds are different classes, so each entry brings a function that creates its own
        // and returns it as the common base.
        std::function<std::unique_ptr<CImportBookingsBase>(const ImportServices&)> make;
    } kinds[] = {
        {"ActualHoursBookings",
         [](const ImportServices& services) { return std::make_unique<CImportActualHoursBookings>(false, services); }},
        {"TargetHoursBookings",
         [](const ImportServices& services) { return std::make_unique<CImportTargetHoursBookings>(false, services); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // For the first kind and "Path" this gives "ImportActualHoursBookingsPath".
        const auto key = [&k](const char* name) { return "Import" + k.kind + name; };
        CSettings settings;
        settings.SetString(key("Path").c_str(), u"first.txt");
        settings.SetString(key("Mapping").c_str(), u"1,2,3,4");
        ImportServices services;
        // The services hold a pointer to the settings, not a copy, so the values changed below are
        // there when the import reloads them.
        services.settings = &settings;
        const auto import = k.make(services);
        EXPECT_EQ(import->GetPath(), u"first.txt");
        // ColumnHeader has not been stored yet, and an unset key means no header row.
        EXPECT_FALSE(import->GetHeaderRow());
        settings.SetString(key("Path").c_str(), u"second.txt");
        settings.SetBool(key("ColumnHeader").c_str(), true);
        settings.SetString(key("Mapping").c_str(), u"4,3");
        import->ReloadSettings();
        EXPECT_EQ(import->GetPath(), u"second.txt");
        EXPECT_TRUE(import->GetHeaderRow());
        // The shorter mapping replaces the old one completely: the last two targets become 0 and
        // do not keep their 3 and 4.
        EXPECT_EQ(import->GetMapping(), (std::vector<int>{4, 3, 0, 0}));
    }
}

// The mapping grid's rows follow its font: a larger font gives taller rows.
TEST(ImportPageModelTest, TheGridsRowsFollowItsFont)
{
    EnsureDialogTestApplication();
    CMapCtrl grid;
    grid.resize(400, 300);
    // Two sizes are tried, since a fixed row height could fit one of them by chance.
    for (const int points : {9, 24}) {
        QFont font = grid.font();
        font.setPointSize(points);
        grid.setFont(font);
        // The row is 1.4 times the font's height, cut to whole pixels: a height of 18 gives 25.
        EXPECT_EQ(grid.Model().RowHeight(), static_cast<int>(QFontMetrics(grid.font()).height() * 1.4)) << points;
    }
}

// What tells the page that a file under the same path was rewritten since
// its columns were read: another size or another time of its last change.
// A rewrite of the same size within the same instant looks the same.
TEST(ImportPageModelTest, AFileStampDiffersOnceTheFileWasRewritten)
{
    using namespace std::chrono_literals;
    const QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("columns.csv").toStdString();
    // Binary mode keeps each line end at one byte on every platform, so the sizes hold. The stream
    // closes when the function returns, before size and time are read.
    const auto write = [&file](const char* text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    };
    const struct
    {
        const char* what;
        const char* rewritten; // null: the file is removed
        // Added to the time of the first writing, so 0s means that the rewritten file carries
        // exactly the old time.
        std::filesystem::file_time_type::duration moved;
        bool differs;
    } cases[] = {
        {"the same text again, the same time", "Name;Date\n", 0s, false},
        {"a column more", "Name;Date;Region\n", 0s, true},
        {"other names of the same length, a later time", "Nome;Data\n", 1s, true},
        {"other names of the same length, the same time", "Nome;Data\n", 0s, false},
        {"removed", nullptr, 0s, true},
    };
    for (const auto& c : cases) {
        // Every case writes the file anew, as the one before left it changed or removed.
        write("Name;Date\n");
        const auto time = std::filesystem::last_write_time(file);
        const ImportFileStamp read = StampOfImportFile(file.u16string());
        EXPECT_EQ(read.size, 10u) << c.what;
        if (c.rewritten != nullptr) {
            write(c.rewritten);
            // Writing moves the file's time by itself. Setting it makes the result independent of
            // the clock, and lets the cases with 0s differ in size alone or not at all.
            std::filesystem::last_write_time(file, time + c.moved);
        } else {
            std::filesystem::remove(file);
        }
        // Both parts of the stamp take part: the longer text differs by size, Nome;Data only by
        // the time, and a removed file also has to differ from the stamp read before.
        EXPECT_EQ(StampOfImportFile(file.u16string()) != read, c.differs) << c.what;
    }
    // An empty path yields a stamp of size 0 and does not throw.
    EXPECT_EQ(StampOfImportFile(u"").size, 0u);
}
