#pragma once
// CMainView: one of the two panes of the main window. It shows one view
// window at a time (a plug-in's view or the pane's empty view), filling the
// pane; the views are the pane's children, made by their plug-ins.

#include <QWidget>

class CMainView : public QWidget
{
    Q_OBJECT
public:
    CMainView(bool upper, QWidget* parent = nullptr);

    bool IsUpper() const { return m_upper; }
    QWidget* GetCurrentView() const { return m_current; }
    // Shows the view in place of the current one; the new view gets the
    // view-activation message with 1, then the old one with 0.
    void ShowView(QWidget* view);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_upper;
    QWidget* m_current = nullptr;
};
