#pragma once
// What the report family tests share besides the scratch folder: the texts
// a printed page draws, and a picture of a settings page for a person to
// look at.

#include <RecordingDC.h>
#include <Report.h>
#include <Table.h>

#include <QDir>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace report_test {

// How a cell of a print table wraps and cuts its text, as its styles resolve.
inline qmt_print_lib::EffectiveStyle ResolvedStyle(qmt_print_lib::ITableCell& cell)
{
    return static_cast<qmt_print_lib::CTableCell&>(cell).Style().Resolve();
}

// The cells of a table's column, header and body.
inline std::vector<qmt_print_lib::ITableCell*> ColumnCells(qmt_print_lib::ITable& table, int column)
{
    std::vector<qmt_print_lib::ITableCell*> cells(static_cast<std::size_t>(table.GetCellCountInColumn(column)));
    if (!cells.empty())
        table.GetCellsInColumn(cells.data(), column);
    return cells;
}

// A caption table whose values stay on one line and end in an ellipsis where
// cut, its keys never wrapping either.
inline void ExpectCaptionOnOneLine(qmt_print_lib::ITable& caption)
{
    const std::vector<qmt_print_lib::ITableCell*> values = ColumnCells(caption, 1);
    EXPECT_FALSE(values.empty());
    for (qmt_print_lib::ITableCell* cell : values) {
        EXPECT_FALSE(ResolvedStyle(*cell).wordWrap);
        EXPECT_TRUE(ResolvedStyle(*cell).ellipsis);
    }
    for (qmt_print_lib::ITableCell* cell : ColumnCells(caption, 0))
        EXPECT_FALSE(ResolvedStyle(*cell).wordWrap);
}

// Every drawing call of a page of the document, in drawing order.
inline std::vector<qmt_draw::RecordedCall> PageCalls(qmt_print_lib::CReport& document, int page)
{
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(page, &target, nullptr);
    return target.Calls();
}

// The colour of every drawing of the text on the page (the fixtures'
// resource texts read "S" and their id).
inline std::vector<qmt_draw::COLORREF> TextColours(qmt_print_lib::CReport& document, int page, std::u16string_view text)
{
    std::vector<qmt_draw::COLORREF> colours;
    for (const auto& call : PageCalls(document, page))
        if (call.text == text)
            colours.push_back(call.textColour);
    return colours;
}

// Every text a page of the document draws, in drawing order.
inline std::vector<std::u16string> PageTexts(qmt_print_lib::CReport& document, int page)
{
    std::vector<std::u16string> texts;
    for (const auto& call : PageCalls(document, page))
        if (call.kind == qmt_draw::RecordedCall::Kind::DrawText || call.kind == qmt_draw::RecordedCall::Kind::TextLine)
            texts.push_back(call.text);
    return texts;
}

// Saves what the page shows as <name>.png into the folder
// VM_REPORT_TEST_IMAGES names; nothing without it.
inline void KeepImage(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("VM_REPORT_TEST_IMAGES");
    if (folder.isEmpty())
        return;
    widget.adjustSize();
    widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace report_test
