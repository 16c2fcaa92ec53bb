// One result code, one judgement: the views plug-in's data entry, the
// dialogs' helper that host and plug-in dialogs share, and the main window
// read every code the same way, from the one table (qmt_results).

#include <FrameRules.h>
#include <RequestResults.h>
#include <SendChanges.h>
#include <SharedHelpers.h>
#include <gtest/gtest.h>

using qmt_frame::ResultReaction;

TEST(RequestResultJudgement, PluginAndHostJudgeEveryCodeAlike)
{
    struct Row
    {
        int code;
        bool success;
        ResultReaction window; // what the main window does
        bool windowStops;      // its answer to the caller
        int endCode;           // a dialog ends with it (0: stays open)
        bool showFailure;      // the plug-in's dialog shows the failure itself
        bool stopsWithFlag;    // the dialogs' helper, caller's flag on
        bool stopsWithoutFlag; // and off
    };
    constexpr ResultReaction None = ResultReaction::None;
    const Row unknown = {0, false, None, true, 0, true, true, true};
    const Row rows[] = {
        {0, true, None, false, 0, false, false, false},
        {1, false, ResultReaction::Relogin, true, 1001, false, true, true},
        {2, false, ResultReaction::SelectSchedule, true, 1002, false, true, true},
        {3, false, ResultReaction::Reopen, true, 1003, false, true, true},
        {4, false, None, false, 0, true, false, false}, // the caller's own handling of a duplicate
        {5, false, None, true, 0, false, true, false},  // the client showed the message
        {6, false, None, true, 0, false, true, true},
        {7, false, None, true, 0, false, true, false}, // the client showed the message
        {8, false, None, true, 0, true, true, true},
        {9, false, None, true, 0, false, true, false}, // sent, no answer: the client showed the message
    };
    std::vector<Row> cases(std::begin(rows), std::end(rows));
    for (int code : {-1, 10, 1001, 1002, 1003, 123456789}) {
        Row row = unknown;
        row.code = code;
        cases.push_back(row);
    }
    for (const Row& row : cases) {
        SCOPED_TRACE(row.code);
        // The plug-in's data entry after a post.
        const RequestResultHandling entry = HandleRequestResult(row.code);
        EXPECT_EQ(entry.notDone, !row.success);
        EXPECT_EQ(entry.endCode, row.endCode);
        EXPECT_EQ(entry.showFailure, row.showFailure);
        // The dialogs' helper.
        for (bool flag : {true, false}) {
            const qmt_toolkit::RequestResultReaction dialog =
                qmt_toolkit::ReactToRequestResult(row.code, flag);
            EXPECT_EQ(dialog.stop, flag ? row.stopsWithFlag : row.stopsWithoutFlag) << "flag " << flag;
            EXPECT_EQ(dialog.endCode, row.endCode);
        }
        EXPECT_EQ(qmt_toolkit::IsRequestSuccess(row.code), row.success);
        // The main window, for the code and for the end code of a dialog
        // that ended because of it.
        const qmt_frame::RequestResultAnswer host = qmt_frame::ReactToRequest(row.code);
        EXPECT_EQ(host.reaction, row.window);
        EXPECT_EQ(host.handled, row.windowStops);
        const qmt_frame::RequestResultAnswer ended = qmt_frame::ReactToDialogEnd(entry.endCode);
        EXPECT_EQ(ended.reaction, row.window);
        EXPECT_EQ(ended.handled, entry.endCode != 0);
    }
}
