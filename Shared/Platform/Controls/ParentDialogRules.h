#pragma once
// The rules of the parent dialogs that host pages: how page and group names
// with a bracketed ordering prefix are shown and ordered, how the page tree
// is laid out, and which messages a page receives when the selection moves.
// Plain classes that tests reach without a widget; CTreeParentDialog
// (TreeParentDialog.h) is the shell over them.

#include <string>
#include <string_view>
#include <vector>

namespace qmt_controls {

// Messages between a parent dialog and its pages.
enum : unsigned
{
    WM_PAGE_LOAD = 6074,      // sent once per page while the tree is filled
    WM_PAGE_TO_PARENT = 6077, // a page asks to be shown (lParam: the page)
    WM_PAGE_SHOWN = 6078,     // wParam 1: just shown; 0: about to be hidden
};

// A name with an optional leading "[key]": shown without the prefix and
// ordered by the text with that "[" and "]" removed. A text that does not
// start with "[" or has no "]" is shown and ordered whole.
struct BracketedName
{
    std::u16string display;
    std::u16string key;
};
BracketedName SplitBracketedName(std::u16string_view text);

// The placeholder's size in dialog units, from its size in pixels and the
// pixel edges (x, y) of the dialog-unit rectangle (0, 0, 4, 8); 0 by 0 when
// the conversion gave no positive value.
struct DialogUnitSize
{
    int width = 0;
    int height = 0;
};
DialogUnitSize PlaceholderDialogUnits(int pixelWidth, int pixelHeight, int unitRight, int unitBottom);

// The page tree: pages grouped by their group text (compared exactly), the
// groups ordered by their keys and the pages of each group by theirs, both
// ignoring case in the locale.
class CPageTreeLayout
{
public:
    struct Page
    {
        int index;           // the page's position in the order added
        std::u16string text; // shown in the tree
    };
    struct Group
    {
        std::u16string text;
        std::vector<Page> pages;
    };

    // Adds a page; returns its index.
    int AddPage(std::u16string group, std::u16string name);
    std::size_t PageCount() const { return m_pages.size(); }

    std::vector<Group> Build(const char16_t* localeName) const;

    // The page the tree selects first: the given page when it is one of
    // them, else the first page of the first group; -1 without pages.
    static int InitialPage(const std::vector<Group>& tree, int wanted);

private:
    struct Entry
    {
        std::u16string group;
        std::u16string name;
    };
    std::vector<Entry> m_pages;
};

// What happens to the pages when the tree's selection moves, in order. The
// shell carries the steps out on the page windows.
struct PageStep
{
    enum Kind
    {
        NotifyHiding, // send WM_PAGE_SHOWN with wParam 0
        Hide,
        Show,         // show and repaint at once
        NotifyShown,  // send WM_PAGE_SHOWN with wParam 1
        HideEmptyNote,
        ShowEmptyNote,
    };
    Kind kind;
    int page; // -1 for the empty-selection note

    friend bool operator==(const PageStep&, const PageStep&) = default;
};

class CPageSwitcher
{
public:
    explicit CPageSwitcher(bool hasEmptyNote) : m_hasEmptyNote(hasEmptyNote) {}

    int CurrentPage() const { return m_current; }
    // The tree selected a page (or a group item: -1). No steps when the
    // page stays the same.
    std::vector<PageStep> Select(int page);

private:
    bool m_hasEmptyNote;
    int m_current = -1;
};

} // namespace qmt_controls
