#pragma once
// What the report page tests share: the host's reports dialog as a page sees
// it, the messages the dialog sends a page, and a look at a page for the
// developer.

#include "ReportTestKit.h"

#include <MessageBox.h>
#include <QWidget>
#include <ReportsChildBaseDlg.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <qmt_app_api_host.h>

#include <cstdint>
#include <utility>

namespace report_tests {

using report_test::KeepImage;

// The page loaded and shown, as the dialog does when the report is chosen.
inline void LoadPage(QWidget& page)
{
    EXPECT_EQ(qmt_controls::SendWindowMessage(&page, qmt_reports::WM_REPORT_PAGE_LOAD, 0, 0), 1);
    EXPECT_EQ(qmt_controls::SendWindowMessage(&page, qmt_reports::WM_REPORT_PAGE_SHOWN, 1, 0), 1);
}

// The page's controls read and its values saved, as the dialog's OK does.
inline void SavePage(QWidget& page)
{
    bool saved = false;
    qmt_controls::SendWindowMessage(&page, qmt_reports::WM_REPORT_PAGE_EXCHANGE, 1, 0);
    qmt_controls::SendWindowMessage(&page, qmt_reports::WM_REPORT_PAGE_SAVE,
                                    reinterpret_cast<std::uintptr_t>(&saved), 0);
}

// Whether the page lets the report run for that many selected groups and
// employees, and the message it showed (0 for none).
inline std::pair<bool, int> PageMayRun(QWidget& page, std::int32_t groups, std::int32_t employees)
{
    int shown = 0;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        shown = request.stringId;
        return qmt_platform::IDOK;
    });
    bool mayRun = false;
    const std::int32_t counts[2] = {groups, employees};
    qmt_controls::SendWindowMessage(&page, qmt_reports::WM_REPORT_PAGE_CAN_RUN,
                                    reinterpret_cast<std::uintptr_t>(&mayRun),
                                    reinterpret_cast<std::intptr_t>(counts));
    return {mayRun, shown};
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
