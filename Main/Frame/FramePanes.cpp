// The main frame's pane views: each pane's set of views in its order, the
// view shown in a pane, the start views, and the View menu's sub-menus and
// the tool bar's buttons that select them.

#include "FrameHelpers.h"
#include "MainFrame.h"
#include "MainView.h"
#include "Shortcuts.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QToolBar>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <qmt_app_api.h>
#include <qmt_app_api_host.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_frame;
using qmt_app_api::ViewRegistration;

namespace {

constexpr int MenuUpperViewsStringId = 810; // the only pane with views
constexpr int MenuUpperViewsBothStringId = 811;
constexpr int MenuLowerViewsStringId = 812;

} // namespace

// The order of this set is what the view command ids count in, so a position taken from it stays
// valid only until InsertViews fills it again.
const std::vector<ViewRegistration*>& CMainFrame::ViewSet(bool upper) const
{
    return upper ? m_upperViews : m_lowerViews;
}

// Null asks for the pane's empty view. The result is true when the view is in the pane at the end,
// even if it was there already, in which case no event fires and the command states are left
// alone. On false the pane is unchanged.
bool CMainFrame::ShowPaneView(bool upper, ViewRegistration* view)
{
    CMainView* pane = GetPane(upper);
    if (pane == nullptr)
        return false;
    if (view == nullptr)
        view = upper ? m_upperEmpty.get() : m_lowerEmpty.get();
    const auto& views = ViewSet(upper);
    // Looking the view up in this pane's own set keeps a view of the other pane, or one that
    // InsertViews dropped, from being shown here.
    if (view == nullptr || std::find(views.begin(), views.end(), view) == views.end())
        return false;
    // A view whose window is gone is never shown; the pane keeps its view.
    const auto window = m_viewWindows.find(view);
    // The window recorded by InsertViews must still exist and still be the one the registration
    // names; a registration whose window was replaced since then is refused as well.
    if (window == m_viewWindows.end() || window->second.isNull() || window->second != view->window)
        return false;
    if (window->second == pane->GetCurrentView())
        return true;
    pane->ShowView(window->second);
    if (qmt_app_api::IAppEvents* events = m_services.events)
        events->Fire(upper ? qmt_app_api::AppEventTopViewChanged : qmt_app_api::AppEventBottomViewChanged,
                     false);
    UpdateCommandStates();
    return true;
}

// Gives the offset that the view commands add to their first id: position 2 belongs to 61503 in
// the upper pane and to 61553 in the lower. It is -1 when the pane shows no window of the set.
int CMainFrame::CurrentViewPosition(bool upper) const
{
    const auto& views = ViewSet(upper);
    const QWidget* current = GetActiveView(upper);
    const auto found = std::find_if(views.begin(), views.end(),
                                    [&](ViewRegistration* view) { return view->window == current; });
    return found == views.end() ? -1 : int(found - views.begin());
}

// Rebuilds the pane's set from the plug-ins' registrations. It has to run before RestoreStartView,
// BuildViewMenu and AddViewButtons, which all work on the finished order.
void CMainFrame::InsertViews(bool upper)
{
    auto& views = upper ? m_upperViews : m_lowerViews;
    views.clear();
    for (ViewRegistration* view : m_services.plugins->GetViews(upper)) {
        // Names count as equal under the same comparison that sorts them below. Two unnamed views
        // compare equal too, so at most one unnamed plug-in view gets in.
        const auto equivalent = std::find_if(views.begin(), views.end(), [&](ViewRegistration* other) {
            return CompareViewNames(Field(view->name), Field(other->name)) == 0;
        });
        if (equivalent != views.end() || view->window == nullptr)
            continue; // the first view keeps the name
        views.push_back(view);
    }
    std::stable_sort(views.begin(), views.end(), [](ViewRegistration* a, ViewRegistration* b) {
        return CompareViewNames(Field(a->name), Field(b->name)) < 0;
    });
    // Added after the sort so that the empty view takes the last position and shifts no other
    // view's command id. Its registration and window must exist by now, because the loop below
    // uses both without a test.
    views.push_back(upper ? m_upperEmpty.get() : m_lowerEmpty.get());
    for (ViewRegistration* view : views) {
        auto* window = static_cast<QWidget*>(view->window);
        m_viewWindows[view] = window;
        // Views are shown one at a time, by the pane.
        window->hide();
    }
}

// The saved name is matched against the views' identifiers, not the names shown in the menu.
void CMainFrame::RestoreStartView(bool upper)
{
    const auto& views = ViewSet(upper);
    std::vector<std::u16string> identifiers;
    // Filled in the order of the set, so that the position chosen among the identifiers is also
    // the view's position.
    for (ViewRegistration* view : views)
        identifiers.emplace_back(Field(view->identifier));
    const std::u16string name = Text(m_settings, upper ? "TopStartViewName" : "BottomStartViewName");
    const int index =
        m_settings
            ? m_settings->GetSetting(upper ? "TopStartViewIndex" : "BottomStartViewIndex", false)->GetInt(-1)
            : -1;
    const int position = ChooseStartView(identifiers, name, index);
    if (position >= 0)
        ShowPaneView(upper, views[std::size_t(position)]);
}

namespace {

// The sub-menu holding the command, searched depth first.
QMenu* FindMenuOf(QMenu* menu, const QString& commandName)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == commandName)
            return menu;
        if (action->menu() != nullptr) {
            if (QMenu* found = FindMenuOf(action->menu(), commandName))
                return found;
        }
    }
    return nullptr;
}

} // namespace

// Adds the pane's sub-menu only when there are at least two named views to choose from. It goes
// before the first entry of the View menu, so the pane built last stands on top.
void CMainFrame::BuildViewMenu(bool upper)
{
    const auto named = [this](bool pane) {
        const auto& views = ViewSet(pane);
        return std::count_if(views.begin(), views.end(),
                             [](ViewRegistration* view) { return view->name[0] != 0; });
    };
    if (named(upper) < 2)
        return;
    // The menu of the evaluation period; else the last but one of the bar.
    const QString periodName = QStringLiteral("id%1").arg(int(CommandEvaluationPeriod));
    QMenu* viewMenu = nullptr;
    const QList<QAction*> topLevel = menuBar()->actions();
    for (QAction* action : topLevel) {
        if (viewMenu == nullptr && action->menu() != nullptr)
            viewMenu = FindMenuOf(action->menu(), periodName);
    }
    // With four menus on the bar this takes index 2, with a single one index 0. The entry may be a
    // plain action without a menu, hence the test that follows.
    if (viewMenu == nullptr && !topLevel.isEmpty())
        viewMenu = topLevel[topLevel.size() < 2 ? 0 : topLevel.size() - 2]->menu();
    if (viewMenu == nullptr)
        return;
    // The upper pane's caption depends on whether the lower pane has a sub-menu too, so both sets
    // must be filled before the upper menu is built.
    const int caption = !upper ? MenuLowerViewsStringId
                               : (named(false) >= 2 ? MenuUpperViewsBothStringId : MenuUpperViewsStringId);
    auto* popup = new QMenu(LoadResString(caption), viewMenu);
    popup->setObjectName(upper ? QStringLiteral("UpperViews") : QStringLiteral("LowerViews"));
    // With an empty View menu the null passed to insertMenu makes Qt append the sub-menu.
    QAction* first = viewMenu->actions().isEmpty() ? nullptr : viewMenu->actions().front();
    viewMenu->insertMenu(first, popup);
    auto* shortcuts = m_services.shortcuts;
    auto* group = new QActionGroup(popup);
    const auto& views = ViewSet(upper);
    // The bound keeps the id ranges apart: the upper pane ends at 61550, and 61551 is the lower
    // pane's first.
    for (std::size_t position = 0; position < views.size() && position < std::size_t(kViewCommandsPerPane);
         ++position) {
        ViewRegistration* view = views[position];
        if (view->name[0] == 0)
            continue; // the empty view has no entry
        // The id counts the position in the whole set, skipped views included, so that it leads
        // back to the same view.
        const int command = (upper ? kFirstUpperViewCommand : kFirstLowerViewCommand) + int(position);
        QAction* action = popup->addAction(ToQString(ViewMenuText(Field(view->name))));
        action->setObjectName(QStringLiteral("id%1").arg(command));
        action->setCheckable(true);
        // A QActionGroup is exclusive by default, so checking one entry unchecks the others.
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        m_actions[command] = action;
        // Only the first nine positions have a digit: position 0 is Ctrl+1 in the upper pane and
        // Ctrl+Shift+1 in the lower, position 8 is the digit 9.
        if (position < 9 && shortcuts != nullptr) {
            qmt_shortcuts::IShortcut* shortcut = shortcuts->CreateShortcut();
            shortcut->SetCommand(command);
            shortcut->SetKey('1' + int(position));
            shortcut->SetCtrl(true);
            shortcut->SetShift(!upper);
            shortcuts->Add(shortcut);
        }
    }
}

// The buttons go by the description where the menu goes by the name, so a view can have one
// without the other. Both run the same command id, computed from the same position.
void CMainFrame::AddViewButtons(bool upper)
{
    const auto& views = ViewSet(upper);
    if (std::count_if(views.begin(), views.end(),
                      [](ViewRegistration* view) { return view->description[0] != 0; }) < 2)
        return;
    m_toolBar->addSeparator();
    auto* group = new QActionGroup(m_toolBar);
    for (std::size_t position = 0; position < views.size() && position < std::size_t(kViewCommandsPerPane);
         ++position) {
        ViewRegistration* view = views[position];
        if (view->description[0] == 0)
            continue;
        const int command = (upper ? kFirstUpperViewCommand : kFirstLowerViewCommand) + int(position);
        QAction* button = m_toolBar->addAction(ToQString(std::u16string(Field(view->description))));
        // The prefix differs from the menu entry's "id" because both carry the same command
        // number.
        button->setObjectName(QStringLiteral("button%1").arg(command));
        button->setCheckable(true);
        group->addAction(button);
        connect(button, &QAction::triggered, this, [this, command] { RunCommand(command); });
        m_viewButtons.emplace_back(command, button);
    }
}

QWidget* CMainFrame::GetActiveView(bool upper) const
{
    CMainView* pane = GetPane(upper);
    return pane ? pane->GetCurrentView() : nullptr;
}
