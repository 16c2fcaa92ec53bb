#pragma once
// CMapModel: what the mapping grid of an import page knows, without any
// widget: the targets (the kind's columns, each with the index of the file
// column assigned to it), the sources (entry 0 empty for "no column", entry
// k the file's column k), the current row, the vertical scrolling in pixels
// and the in-place editing of a row's source. CMapCtrl draws it and turns
// keys, clicks and the wheel into calls here.

#include <string>
#include <vector>

namespace qmt_import {

struct MapTarget
{
    std::u16string caption;
    bool required = false;
    int source = 0; // index into the sources; 0: none
};

class CMapModel
{
public:
    enum class Key
    {
        Enter,
        PageUp,
        PageDown,
        End,
        Home,
        Up,
        Down,
        F4,
        AltUp,
        AltDown,
        Other,
    };
    struct KeyOutcome
    {
        bool rowChanged = false;   // the current row moved (made visible): redraw
        bool openDropDown = false; // open the drop-down for the current row
        bool handled = false;      // false: the key gets the default handling too
    };
    enum class Scroll
    {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        Track, // thumb position or thumb tracking
        Top,
        Bottom,
    };
    struct Press
    {
        int row = -1;              // the row under the point, -1 for none
        bool openDropDown = false; // the point lies on the row's source cell
    };

    // Appends a target without a source; the first target becomes the
    // current row when none is. The number of targets.
    int AddTarget(std::u16string caption, bool required);
    // Empties the sources and unassigns every target.
    void ResetMapping();
    void AddSource(std::u16string name) { m_sources.push_back(std::move(name)); }

    const std::vector<MapTarget>& Targets() const { return m_targets; }
    const std::vector<std::u16string>& Sources() const { return m_sources; }
    int TargetCount() const { return static_cast<int>(m_targets.size()); }
    // Assigns the source to the target; an index outside the sources is 0.
    void SetSource(int target, int source);
    // The text of the target's source ("" for none or without sources).
    std::u16string SourceText(int target) const;

    // The mapping the page stores and the engine reads: the source index of
    // every target, or -1 for each while there are no sources.
    std::vector<int> Mapping() const;
    // Assigns the stored mapping's entries; an entry outside the sources, or
    // a missing one, is 0.
    void ApplyMapping(const std::vector<int>& stored);

    int CurrentRow() const { return m_currentRow; }

    // Geometry in pixels: the row height (also the header's), the client
    // area and the width of the target column (0: half the client width).
    void SetGeometry(int rowHeight, int clientWidth, int clientHeight);
    void SetTargetColumnWidth(int width) { m_targetColumnWidth = width; }
    int TargetColumnWidth() const;
    int RowHeight() const { return m_rowHeight; }

    // Recomputes the scroll range: maximum total height - 1 when the rows do
    // not fit, else 0; the page is the visible height.
    void UpdateScrollInfo();
    int ScrollMaximum() const { return m_scrollMaximum; }
    int PageSize() const { return m_pageSize; }
    int ScrollPosition() const { return m_position; }
    // The highest position the scroll bar lets the thumb reach.
    int LastScrollPosition() const;
    int GetFirstVisibleRow() const;
    int GetLastVisibleRow() const;
    // Scrolls so that the row is visible.
    void EnsureVisible(int row);
    // The row at the height y of the client area, -1 in the header or below
    // the last row.
    int HitTest(int y) const;

    // A scroll request; false when the control is disabled or nothing moved.
    bool VScroll(Scroll request, int trackPosition, bool enabled);
    // Whole wheel steps of a distance (120 a step, a partial step nothing);
    // positive: turned away from the user, which scrolls up.
    static int WheelSteps(int delta);

    KeyOutcome KeyDown(Key key, bool enabled);
    // A left button press at a point of the client area.
    Press PressAt(int x, int y, bool enabled);

    // Opens the editing of the row's source: false without sources, for a
    // row that does not exist, or while an editing is open. The row becomes
    // current and visible.
    bool BeginEdit(int row);
    bool IsEditing() const { return m_editing; }
    // Ends the editing; unless cancelled, the chosen entry becomes the
    // current row's source. There is no other commit.
    void EndEdit(bool cancelled, int chosen);

private:
    void SetPosition(int position);
    void SetCurrentRow(int row);

    std::vector<MapTarget> m_targets;
    std::vector<std::u16string> m_sources;
    int m_currentRow = -1;
    int m_rowHeight = 20;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_targetColumnWidth = 0;
    int m_scrollMaximum = 0;
    int m_pageSize = 0;
    int m_position = 0;
    bool m_editing = false;
};

} // namespace qmt_import
