/*
 * Swaps the view window that fills the pane and keeps its geometry equal to the pane's, both at
 * the swap and at later resizes.
 */
#include "MainView.h"

#include <WindowMessage.h>

namespace {
constexpr unsigned kViewActivationMessage = 6044;
}

CMainView::CMainView(bool upper, QWidget* parent) : QWidget(parent), m_upper(upper)
{
    setObjectName(upper ? QStringLiteral("UpperPane") : QStringLiteral("LowerPane"));
}

void CMainView::ShowView(QWidget* view)
{
    if (view == m_current)
        return;
    QWidget* previous = m_current;
    // Set before the hiding and the messages, so that code they run already gets the new view from
    // GetCurrentView.
    m_current = view;
    if (previous != nullptr)
        previous->hide();
    if (view != nullptr) {
        // setParent hides a widget, so the show below must come after it.
        if (view->parentWidget() != this)
            view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
    if (view != nullptr)
        qmt_controls::SendWindowMessage(view, kViewActivationMessage, 1, 0);
    if (previous != nullptr)
        qmt_controls::SendWindowMessage(previous, kViewActivationMessage, 0, 0);
}

void CMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_current != nullptr)
        m_current->setGeometry(rect());
}
