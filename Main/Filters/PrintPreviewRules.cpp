/*
 * Holds the page, zoom and scroll line of a preview and changes them by fixed rules, without
 * drawing anything. Page moves stop at the document's ends and start the new page at its top. The
 * upper limit of the scroll comes from the caller through ClampScroll, since it depends on the
 * window.
 */
#include "PrintPreviewRules.h"

#include <InsertTemplate.h>

#include <algorithm>

namespace vm_filters {

// Page 0 stands for a document without pages; a negative count is taken as 0.
CPrintPreviewState::CPrintPreviewState(int pageCount)
    : m_pageCount(std::max(pageCount, 0)), m_page(pageCount > 0 ? 1 : 0)
{
}

void CPrintPreviewState::GoFirst()
{
    m_page = m_pageCount > 0 ? 1 : 0;
    m_scrollLine = 0;
}

void CPrintPreviewState::GoLast()
{
    m_page = m_pageCount;
    m_scrollLine = 0;
}

bool CPrintPreviewState::Previous()
{
    if (!CanGoFirst())
        return false;
    --m_page;
    m_scrollLine = 0;
    return true;
}

bool CPrintPreviewState::Next()
{
    if (!CanGoLast())
        return false;
    ++m_page;
    m_scrollLine = 0;
    return true;
}

void CPrintPreviewState::NextZoom()
{
    m_zoom = (m_zoom + 1) % 3;
    m_scrollLine = 0;
}

void CPrintPreviewState::ZoomIn()
{
    m_zoom = std::min(m_zoom + 1, 2);
}

void CPrintPreviewState::ZoomOut()
{
    m_zoom = std::max(m_zoom - 1, 0);
    if (m_zoom == 0)
        m_scrollLine = 0;
}

void CPrintPreviewState::Wheel(int delta)
{
    // Whole notches only, truncated toward zero.
    const int steps = delta / 120;
    // A delta of -360 is three steps on; at zoom 0 on page 9 of 10 the second step finds no page
    // and ends the loop.
    for (int i = 0; i < std::abs(steps); ++i) {
        const bool back = steps > 0;
        if (m_zoom == 0) {
            if (!(back ? Previous() : Next()))
                return;
        } else {
            ScrollLines(back ? -1 : 1);
        }
    }
}

void CPrintPreviewState::ScrollLines(int lines)
{
    if (m_zoom == 0)
        return;
    m_scrollLine = std::max(0, m_scrollLine + lines);
}

void CPrintPreviewState::ClampScroll(int maxLine)
{
    m_scrollLine = std::clamp(m_scrollLine, 0, std::max(maxLine, 0));
}

std::u16string PreviewPageText(std::u16string_view pageNumberFormat, int page, int lastPage)
{
    return qmt_toolkit::ExpandMessageTemplateOr(pageNumberFormat, u"%1!d!/%2!d!", {page, lastPage});
}

} // namespace vm_filters
