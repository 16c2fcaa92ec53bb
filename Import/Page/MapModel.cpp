/*
 * Holds the targets and sources of a column mapping and works out rows, scrolling and editing from
 * plain numbers. UpdateScrollInfo derives the scroll range from the row height, SetPosition clamps
 * each new position to it, and GetFirstVisibleRow turns the position back into a row. Keys and
 * presses move the current row through SetCurrentRow, which also scrolls it into view. BeginEdit
 * and EndEdit enclose a choice, which EndEdit writes to the current row.
 */
#include "MapModel.h"

#include <algorithm>

namespace qmt_import {

int CMapModel::AddTarget(std::u16string caption, bool required)
{
    m_targets.push_back({std::move(caption), required, 0});
    if (m_currentRow < 0)
        m_currentRow = 0;
    UpdateScrollInfo();
    return TargetCount();
}

void CMapModel::ResetMapping()
{
    m_sources.clear();
    for (MapTarget& target : m_targets)
        target.source = 0;
}

void CMapModel::SetSource(int target, int source)
{
    if (target < 0 || target >= TargetCount())
        return;
    m_targets[target].source = source >= 0 && source < static_cast<int>(m_sources.size()) ? source : 0;
}

std::u16string CMapModel::SourceText(int target) const
{
    if (target < 0 || target >= TargetCount())
        return {};
    const int source = m_targets[target].source;
    return source >= 0 && source < static_cast<int>(m_sources.size()) ? m_sources[source] : std::u16string();
}

std::vector<int> CMapModel::Mapping() const
{
    std::vector<int> mapping;
    mapping.reserve(m_targets.size());
    // -1 says that there are no sources at all, while 0 says that no column is chosen for the
    // target.
    for (const MapTarget& target : m_targets)
        mapping.push_back(m_sources.empty() ? -1 : target.source);
    return mapping;
}

// Indexes are checked against the sources present now, so these must be added first. With four
// sources and three targets, a stored {2, 9} gives 2, 0, 0.
void CMapModel::ApplyMapping(const std::vector<int>& stored)
{
    for (int i = 0; i < TargetCount(); ++i)
        SetSource(i, i < static_cast<int>(stored.size()) ? stored[i] : 0);
}

void CMapModel::SetGeometry(int rowHeight, int clientWidth, int clientHeight)
{
    // At least 1, because the row height is a divisor in GetFirstVisibleRow, GetLastVisibleRow and
    // HitTest.
    m_rowHeight = std::max(1, rowHeight);
    m_clientWidth = std::max(0, clientWidth);
    m_clientHeight = std::max(0, clientHeight);
    UpdateScrollInfo();
}

int CMapModel::TargetColumnWidth() const
{
    return m_targetColumnWidth > 0 ? m_targetColumnWidth : m_clientWidth / 2;
}

// The header takes one row height off the client area. Ten rows of 20 pixels in a height of 120
// give 100 visible, a maximum of 199 and a last position of 199 - 100 + 1 = 100. Setting the old
// position again clamps it to the new range.
void CMapModel::UpdateScrollInfo()
{
    const int visible = std::max(0, m_clientHeight - m_rowHeight);
    const int total = TargetCount() * m_rowHeight;
    m_scrollMaximum = visible < total ? total - 1 : 0;
    m_pageSize = visible;
    SetPosition(m_position);
}

int CMapModel::LastScrollPosition() const
{
    // As a scroll bar clamps: the page must fit below the position.
    return m_scrollMaximum > 0 ? std::max(0, m_scrollMaximum - std::max(m_pageSize, 1) + 1) : 0;
}

void CMapModel::SetPosition(int position)
{
    m_position = std::clamp(position, 0, LastScrollPosition());
}

// Rounds up, so a partly scrolled-out row does not count: position 30 with 20-pixel rows gives row
// 2. This also keeps the last row reachable when the visible height is no multiple of the row
// height. Without targets the result is 0.
int CMapModel::GetFirstVisibleRow() const
{
    const int first = (m_position + m_rowHeight - 1) / m_rowHeight;
    return std::max(0, std::min(first, TargetCount() - 1));
}

int CMapModel::GetLastVisibleRow() const
{
    const int visibleRows = std::max(0, m_clientHeight - m_rowHeight) / m_rowHeight;
    return std::max(0, std::min(GetFirstVisibleRow() + visibleRows - 1, TargetCount() - 1));
}

// Scrolls no further than needed. With 20-pixel rows and rows 0 to 4 visible, row 8 gives position
// (8 - 4) * 20 = 80 and becomes the last visible row.
void CMapModel::EnsureVisible(int row)
{
    if (row < 0 || row >= TargetCount())
        return;
    const int first = GetFirstVisibleRow();
    const int last = GetLastVisibleRow();
    if (row < first)
        SetPosition(row * m_rowHeight);
    else if (row > last)
        SetPosition((row - (last - first)) * m_rowHeight);
}

int CMapModel::HitTest(int y) const
{
    if (y < m_rowHeight)
        return -1;
    const int row = (y - m_rowHeight) / m_rowHeight + GetFirstVisibleRow();
    return row < TargetCount() ? row : -1;
}

// Moves the view and leaves the current row alone. Requests may aim past the end, as Bottom does,
// because SetPosition clamps them to LastScrollPosition.
bool CMapModel::VScroll(Scroll request, int trackPosition, bool enabled)
{
    if (!enabled)
        return false;
    const int before = m_position;
    switch (request) {
    case Scroll::LineUp:
        if (m_position >= 1 && GetFirstVisibleRow() >= 1)
            SetPosition(std::max(0, m_position - m_rowHeight));
        break;
    case Scroll::LineDown:
        if (m_position < m_scrollMaximum)
            SetPosition(m_position + m_rowHeight);
        break;
    case Scroll::PageUp:
        if (m_position >= 1)
            SetPosition(std::max(0, m_position - m_pageSize));
        break;
    case Scroll::PageDown:
        if (m_position < m_scrollMaximum)
            SetPosition(std::min(m_position + m_pageSize, m_scrollMaximum));
        break;
    case Scroll::Track:
        SetPosition(trackPosition);
        break;
    case Scroll::Top:
        if (m_position >= 1)
            SetPosition(0);
        break;
    case Scroll::Bottom:
        if (m_position < m_scrollMaximum)
            SetPosition(m_scrollMaximum);
        break;
    }
    return m_position != before;
}

int CMapModel::WheelSteps(int delta)
{
    return delta / 120;
}

void CMapModel::SetCurrentRow(int row)
{
    m_currentRow = row;
    EnsureVisible(row);
}

CMapModel::KeyOutcome CMapModel::KeyDown(Key key, bool enabled)
{
    KeyOutcome outcome;
    if (!enabled || m_targets.empty())
        return outcome;
    const int last = TargetCount() - 1;
    // One less than the number of fully visible rows, so the page keys add 1: with five rows
    // visible, PageDown goes from row 2 to 7.
    const int span = GetLastVisibleRow() - GetFirstVisibleRow();
    int row = m_currentRow;
    outcome.handled = true;
    switch (key) {
    case Key::Enter: // opens the list; it does not also press the dialog's default button
    case Key::F4:
    case Key::AltUp:
    case Key::AltDown:
        outcome.openDropDown = true;
        break;
    case Key::PageUp:
        row = m_currentRow - span - 1;
        if (row < 1)
            row = 0;
        break;
    case Key::PageDown:
        row = std::min(m_currentRow + span + 1, last);
        break;
    case Key::End:
        row = last;
        break;
    case Key::Home:
        row = 0;
        break;
    case Key::Up:
        if (m_currentRow > 0)
            --row;
        break;
    case Key::Down:
        if (m_currentRow < last)
            ++row;
        break;
    case Key::Other:
        outcome.handled = false;
        break;
    }
    if (row != m_currentRow) {
        SetCurrentRow(row);
        outcome.rowChanged = true;
    }
    return outcome;
}

CMapModel::Press CMapModel::PressAt(int x, int y, bool enabled)
{
    Press press;
    if (!enabled || m_targets.empty())
        return press;
    press.row = HitTest(y);
    if (press.row < 0)
        return press;
    if (press.row != m_currentRow)
        SetCurrentRow(press.row);
    press.openDropDown = x > TargetColumnWidth() && !m_editing;
    return press;
}

bool CMapModel::BeginEdit(int row)
{
    if (m_sources.empty() || row < 0 || row >= TargetCount() || m_editing)
        return false;
    SetCurrentRow(row);
    m_editing = true;
    return true;
}

// The choice goes to the current row, which BeginEdit set to the edited one, so that row must not
// move in between. A second call does nothing, and a chosen index of -1 leaves the old source in
// place.
void CMapModel::EndEdit(bool cancelled, int chosen)
{
    if (!m_editing)
        return;
    m_editing = false;
    if (!cancelled && chosen >= 0 && chosen < static_cast<int>(m_sources.size()))
        SetSource(m_currentRow, chosen);
}

} // namespace qmt_import
