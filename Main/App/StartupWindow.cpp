/*
 * Builds the frame and both panes, passes them to the plug-in hooks, and only then shows the
 * frame, so the hooks run while it is still invisible.
 */
#include "StartupWindow.h"

#include "MainApp.h"

#include <QFrame>
#include <QIcon>
#include <QMainWindow>
#include <QSplitter>
#include <QtText.h>
#include <ResourceLibrary.h>

QWidget* CreateStartupWindow(CMainApp& app)
{
    // Has no parent, so whoever receives the pointer must delete it; the splitter and both panes
    // go with it as its children.
    auto* frame = new QMainWindow;
    frame->setObjectName(QStringLiteral("MainFrame"));
    frame->setWindowTitle(qmt_platform::ToQString(app.GetAppName()));
    const QString icon = qmt_platform::ResourceEntryPath("icons", 128, "png");
    if (!icon.isEmpty())
        frame->setWindowIcon(QIcon(icon));

    auto* panes = new QSplitter(Qt::Vertical, frame);
    auto* upper = new QFrame(panes);
    auto* lower = new QFrame(panes);
    upper->setObjectName(QStringLiteral("UpperPane"));
    lower->setObjectName(QStringLiteral("LowerPane"));
    upper->setFrameShape(QFrame::StyledPanel);
    lower->setFrameShape(QFrame::StyledPanel);
    // The order of these calls puts the upper pane on top, at index 0 of the vertical splitter.
    panes->addWidget(upper);
    panes->addWidget(lower);
    frame->setCentralWidget(panes);
    frame->resize(1000, 700);

    // No menu, tool bar or dialog bar exists yet: those hooks get null.
    CPluginList& plugins = app.GetPlugins();
    plugins.CallOnMainWindowInit(frame, upper, lower);
    plugins.CallOnMenuInit(frame);
    plugins.CallOnToolBarInit(nullptr);
    plugins.CallOnDialogBarInit(nullptr);

    // Maximized wins over hidden: with both set the frame is shown; with hidden alone it is
    // returned unshown.
    if (app.GetCommandLine().m_maximized)
        frame->showMaximized();
    else if (!app.GetCommandLine().m_hidden)
        frame->show();
    return frame;
}
