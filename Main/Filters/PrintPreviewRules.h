#pragma once
// CPrintPreviewState: what the print preview does with pages, zoom, wheel and
// keys, without a widget. Pages count from 1 to the document's page count.
// Zoom 0 shows the whole page, 1 and 2 enlarge it and scroll within it.

#include <string>
#include <string_view>

namespace vm_filters {

class CPrintPreviewState
{
public:
    explicit CPrintPreviewState(int pageCount);

    int PageCount() const { return m_pageCount; }
    int CurrentPage() const { return m_page; }
    int Zoom() const { return m_zoom; }
    // The scroll offset within the page at zoom 1 and 2, in lines from the
    // top (0 at zoom 0).
    int ScrollLine() const { return m_scrollLine; }

    bool CanGoFirst() const { return m_page > 1; }
    bool CanGoLast() const { return m_page < m_pageCount; }
    void GoFirst();
    void GoLast();
    // One page back or on; false at the ends.
    bool Previous();
    bool Next();
    // Zoom 0 -> 1 -> 2 -> 0; the scroll goes back to the top.
    void NextZoom();
    void ZoomIn();
    void ZoomOut();

    // A wheel turn: each whole notch (120 units; less does nothing) turns a
    // page at zoom 0, stopping at the first and the last page, and scrolls
    // a line when zoomed. Positive deltas go back, negative ones on.
    void Wheel(int delta);
    // Up and down keys scroll only while zoomed.
    void ScrollLines(int lines);
    // Keeps the scroll within the lines the zoomed page has.
    void ClampScroll(int maxLine);

private:
    int m_pageCount;
    int m_page;
    int m_zoom = 0;
    int m_scrollLine = 0;
};

// The page text of the preview: the template (%1 the page, %2 the last page,
// both numbers, "%1!d!/%2!d!" by default) through the safe expander.
std::u16string PreviewPageText(std::u16string_view pageNumberFormat, int page, int lastPage);

} // namespace vm_filters
