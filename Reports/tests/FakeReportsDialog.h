#pragma once
// What the report page tests share: the host's reports dialog as a page sees
// it, and a look at a page for the developer.

#include <QDir>
#include <QWidget>
#include <ReportsChildBaseDlg.h>
#include <WindowMessage.h>
#include <qmt_app_api_host.h>

#include <cstdint>

namespace report_tests {

// Saves what the widget shows as <name>.png into the folder
// VM_REPORT_TEST_IMAGES names, so that a developer can look at a page;
// nothing without it.
inline void KeepImage(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("VM_REPORT_TEST_IMAGES");
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// The host's reports dialog as a page sees it: the output kind, the filter
// dialog and the saved-filter choice.
class CFakeReportsDialog : public QWidget
{
public:
    qmt_app_api::ReportOutputKind kind = qmt_app_api::ReportOutputPrint;
    bool confirmFilter = true;
    std::int32_t chosenFilter = -1; // what the saved-filter choice answers; -1 none saved
    int filterDialogs = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(e);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(e);
        if (message->message == qmt_reports::WM_REPORT_GET_OUTPUT_KIND)
            message->result = kind;
        if (message->message == qmt_reports::WM_REPORT_EDIT_REPORTS_FILTER) {
            ++filterDialogs;
            *reinterpret_cast<bool*>(message->wParam) = confirmFilter;
        }
        if (message->message == qmt_reports::WM_REPORT_CHOOSE_SAVED_FILTER && chosenFilter > 0)
            *reinterpret_cast<std::int32_t*>(message->wParam) = chosenFilter;
        message->accept();
        return true;
    }
};

} // namespace report_tests
