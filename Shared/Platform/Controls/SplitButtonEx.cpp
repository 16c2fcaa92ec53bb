/*
 * Turns a JSON menu resource into the drop-down of a split button. Each time the button's menu is
 * about to show, it is emptied and filled again: the file is loaded, one top-level sub-menu is
 * lifted out, the recorded commands are greyed, and the actions are handed over. A chosen action
 * carries its command id in its data, which goes to the nearest dialog above and then out of the
 * signal. The owner's setters only change members, so they take effect at the next showing.
 */
#include "SplitButtonEx.h"

#include "ControlHelpers.h"
#include "Dialog.h"
#include "ResourceLibrary.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

namespace qmt_controls {
namespace {

// Menus nest a few levels at most; a deeper file is refused rather than
// followed.
constexpr int kMaxMenuDepth = 8;
constexpr qint64 kMaxMenuFileSize = 256 * 1024;

// A number is looked up as a string id, a string is used as it stands, and a missing text gives an
// empty label.
QString EntryText(const QJsonObject& entry)
{
    const QJsonValue text = entry.value(QStringLiteral("text"));
    return text.isDouble() ? qmt_platform::LoadResString(text.toInt()) : text.toString();
}

// Adds the entries in file order and calls itself for nested "items". The top-level array has
// depth 0, so depth 8 is still filled and depth 9 refused. A refusal is passed up through the
// calls, and LoadMenuResource then drops the whole menu instead of returning part of it.
bool FillMenu(QMenu& menu, const QJsonArray& entries, int depth)
{
    if (depth > kMaxMenuDepth)
        return false;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("separator")).toBool()) {
            menu.addSeparator();
        } else if (entry.contains(QStringLiteral("items"))) {
            QMenu* sub = menu.addMenu(EntryText(entry));
            if (!FillMenu(*sub, entry.value(QStringLiteral("items")).toArray(), depth + 1))
                return false;
        } else {
            // A missing id reads as 0, which DeliverCommand ignores.
            const int command = entry.value(QStringLiteral("id")).toInt();
            QAction* action = menu.addAction(EntryText(entry));
            action->setObjectName(QStringLiteral("id%1").arg(command));
            action->setData(command);
        }
    }
    return true;
}

} // namespace

std::unique_ptr<QMenu> LoadMenuResource(int menuId)
{
    // Only the low 16 bits name the file: 0x10064 loads entry 100.
    const QString path = qmt_platform::ResourceEntryPath("menus", menuId & 0xFFFF, "json");
    if (path.isEmpty())
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMenuFileSize)
        return nullptr;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    if (!FillMenu(*menu, document.array(), 0))
        return nullptr;
    return menu;
}

void DisableMenuCommands(QMenu& menu, const std::set<int>& commands)
{
    const QList<QAction*> actions = menu.actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        QAction* action = *it;
        if (action->isSeparator())
            continue;
        if (QMenu* sub = action->menu())
            DisableMenuCommands(*sub, commands);
        else if (commands.count(action->data().toInt()) != 0)
            action->setEnabled(false);
    }
}

} // namespace qmt_controls

using namespace qmt_controls;

CSplitButtonEx::CSplitButtonEx(QWidget* parent) : QToolButton(parent)
{
    RegisterControlClasses();
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The arrow part is drawn by the style; its press is taken over below so
    // that the menu is read afresh with the greyed commands each time.
    setPopupMode(QToolButton::MenuButtonPopup);
    // QToolButton does not take ownership in setMenu, so the parent is what deletes this menu.
    setMenu(new QMenu(this));
    connect(menu(), &QMenu::aboutToShow, this, [this] {
        menu()->clear();
        if (std::unique_ptr<QMenu> drop = BuildDropDownMenu()) {
            // The actions move over; the sub-menus go with their actions.
            for (QAction* action : drop->actions()) {
                // Without the flags, setParent would reset the window type and the sub-menu would
                // no longer be a pop-up.
                if (QMenu* sub = action->menu())
                    sub->setParent(menu(), sub->windowFlags());
                // Left with their old parent, the actions would be deleted with drop at the end of
                // this block.
                action->setParent(menu());
                menu()->addAction(action);
            }
        }
    });
    // QMenu emits this for actions in its sub-menus too, so one connection covers nested commands.
    connect(menu(), &QMenu::triggered, this, [this](QAction* action) { DeliverCommand(action->data().toInt()); });
}

void CSplitButtonEx::ResetMenu()
{
    m_menuId = -1;
    m_disabled.clear();
}

void CSplitButtonEx::SetMenu(int menuId, int subMenuIndex)
{
    m_menuId = menuId;
    m_subMenuIndex = subMenuIndex;
}

void CSplitButtonEx::EnableMenuItem(int command, bool enable)
{
    if (enable)
        m_disabled.erase(command);
    else
        m_disabled.insert(command);
}

std::unique_ptr<QMenu> CSplitButtonEx::BuildDropDownMenu() const
{
    if (m_menuId < 0)
        return nullptr;
    std::unique_ptr<QMenu> resource = LoadMenuResource(m_menuId);
    if (resource == nullptr)
        return nullptr;
    const QList<QAction*> top = resource->actions();
    // The index counts separators and plain commands as well; one that lands on such an entry
    // gives null.
    if (m_subMenuIndex < 0 || m_subMenuIndex >= top.size() || top[m_subMenuIndex]->menu() == nullptr)
        return nullptr;
    QMenu* sub = top[m_subMenuIndex]->menu();
    // The sub-menu leaves the loaded menu, which goes at the end of the scope.
    auto drop = std::make_unique<QMenu>();
    for (QAction* action : sub->actions()) {
        if (QMenu* nested = action->menu())
            nested->setParent(drop.get(), nested->windowFlags());
        action->setParent(drop.get());
        drop->addAction(action);
    }
    if (!m_disabled.empty())
        DisableMenuCommands(*drop, m_disabled);
    return drop;
}

void CSplitButtonEx::DropDown()
{
    showMenu();
}

void CSplitButtonEx::DeliverCommand(int commandId)
{
    if (commandId == 0)
        return;
    for (QWidget* parent = parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (auto* dialog = qobject_cast<CDialog*>(parent)) {
            dialog->RouteCommand(commandId, BN_CLICKED);
            break;
        }
    emit Command(commandId);
}
