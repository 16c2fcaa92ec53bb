/*
 * Pushes a wait cursor on Qt's override stack and pops it on destruction, so nested objects unwind
 * in turn.
 */
#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace qmt_platform {

CWaitCursor::CWaitCursor()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // The null test must come first, since app->thread() needs an application.
    if (app != nullptr && QThread::currentThread() == app->thread() &&
        qobject_cast<const QGuiApplication*>(app)) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_active = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    // A pop without a push of its own would remove another holder's cursor.
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace qmt_platform
