#pragma once
// CSplitButtonEx: a button with a drop-down arrow that shows a sub-menu of a
// menu resource ("menus/<id>.json" of the resource library); the owner greys
// commands of it with EnableMenuItem, and a chosen command goes to the
// dialog above the button as a command of its id (and out of the Command
// signal for other owners).

#include <QToolButton>
#include <memory>
#include <set>

class QMenu;

namespace qmt_controls {

// The menu resource with the id as a menu of sub-menus; null when the
// resource is missing or unreadable. The file is a JSON array of the
// top-level entries; an entry is {"text": <string id>, "items": [...]} for
// a sub-menu, {"id": <command>, "text": <string id>} for a command, or
// {"separator": true}. Commands are actions named "id<command>".
std::unique_ptr<QMenu> LoadMenuResource(int menuId);

// Greys every command of the menu (and of its sub-menus, at any depth)
// whose id is in the set.
void DisableMenuCommands(QMenu& menu, const std::set<int>& commands);

} // namespace qmt_controls

class CSplitButtonEx : public QToolButton
{
    Q_OBJECT
public:
    explicit CSplitButtonEx(QWidget* parent = nullptr);

    // Forgets the menu and the greyed commands; the owner then sets a new
    // menu id.
    void ResetMenu();
    void SetMenu(int menuId, int subMenuIndex = 0);
    int MenuId() const { return m_menuId; }
    // Greys (enable false) or un-greys a command of the drop-down menu.
    void EnableMenuItem(int command, bool enable);
    const std::set<int>& DisabledCommands() const { return m_disabled; }

    // The sub-menu the arrow shows, with the greyed commands; null without a
    // menu resource or sub-menu.
    std::unique_ptr<QMenu> BuildDropDownMenu() const;
    // Shows the drop-down below the button and delivers the chosen command.
    void DropDown();

signals:
    void Command(int commandId);

private:
    void DeliverCommand(int commandId);

    int m_menuId = -1;
    int m_subMenuIndex = 0;
    std::set<int> m_disabled;
};
