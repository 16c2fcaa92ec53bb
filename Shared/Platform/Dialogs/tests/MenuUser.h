#pragma once
// A user at the pop-up menus of a test: while it lives, every QMenu that
// opens (a context menu's exec, a button's menu) is answered with the next of
// its answers, the way a user answers it: an entry is clicked where the menu
// lays it out (an entry of a submenu: the submenu opened from its entry with
// the Right key, then the entry clicked), and an empty answer dismisses the
// menu with Escape. A menu that opens when the answers are used up is
// dismissed as well and counted, so that a test never blocks in a menu.
//
//     qmt_platform::CMenuUser user({{"Select none"}, {}});
//     RightClick(group, ...);    // "Select none" is clicked
//     RightClick(group, ...);    // the menu is dismissed
//     EXPECT_EQ(user.Menus().size(), 2u);
//
// Entry texts are compared without their access-key ampersands and without
// a shortcut after a tab. Helpers below give the presses a window system
// delivers: RightClick sends a right-button press and release through the
// control's window, so that the window finds the control under the point
// and asks it for its context menu on the press, as on Linux.

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace qmt_platform {

class CMenuUser final : public QObject
{
public:
    // Each answer the texts of the entries to choose, from the menu down
    // through its submenus; an empty answer dismisses the menu.
    explicit CMenuUser(std::vector<QStringList> answers = {}) : m_answers(std::move(answers))
    {
        qApp->installEventFilter(this);
    }
    ~CMenuUser() override { qApp->removeEventFilter(this); }
    CMenuUser(const CMenuUser&) = delete;
    CMenuUser& operator=(const CMenuUser&) = delete;

    // The entries of every menu that opened (submenus included), in order.
    const std::vector<QStringList>& Menus() const { return m_menus; }
    // Answers not used yet.
    std::size_t Remaining() const { return m_answers.size() - m_next; }
    // Menus that opened when the answers were used up (dismissed).
    int Overruns() const { return m_overruns; }
    // An answer naming an entry that the menu did not hold (the menu was
    // dismissed instead); empty when every answer was found.
    const QStringList& Missing() const { return m_missing; }

    // The entry's text as a user reads it.
    static QString EntryText(const QAction* action)
    {
        QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            text.truncate(tab);
        return text.remove(QLatin1Char('&'));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                QStringList entries;
                for (const QAction* action : menu->actions())
                    if (!action->isSeparator())
                        entries << EntryText(action);
                m_menus.push_back(entries);
                // Answered from the menu's own event loop, once it is shown.
                QPointer<QMenu> shown(menu);
                QMetaObject::invokeMethod(
                    this, [this, shown] { Answer(shown); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Answer(const QPointer<QMenu>& menu)
    {
        if (menu == nullptr || !menu->isVisible())
            return;
        if (m_path.isEmpty()) {
            // A top-level menu: the next answer.
            if (m_next == m_answers.size()) {
                ++m_overruns;
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            m_path = m_answers[m_next++];
            if (m_path.isEmpty()) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
        }
        const QString wanted = m_path.takeFirst();
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && EntryText(action) == wanted)
                entry = action;
        if (entry == nullptr) {
            m_missing << wanted;
            m_path.clear();
            // Closes the submenus and the menu they hang from.
            for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
                 popup = QApplication::activePopupWidget())
                popup->close();
            return;
        }
        if (entry->menu() != nullptr && !m_path.isEmpty()) {
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Right);
            return;
        }
        m_path.clear();
        const QPoint at = menu->actionGeometry(entry).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }

    std::vector<QStringList> m_answers;
    std::size_t m_next = 0;
    QStringList m_path;
    std::vector<QStringList> m_menus;
    QStringList m_missing;
    int m_overruns = 0;
};

// A right-button click at a point of a shown control, delivered through its
// window as the window system delivers it.
inline void RightClick(QWidget& control, QPoint at)
{
    QWidget* window = control.window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, control.mapTo(window, at));
}

// A left-button click the same way.
inline void LeftClick(QWidget& control, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* window = control.window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers, control.mapTo(window, at));
}

} // namespace qmt_platform
