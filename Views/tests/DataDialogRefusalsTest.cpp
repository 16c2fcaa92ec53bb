// The special shift requirement dialog after a refusal: a range longer than
// an entry may span, refused with its message, and a send the service
// refuses both leave the dialog open with the planner's input, and the next
// OK sends the whole of what the dialog holds then, once, and ends it.

#include "CellEntryFixture.h"

#include <DateRange.h>
#include <DateTimeEditRules.h>
#include <DateTimeEdits.h>
#include <Dialog.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <SpecialShiftRequirementDlg.h>
#include <functional>

using namespace views_test;

namespace {

constexpr int kRangeTooLongMessage = 27063;
constexpr int kDuplicateMessage = 27045;
constexpr int kSendFailedMessage = 27046;

// The requirements a posted document creates, by date.
std::map<std::string, int> CreatedMinimums(const std::u16string& changes)
{
    const QJsonObject document = QJsonDocument::fromJson(QString::fromStdU16String(changes).toUtf8()).object();
    std::map<std::string, int> created;
    const QJsonArray items = document.value(QLatin1String("special_shift_requirement"))
                                 .toObject()
                                 .value(QLatin1String("c"))
                                 .toArray();
    for (const QJsonValue item : items)
        created[item.toObject().value(QLatin1String("date")).toString().toStdString()] =
            item.toObject().value(QLatin1String("minimum")).toInt();
    return created;
}

struct RefusalCase
{
    const char* what;
    int firstResult;          // the service's answer to the first send
    std::uint32_t firstDays;  // the range of the first OK
    std::vector<int> boxes;   // the messages of the first OK
    std::size_t postsBefore;  // documents sent by the first OK
};

} // namespace

TEST(DataDialogRefusals, TheRequirementDialogStaysOpenAfterARefusalAndSendsItsInputOnce)
{
    namespace days = qmt_date_time::days;
    const std::uint32_t first = Jan(8);
    const RefusalCase cases[] = {
        {"a range longer than an entry", 0, days::MaximumEntryDays + 1, {kRangeTooLongMessage}, 0},
        // Reported by the client already: no second message.
        {"a send that failed", 6, 3, {}, 1},
        {"a send the service refused as a duplicate", 4, 3, {kDuplicateMessage}, 1},
        {"a send that ended with a code nobody knows", 42, 3, {kSendFailedMessage}, 1},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCellRig rig;
        CPromptRecorder prompts;
        rig.rest.result = c.firstResult;
        int firstEnd = -1;
        std::vector<int> firstBoxes;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QLineEdit>(CSpecialShiftRequirementDlg::kMinimumId)->setText("3");
            dialog.Control<CDateEdit>(CSpecialShiftRequirementDlg::kToId)->SetDate(first + c.firstDays - 1);
            dialog.ClickControl(qmt_platform::IDOK);
            firstEnd = dialog.GetEndCode();
            firstBoxes = prompts.boxIds;
            // The input stays: three days with a minimum of 3 go now.
            EXPECT_EQ(dialog.Control<QLineEdit>(CSpecialShiftRequirementDlg::kMinimumId)->text(), "3");
            rig.rest.result = 0;
            dialog.Control<CDateEdit>(CSpecialShiftRequirementDlg::kToId)->SetDate(first + 2);
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        EXPECT_EQ(OpenSpecialShiftRequirementDialog(rig.host, rig.ShiftType(1), rig.data.GetGroups()->GetByID(2),
                                                    first, first),
                  int(qmt_platform::IDOK));
        EXPECT_EQ(firstEnd, 0) << "the refusal keeps the dialog open";
        EXPECT_EQ(firstBoxes, c.boxes);
        ASSERT_EQ(rig.rest.posts.size(), c.postsBefore + 1);
        const std::map<std::string, int> expected = {
            {"2024-01-08", 3}, {"2024-01-09", 3}, {"2024-01-10", 3}};
        EXPECT_EQ(CreatedMinimums(rig.rest.posts.back().changes), expected);
        // The host heard of every send.
        std::vector<int> results(c.postsBefore, c.firstResult);
        results.push_back(0);
        EXPECT_EQ(rig.results, results);
    }
}
