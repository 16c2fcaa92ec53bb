#pragma once
// A printed employee report read back: each page's drawing calls or texts,
// and the first drawing of a text.

#include "../../tests/ReportTestKit.h"

#include <RecordingDC.h>
#include <Report.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace employee_print {

using PageCallList = std::vector<std::vector<qmt_draw::RecordedCall>>;

// Prints the report; the drawing calls of each page, page by page.
template <class Print> PageCallList PrintedPageCalls(Print& print)
{
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    EXPECT_EQ(print.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    PageCallList pages;
    for (int page = 0; page < document.GetPageCount(); ++page)
        pages.push_back(report_test::PageCalls(document, page));
    return pages;
}

// The texts a page draws, in drawing order.
inline std::vector<std::u16string> TextsOf(const std::vector<qmt_draw::RecordedCall>& calls)
{
    std::vector<std::u16string> texts;
    for (const qmt_draw::RecordedCall& call : calls)
        if (call.kind == qmt_draw::RecordedCall::Kind::DrawText || call.kind == qmt_draw::RecordedCall::Kind::TextLine)
            texts.push_back(call.text);
    return texts;
}

// Prints the report; the texts of every page, page after page.
template <class Print> std::vector<std::u16string> PrintedTexts(Print& print)
{
    std::vector<std::u16string> texts;
    for (const std::vector<qmt_draw::RecordedCall>& page : PrintedPageCalls(print))
        for (std::u16string& text : TextsOf(page))
            texts.push_back(std::move(text));
    return texts;
}

// The first drawing of the text among a page's calls, or null.
inline const qmt_draw::RecordedCall* Drawn(const std::vector<qmt_draw::RecordedCall>& calls,
                                           const std::u16string& text)
{
    for (const qmt_draw::RecordedCall& call : calls)
        if (call.text == text)
            return &call;
    return nullptr;
}

} // namespace employee_print
