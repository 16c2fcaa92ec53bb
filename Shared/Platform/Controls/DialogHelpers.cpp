/*
 * Does the widget work that dialogs share: ending on a request's result, placing the focus,
 * setting titles, filling group trees and fitting views to their items. Settings supply formats
 * and a colour, with defaults where no settings object exists. Both tree fillers clear the tree,
 * find the root through RootOf and let InsertGroups walk the hierarchy while a callback makes the
 * items. A view has to be filled before it is fitted, since its width is measured from the items
 * present. The weekday boxes are filled and read back by position, counted from the user's first
 * day of the week.
 */
#include "DialogHelpers.h"

#include "CheckBoxGroup.h"
#include "CheckControls.h"
#include "ControlHelpers.h"
#include "Dialog.h"
#include "GroupDisplay.h"
#include "QtText.h"
#include "ResourceImages.h"
#include "ResourceLibrary.h"
#include "SharedHelpers.h"
#include "UserFormats.h"
#include "qmt_data.h"
#include "qmt_settings.h"

#include <DialogUnits.h>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <ShortForms.h>
#include <algorithm>
#include <map>

namespace qmt_controls {
namespace {

// Without a settings object the default is returned. A null string from the setting becomes an
// empty text, because a std::u16string must not be built from a null pointer.
std::u16string Setting(const char* key, const char16_t* defaultValue)
{
    qmt_settings::ISettings* settings = qmt_toolkit::GetToolkitSettings();
    if (settings == nullptr)
        return defaultValue;
    const char16_t* value = settings->GetSetting(key, true)->GetString(defaultValue);
    return value != nullptr ? value : u"";
}

qmt_data::IGroup* RootOf(qmt_data::IData* data)
{
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    return groups != nullptr ? groups->GetRootGroup() : nullptr;
}

// Walks the tree from the root in display order, handing each group with its
// text and the item of its parent (null for the root) to `insert`.
template <typename Insert> void InsertGroups(qmt_data::IGroup* root, Insert insert)
{
    // Read once before the walk, so the whole tree is named by the same template.
    const std::u16string templateText = Setting("DialogListItemDisplayNameFormat", u"%1");
    std::map<qmt_data::IGroup*, QTreeWidgetItem*> items;
    qmt_toolkit::WalkGroupTree(
        root, qmt_toolkit::GetConfiguredLocaleNameW(), [&](qmt_data::IGroup* group, std::uint32_t) {
            // The walk reaches a parent before its children, so the parent's item is already in
            // the map. A group whose parent has no item goes to the top level.
            const auto parent = items.find(group->GetParentGroup());
            QTreeWidgetItem* parentItem = group == root || parent == items.end() ? nullptr : parent->second;
            items[group] =
                insert(group, qmt_toolkit::FormatGroupDisplayName(group, templateText), parentItem);
            return true;
        });
}

// Qt ignores setExpanded on an item outside a tree widget, so this has to run after the items are
// inserted.
void ExpandEverything(QTreeWidgetItem* item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        ExpandEverything(item->child(i));
}

} // namespace

bool FocusIfNoControlFocused(CDialog& dialog, int controlId, const QWidget* focusedBefore)
{
    QWidget* control = dialog.GetDlgItem(controlId);
    if (control == nullptr)
        return false;
    // The dialog's focus child is kept while the dialog is hidden or not
    // active, so it answers before the dialog is first shown as well.
    QWidget* focused = dialog.focusWidget();
    // focusedBefore is dereferenced here, so that widget may be disabled or hidden but must still
    // exist.
    const bool lost = focusedBefore != nullptr && !focusedBefore->isEnabled();
    if (lost || focused == nullptr || focused == &dialog || !dialog.isAncestorOf(focused))
        control->setFocus(Qt::OtherFocusReason);
    // True says that the control exists, even when the focus stayed where it was.
    return true;
}

bool EndDialogOnRequestResult(CDialog& dialog, int result, bool stopOnHandledFailure)
{
    const qmt_toolkit::RequestResultReaction reaction =
        qmt_toolkit::ReactToRequestResult(result, stopOnHandledFailure);
    // End code 0 leaves the dialog open. The stop flag is separate, so the return value does not
    // tell whether the dialog was ended.
    if (reaction.endCode != 0)
        dialog.EndDialog(reaction.endCode);
    return reaction.stop;
}

std::u16string FormatDateOrDefault(DayNumber date, std::u16string_view format)
{
    return qmt_toolkit::FormatDateOrDefault(date, format, qmt_platform::ResString(kMissingDateStringId));
}

void SetDataItemDialogTitle(CDialog& dialog, int newStringId, int editStringId, int showStringId,
                            std::int32_t itemId, bool readOnly)
{
    const std::u16string title = qmt_toolkit::FormatDataItemDialogTitle(
        Setting("DataItemDialogTitleFormatCommandID", u"%1"), qmt_platform::ResString(newStringId),
        qmt_platform::ResString(editStringId), qmt_platform::ResString(showStringId), itemId, readOnly);
    dialog.setWindowTitle(qmt_platform::ToQString(title));
}

void FillGroupTree(QTreeWidget& tree, qmt_data::IData* data, bool expandAll, qmt_data::IGroup* select)
{
    tree.clear();
    TellNamesApart(tree);
    qmt_data::IGroup* root = RootOf(data);
    if (root == nullptr)
        return;
    const QIcon groupIcon = GroupTreeIcon(GroupTreeImage::Group, GroupTreeImage::SelectedGroup);
    QTreeWidgetItem* selected = nullptr;
    InsertGroups(root, [&](qmt_data::IGroup* group, const std::u16string& text, QTreeWidgetItem* parent) {
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, qmt_platform::ToQString(text));
        item->setIcon(0, groupIcon);
        CCheckTreeCtrl::SetItemData(item, group);
        // A null group, or one that is not in the tree, matches no item, and the first item
        // becomes the current one below.
        if (group == select)
            selected = item;
        return item;
    });
    QTreeWidgetItem* first = tree.topLevelItem(0);
    if (first == nullptr)
        return;
    if (expandAll)
        ExpandEverything(first);
    else
        first->setExpanded(true);
    tree.setCurrentItem(selected != nullptr ? selected : first);
}

int TreeItemsWidth(const QTreeWidget& tree)
{
    int widest = 0;
    // The iterator takes a non-const tree, but the loop just reads through it.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it != nullptr; ++it) {
        // Depth counts indentation steps, one of them for the root's decoration. An item two
        // levels below the top then has 3, so with steps of 20 pixels and an item of 100 it needs
        // 160.
        int depth = tree.rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem* parent = (*it)->parent(); parent != nullptr; parent = parent->parent())
            ++depth;
        // What the delegate needs to draw the item whole, as a cut text's
        // tool tip measures it (CutItemText).
        const int item = tree.sizeHintForIndex(tree.indexFromItem(*it)).width();
        widest = std::max(widest, depth * tree.indentation() + item);
    }
    // Counted whether or not the bar shows, so that a bar appearing after items are expanded takes
    // no room from the texts.
    const int scrollBar = tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree);
    return widest + 2 * tree.frameWidth() + scrollBar;
}

namespace {

// Gives the view the width it needs, at least its template's minimum and at
// most `maximumUnits` horizontal dialog units of its font (the template's
// maximum no longer holds); a text still cut shows whole on hover.
void FitViewWidth(QAbstractItemView& view, int needed, int maximumUnits)
{
    // After a first call this is the width set below, so fitting the same view again can widen it
    // but not narrow it.
    const int minimum = view.minimumWidth();
    // std::clamp needs a limit no lower than the minimum: with a minimum of 200 pixels and units
    // worth 180, the limit becomes 200.
    const int limit = std::max(minimum, qmt_platform::CDialogUnits(view.font()).ToPixelsX(maximumUnits));
    const int width = std::clamp(needed, minimum, limit);
    // Equal minimum and maximum fix the width, so the dialog's layout can neither stretch nor
    // squeeze the view.
    view.setMinimumWidth(width);
    view.setMaximumWidth(width);
    ShowCutItemTextsAsToolTips(view);
}

} // namespace

void FitTreeToItems(QTreeWidget& tree, int maximumUnits)
{
    FitViewWidth(tree, TreeItemsWidth(tree), maximumUnits);
    // A name the limit still cuts keeps the end that tells it from the others.
    TellNamesApart(tree);
}

int ListItemsWidth(const QListWidget& list)
{
    int widest = 0;
    for (int row = 0; row < list.count(); ++row)
        widest = std::max(widest, list.sizeHintForIndex(list.model()->index(row, 0)).width());
    // Unlike TreeItemsWidth, this leaves no room for a vertical scroll bar.
    return widest + 2 * list.frameWidth();
}

void FitListToItems(QListWidget& list, int maximumUnits)
{
    FitViewWidth(list, ListItemsWidth(list), maximumUnits);
}

QIcon GroupTreeIcon(GroupTreeImage normal, GroupTreeImage selected)
{
    // The enumerators serve as image positions in the bitmap strip, so their values must follow
    // its order.
    return qmt_platform::ImageListIcon(qmt_platform::LoadResImageList(kGroupTreeBitmapId, kGroupTreeImageWidth),
                                       int(normal), int(selected));
}

void FillGroupCheckTree(CCheckTreeCtrl& tree, qmt_data::IData* data, bool expandAll)
{
    tree.clear();
    TellNamesApart(tree);
    qmt_data::IGroup* root = RootOf(data);
    if (root == nullptr)
        return;
    InsertGroups(root, [&](qmt_data::IGroup* group, const std::u16string& text, QTreeWidgetItem* parent) {
        QTreeWidgetItem* item =
            tree.InsertItem(qmt_platform::ToQString(qmt_toolkit::CutToLength(text, 1023)), group, parent);
        // Taken from the group's own count, because the items of its children are not inserted yet
        // at this point.
        item->setChildIndicatorPolicy(group->GetChildGroupCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                                      : QTreeWidgetItem::DontShowIndicator);
        return item;
    });
    QTreeWidgetItem* first = tree.topLevelItem(0);
    if (first == nullptr)
        return;
    if (expandAll) {
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            tree.ExpandAll(tree.topLevelItem(i));
    } else {
        first->setExpanded(true);
    }
    tree.setCurrentItem(first);
}

void ApplyDayOfWeekNames(CCheckBoxGroup& group, const std::uint8_t* flags, int holidayStringId)
{
    // Boxes follow the user's week, but names and flags go by weekday: when the week starts on
    // Sunday, the first box takes string 1006 and flags[6]. A flag ticks its box when it is
    // exactly 1. The boxes are added to those already there, so the group should be empty before.
    for (const int weekday : qmt_toolkit::WeekdayBoxOrder(qmt_toolkit::GetUserFirstDayOfWeek()))
        group.AddCheckBox(qmt_platform::LoadResString(kFirstWeekdayStringId + weekday),
                          flags != nullptr && flags[weekday] == 1);
    // With a holiday string the flags need an eighth entry, otherwise seven are enough.
    if (holidayStringId > 0) {
        const int index = group.AddCheckBox(qmt_platform::LoadResString(holidayStringId),
                                            flags != nullptr && flags[7] == 1);
        qmt_settings::ISettings* settings = qmt_toolkit::GetToolkitSettings();
        const qmt_draw::COLORREF darkRed = qmt_draw::RGB(128, 0, 0);
        group.m_boxes[std::size_t(index)].textColor =
            settings != nullptr
                ? settings->GetSetting("DialogGridAbbreviatedHolidayNameTextColor", true)->GetColor(darkRed)
                : darkRed;
    }
    // The holiday colour is written straight into the box list, so the repaint is requested here.
    group.update();
}

int GetWeekdayFlags(const CCheckBoxGroup& group, std::uint8_t flags[8], bool withHoliday)
{
    std::vector<bool> boxes;
    // The boxes are told apart by position alone. The first day of the week must therefore be the
    // same as when they were added, and withHoliday has to agree with whether a holiday box was
    // added.
    for (const CCheckBoxItem& box : group.m_boxes)
        boxes.push_back(box.checked);
    return qmt_toolkit::WeekdayFlagsFromBoxes(boxes, qmt_toolkit::GetUserFirstDayOfWeek(), withHoliday,
                                              flags);
}

} // namespace qmt_controls
