/*
 * Keeps the windows painting while a request blocks: the work runs on a second thread and the GUI
 * thread turns an event loop that holds back user input until the work ends. Calls from other
 * threads run the work directly.
 */
#include "RequestWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QtText.h>
#include <atomic>
#include <exception>
#include <thread>

namespace qmt_rest {

namespace {

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

void RunWithoutFreezing(const std::function<void()>& work, const std::function<void()>& tick)
{
    if (!OnGuiThread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (tick)
            tick();
    });
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception that left the thread function would end the process, so it is carried
            // over to the calling thread.
            failure = std::current_exception();
        }
        done = true;
        // Queued to the loop's thread; dropped if the loop has gone.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    ticker.start();
    // Work already finished skips the loop. If it finishes just after this test, the queued quit
    // is still pending and ends exec.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    ticker.stop();
    // The worker uses these locals by reference, so it must have ended before they go and before
    // `failure` is read.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void PumpEvents()
{
    if (OnGuiThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CProgressWindow::CProgressWindow(const std::u16string& caption, const std::u16string& text)
{
    // Without a dialog, SetPosition only stores the number.
    if (!OnGuiThread() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_dialog = std::make_unique<QProgressDialog>(qmt_platform::ToQString(text), QString(), 0, 100,
                                                 QApplication::activeWindow());
    m_dialog->setWindowTitle(qmt_platform::ToQString(caption));
    m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(0);
    // With the defaults of these two, reaching 100 would reset and hide the dialog.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_dialog->show();
}

CProgressWindow::~CProgressWindow() = default;

void CProgressWindow::SetPosition(int position)
{
    m_position = position;
    if (m_dialog) {
        if (!m_dialog->isVisible())
            m_dialog->show();
        m_dialog->setValue(position);
    }
}

} // namespace qmt_rest
