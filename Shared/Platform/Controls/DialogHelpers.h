#pragma once
// DialogHelpers.h: the widget side of what the dialogs share: ending a data
// dialog on a request's result code, the text of a missing date, the title
// of a master-data dialog, the group trees, and the weekday boxes.

#include "DayNumber.h"
#include "NameCuts.h"

#include <QString>

class QWidget;
#include <cstdint>
#include <string>

class CCheckBoxGroup;
class CCheckTreeCtrl;
class CDialog;
class QAbstractItemView;
class QIcon;
class QModelIndex;
class QListWidget;
class QTreeWidget;

namespace qmt_data {
class IData;
class IGroup;
} // namespace qmt_data

namespace qmt_controls {

// String ids of the dialog helpers.
inline constexpr int kMissingDateStringId = 950;
inline constexpr int kFirstWeekdayStringId = 1000; // Monday; 1000 + weekday
inline constexpr int kHolidayStringId = 1007;

// Reacts to a request's result code (SharedHelpers.h): ends the dialog with
// 1001 to 1003 for a lost login, a missing schedule or a schedule to reopen;
// true when the caller must return at once.
bool EndDialogOnRequestResult(CDialog& dialog, int result, bool stopOnHandledFailure);

// Gives the control the focus when no control of the dialog holds it (while
// the dialog is initialised, or after the focused control went away); false
// when the dialog has no such control. focusedBefore: the control that held
// the focus before the caller enabled and disabled controls; when it is
// disabled now, the focus counts as gone (Qt has handed it on to the next
// control in the tab order, which may be OK).
bool FocusIfNoControlFocused(CDialog& dialog, int controlId, const QWidget* focusedBefore = nullptr);

// The date in the format (the user's when empty); string 950 for day 0.
std::u16string FormatDateOrDefault(DayNumber date, std::u16string_view format);

// Sets the title of a master-data dialog: the new-item string for id 0, else
// the edit or show string inserted into "DataItemDialogTitleFormatCommandID"
// (%1 the text, %2 the id; default "%1") by the safe template expander.
void SetDataItemDialogTitle(CDialog& dialog, int newStringId, int editStringId, int showStringId,
                            std::int32_t itemId, bool readOnly);

// The images of group trees: bitmap 342, 16 pixels each.
constexpr int kGroupTreeBitmapId = 342;
constexpr int kGroupTreeImageWidth = 16;
enum class GroupTreeImage { Group = 0, SelectedGroup = 1, UnlimitedMembership = 2, MembershipWithPeriods = 3 };
// The icon of a tree item: `normal`, and `selected` while the item is
// selected. Null when the library lacks the images.
QIcon GroupTreeIcon(GroupTreeImage normal, GroupTreeImage selected);

// Fills a tree with the group hierarchy (texts by
// "DialogListItemDisplayNameFormat", siblings by position and name in
// "LocaleName"), each item carrying its group and the group images;
// expands everything or only the root; selects the item of `select` or the
// root. Empty without a root. A name the tree cuts keeps the end that tells
// it from the others (NameCuts.h).
void FillGroupTree(QTreeWidget& tree, qmt_data::IData* data, bool expandAll, qmt_data::IGroup* select);
// The width a tree's widest item needs in the tree (its indentation and what
// the tree's delegate needs to draw it whole: icon, text and margins;
// collapsed items too, so that expanding cuts nothing), with the tree's frame
// and a vertical scroll bar.
int TreeItemsWidth(const QTreeWidget& tree);
// Gives a filled tree the width its items need, at least its template's
// minimum width and at most `maximumUnits` horizontal dialog units of its
// font. A name still cut beyond that is drawn cut in its middle, keeping the
// end that tells it from the tree's other names ("Intensive…north 2",
// MiddleCutForm of the toolkit's ShortForms.h), and shows whole as a tool tip;
// the item's text stays whole.
void FitTreeToItems(QTreeWidget& tree, int maximumUnits);
// The same for a list of pages beside them (the employee and group dialogs):
// the width its widest item needs with the list's frame.
int ListItemsWidth(const QListWidget& list);
void FitListToItems(QListWidget& list, int maximumUnits);
// The most a list of pages takes beside its pages, in dialog units.
inline constexpr int kPageListMaximumUnits = 120;
// The same with check boxes, all unticked, texts cut to 1023 characters; the
// first item selected.
void FillGroupCheckTree(CCheckTreeCtrl& tree, qmt_data::IData* data, bool expandAll);

// Adds the seven weekday boxes starting at the user's first day of the week
// (strings 1000 + weekday), ticked by the flags (index 0 Monday ... 6 Sunday,
// 7 holidays; may be null), and with a holiday string id above 0 an eighth
// box in the colour "DialogGridAbbreviatedHolidayNameTextColor".
void ApplyDayOfWeekNames(CCheckBoxGroup& group, const std::uint8_t* flags, int holidayStringId);
// Reads the boxes back into the flags; answers the number set.
int GetWeekdayFlags(const CCheckBoxGroup& group, std::uint8_t flags[8], bool withHoliday);

} // namespace qmt_controls
