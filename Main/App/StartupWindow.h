#pragma once
// The top-level window that start-up shows until the main frame exists: an
// empty window with the application name, the program icon and the two
// (empty) panes. While it is made the plug-ins' frame hooks run in the
// order the main frame will run them.

class CMainApp;
class QWidget;

QWidget* CreateStartupWindow(CMainApp& app);
