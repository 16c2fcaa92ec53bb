// The absences, custom shift, modified shift and set-workplace dialogs
// offscreen on the real data module, opened from the cell menu: what the
// dialog shows, and that OK sends what its controls hold. The special shift
// requirement dialog opened from the utilisation grid: the host hears of its
// send once.
#include "CellEntryFixture.h"

#include <AbsencesDlg.h>
#include <CellContextMenu.h>
#include <CheckControls.h>
#include <CustomShiftDlg.h>
#include <CustomShiftDlgModel.h>
#include <Dialog.h>
#include <ImageTextComboBox.h>
#include <ModifiedShiftDlg.h>
#include <NumericEdits.h>
#include <PlanItemHelpers.h>
#include <PlanServices.h>
#include <ShiftEditInput.h>
#include <ShiftTimesBaseDlg.h>
#include <ProfileUser.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtText.h>
#include <QTest>
#include <ResourceLibrary.h>
#include <ScheduleBottomUtilizationGridWnd.h>
#include <SetWorkplaceDlg.h>
#include <SpecialShiftRequirementDlg.h>
#include <StaffUtilizationList.h>
#include <UserFormats.h>

using namespace views_test;
using qmt_platform::CModalScript;
using qmt_platform::IDCANCEL;

namespace {

// Lends the rig's data and settings to the plan services for the length of a scope. It holds no
// state of its own, so the order of the locals matters: declared after the rig, it is destroyed
// before it, and the services are emptied while the objects they point to still exist.
class CScopedPlanServices
{
public:
    explicit CScopedPlanServices(CScheduleRig& rig) { qmt_plan::SetPlanServices({&rig.data, &rig.settings, {}, {}}); }
    // Puts in an empty set, not the one that was there before. Scopes therefore do not nest: the
    // end of an inner one would leave the outer one without services.
    ~CScopedPlanServices() { qmt_plan::SetPlanServices({}); }
};

// Saves a picture of the dialog when VM_DATA_DIALOG_PICTURES names a folder.
void Picture(CDialog& dialog, const char* name)
{
    // The variable is read on each call and is null when unset, so an ordinary run writes nothing.
    // The result of the save is not looked at: a folder that cannot be written to gives no picture
    // but does not fail a test.
    if (const char* folder = std::getenv("VM_DATA_DIALOG_PICTURES"))
        dialog.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// Runs `fill` on the open dialog, then presses OK; the end code (0 while it
// stays open, and then the script cancels).
CModalScript::Step FillAndConfirm(const char* name, std::function<void(CDialog&)> fill)
{
    // The step runs only when a dialog opens, long after this function has returned, so it takes
    // both arguments by copy. Of `name` only the pointer is copied, which is enough for the string
    // literals passed here.
    return [name, fill](CDialog& dialog) -> int {
        // A fatal assertion inside `fill` leaves `fill` alone, not the step: the picture is still
        // taken and OK still pressed, so the dialog does not stay open.
        fill(dialog);
        Picture(dialog, name);
        dialog.ClickControl(qmt_platform::IDOK);
        const int code = dialog.GetEndCode();
        if (code == 0)
            dialog.ClickControl(IDCANCEL);
        // Read anew, because the Cancel above may have ended the dialog since `code` was taken. A
        // refused OK thus comes back as a cancelled dialog, not as 0.
        return dialog.GetEndCode();
    };
}

// The first posted document as readable text for the failure messages. It gives an empty text when
// nothing was posted, so it may be streamed without checking first; later posts do not appear in
// it.
std::string Sent(const CScheduleRig& rig)
{
    return rig.rest.posts.empty() ? std::string() : qmt_platform::ToQString(rig.rest.posts[0].changes).toStdString();
}

} // namespace

// The menu call opens the dialog and returns after it has ended, so the menu choice and the script
// must both be in place before the call. The locals filled inside the step are compared
// afterwards.
TEST(DataDialogs, AbsencesWithTimesFromTheLeaveTypeMenu)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    CMenuRecorder menus;
    menus.choose = "30041";
    QString title;
    int items = 0;
    // Starts as the opposite of what is expected, so the test also fails if the step never runs.
    bool timesEnabled = true;
    // Each time's spin button, before and after the time range is chosen:
    // enabled with its time, and stepping that time.
    std::vector<std::string> spins;
    // Adds two texts per call, the start time's first and then the end time's. The two calls in
    // the step below give the four entries of the expected list: the first pair before the time
    // range is clicked, the second pair after.
    const auto describeSpins = [&](CDialog& dialog) {
        for (const auto& [spinId, editId] : {std::pair{CAbsencesDlg::kStartSpinId, CAbsencesDlg::kStartId},
                                             std::pair{CAbsencesDlg::kEndSpinId, CAbsencesDlg::kEndId}}) {
            const auto* spin = dialog.Control<CCustomSpinButtonCtrl>(spinId);
            // A spin button that is not found is written down as "missing", which shows up in the
            // comparison as a plain text difference in place of a crash on null.
            spins.push_back(spin == nullptr ? "missing"
                                            : std::string(spin->isEnabled() ? "on" : "off") +
                                                  (spin->GetBuddy() == dialog.GetDlgItem(editId) ? ", steps its time"
                                                                                                 : ", steps nothing"));
        }
    };
    CModalScript script({FillAndConfirm("absences", [&](CDialog& dialog) {
        title = dialog.windowTitle();
        auto* combo = dialog.Control<QComboBox>(CAbsencesDlg::kLeaveTypeId);
        ASSERT_NE(combo, nullptr);
        items = combo->count();
        // Read before the step touches a control, so it is the state the dialog opened with.
        timesEnabled = dialog.GetDlgItem(CAbsencesDlg::kStartId)->isEnabled();
        // The position in the list is not the id: for this third entry the document is expected to
        // carry leave_type_id 1.
        combo->setCurrentIndex(2); // Vacation
        describeSpins(dialog);
        // The click switches from the whole day to a time range and enables the times, so it comes
        // before they are typed.
        dialog.ClickControl(CAbsencesDlg::kTimeRangeId);
        describeSpins(dialog);
        dialog.Control<QLineEdit>(CAbsencesDlg::kStartId)->setText("9:00");
        dialog.Control<QLineEdit>(CAbsencesDlg::kEndId)->setText("12:00");
        dialog.Control<QComboBox>(CAbsencesDlg::kNoteId)->setEditText("course");
    })});
    EXPECT_EQ(ShowEmployeeCellContextMenu(rig.host, 3, Jan(10), Jan(11), 0, nullptr), DataInputOutcome::Sent);
    EXPECT_EQ(title, qmt_platform::FormatResString(28500, {"Cedar, Cy"}));
    EXPECT_EQ(items, 4) << "the delete entry and three leave types";
    EXPECT_FALSE(timesEnabled) << "whole day remembered by default";
    EXPECT_EQ(spins, (std::vector<std::string>{"off, steps its time", "off, steps its time", "on, steps its time",
                                               "on, steps its time"}));
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    // Two of each, because the selection covers two days, 10 and 11 January, and each day gets its
    // own absence within the one document.
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"leave_type_id\": 1"), 2u) << Sent(rig);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"time_of_day\": 3"), 2u) << Sent(rig);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"text\": \"course\""), 2u) << Sent(rig);
    // The start time is remembered in minutes after midnight: 9:00 is 9 * 60 = 540.
    EXPECT_EQ(rig.settings.GetSetting("ViewAbsencesDlgLastSelectedStartTime", true)->GetInt(0), 540);
}

// On one day holding an absence the dialog shows that absence's leave type,
// time of day and times.
TEST(DataDialogs, AbsencesOnADayWithAnAbsenceStartFromIt)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    // The absence goes straight into the data module and not through a dialog, so the list of
    // posts is still empty when the dialog opens and can be checked as empty at the end.
    qmt_data::ITransactionLog* log = rig.data.Apply(
        uR"({"absence": {"cu": [{"id": 10, "employee_id": 3, "leave_type_id": 1, "date": "2024-01-10",)"
        uR"( "time_of_day": 3, "start_at": "13:00", "end_at": "15:30", "plan_type": 0}]}})",
        false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    // The log is handed to the caller, who has to release it; the test needs it only to see that
    // the document was taken.
    log->Release();
    CMenuRecorder menus;
    menus.choose = "30041";
    QString leaveType, start, end;
    bool timesEnabled = false;
    // The step only reads and then cancels, so the menu call must report Nothing and no document
    // may go out.
    CModalScript script({[&](CDialog& dialog) {
        Picture(dialog, "absences-preset");
        leaveType = dialog.Control<QComboBox>(CAbsencesDlg::kLeaveTypeId)->currentText();
        timesEnabled = dialog.GetDlgItem(CAbsencesDlg::kStartId)->isEnabled();
        start = dialog.Control<QLineEdit>(CAbsencesDlg::kStartId)->text();
        end = dialog.Control<QLineEdit>(CAbsencesDlg::kEndId)->text();
        return int(IDCANCEL);
    }});
    EXPECT_EQ(ShowEmployeeCellContextMenu(rig.host, 3, Jan(10), Jan(10), 0, nullptr), DataInputOutcome::Nothing);
    // Nothing sent does not prove that a dialog was opened at all; that no step is left does.
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(leaveType, "Vacation");
    EXPECT_TRUE(timesEnabled);
    // The expected texts are built with the user's current format, so the test holds under
    // whichever format is set. The times are given in minutes: 13:00 is 780 and 15:30 is 930.
    const std::u16string format = qmt_toolkit::GetUserTimeFormat();
    EXPECT_EQ(start, qmt_platform::ToQString(qmt_plan::FormatTimeOfDay(13 * 60, format)));
    EXPECT_EQ(end, qmt_platform::ToQString(qmt_plan::FormatTimeOfDay(15 * 60 + 30, format)));
    EXPECT_TRUE(rig.rest.posts.empty());
}

// Opens the dialog twice from the same menu entry. The first OK, with no name typed, brings up the
// message and leaves the dialog open, so the helper cancels it and the outcome is Nothing; the
// second has a name and is sent.
TEST(DataDialogs, NewCustomShiftFromTheMenuAndAMissingNameKeepsTheDialog)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    CMenuRecorder menus;
    menus.choose = "30071";
    bool workplaceShown = false;
    // The steps are used in order, one for each dialog that opens, so the first belongs to the
    // first menu call below and the second to the second.
    CModalScript script({FillAndConfirm("custom-shift-unnamed", [](CDialog&) {}),
                         FillAndConfirm("custom-shift", [&](CDialog& dialog) {
                             // isHidden tells whether the control itself was hidden, while
                             // isVisible would also be false as long as the dialog around it is
                             // not shown.
                             workplaceShown = !dialog.GetDlgItem(CCustomShiftDlg::kWorkplaceId)->isHidden();
                             dialog.Control<QLineEdit>(CCustomShiftDlg::kShortNameId)->setText("Fx");
                             dialog.Control<QComboBox>(CCustomShiftDlg::kWorkplaceId)->setCurrentIndex(2);
                             dialog.Control<QLineEdit>(qmt_controls::StartEditId(0))->setText("10:00");
                             dialog.Control<QLineEdit>(qmt_controls::EndEditId(0))->setText("14:00");
                         })});
    EXPECT_EQ(ShowEmployeeCellContextMenu(rig.host, 4, Jan(10), Jan(10), 0, nullptr), DataInputOutcome::Nothing);
    EXPECT_EQ(prompts.boxIds, std::vector<int>{29060});
    // Checked between the two calls, so that the single post counted later can only come from the
    // second dialog.
    EXPECT_TRUE(rig.rest.posts.empty());
    EXPECT_EQ(ShowEmployeeCellContextMenu(rig.host, 4, Jan(10), Jan(10), 0, nullptr), DataInputOutcome::Sent);
    EXPECT_TRUE(workplaceShown);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    const std::u16string& sent = rig.rest.posts[0].changes;
    EXPECT_EQ(CountOf(sent, u"\"name\": \"Fx\""), 1u) << Sent(rig);
    EXPECT_EQ(CountOf(sent, u"\"start_at_0\": \"10:00\""), 1u) << Sent(rig);
    EXPECT_EQ(CountOf(sent, u"\"workplace_id\": 2"), 1u) << Sent(rig);
}

// The custom shift dialog recomputes the actual hours from the times on OK
// only when "CustomShiftDlgAutoCalculation" says so, shows the edited shift's
// date, and has no workplace row where the schedule has no workplace.
TEST(DataDialogs, CustomShiftDialogHoursDateAndWorkplaceRow)
{
    // The same input goes in under both settings: times from 10:00 to 14:00, which make 4 hours,
    // and 5 typed as the hours. With the calculation on, OK replaces the 5 and 4 is sent; with it
    // off, the typed 5 is sent.
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        rig.settings.SetBool("CustomShiftDlgAutoCalculation", automatic);
        qmt_data::ICustomShift* shift = rig.Employee(3)->GetCustomShifts()->GetByID(2);
        // Taken from a model over the same shift before the dialog opens, so the label is compared
        // with the text the model gives and not with a fixed date format.
        const std::u16string date = CCustomShiftDlgModel(rig.host, {}, 0, shift).DateText();
        QString shown;
        CModalScript script({FillAndConfirm("custom-shift-edit", [&](CDialog& dialog) {
            shown = dialog.Control<QLabel>(CCustomShiftDlg::kDateTextId)->text();
            dialog.Control<QLineEdit>(qmt_controls::StartEditId(0))->setText("10:00");
            dialog.Control<QLineEdit>(qmt_controls::EndEditId(0))->setText("14:00");
            // Typed after the times, so that 5 stands in the field when OK is pressed, whatever
            // typing the times did to it.
            dialog.Control<QLineEdit>(CShiftTimesBaseDlg::HoursEditId)->setText("5");
        })});
        EXPECT_EQ(EditCustomShift(rig.host, shift), DataInputOutcome::Sent);
        // Without this, two empty texts would pass as equal in the next check.
        EXPECT_FALSE(date.empty());
        EXPECT_EQ(shown, qmt_platform::ToQString(date));
        ASSERT_EQ(rig.rest.posts.size(), 1u);
        EXPECT_EQ(CountOf(rig.rest.posts[0].changes, automatic ? u"\"actual_hours\": 4" : u"\"actual_hours\": 5"), 1u)
            << Sent(rig);
    }
    // The part without a workplace uses the plain schedule rig, where the runs above use the cell
    // rig.
    CScheduleRig rig;
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    CMenuRecorder menus;
    menus.choose = "30071";
    std::vector<bool> hidden;
    CModalScript script({[&](CDialog& dialog) {
        for (int id : {CCustomShiftDlg::kWorkplaceLabelId, CCustomShiftDlg::kWorkplaceId})
            hidden.push_back(dialog.GetDlgItem(id)->isHidden());
        dialog.ClickControl(IDCANCEL);
        return dialog.GetEndCode();
    }});
    ShowEmployeeCellContextMenu(rig.host, 1, Jan(4), Jan(4), 0, nullptr);
    // Two entries are expected, so the check also fails when no dialog opened and the list stayed
    // empty.
    EXPECT_EQ(hidden, (std::vector<bool>{true, true}));
}

// The dialog must show the shift type and a start time before anything is typed. Changing a fixed
// shift's times is sent as one document that holds the new start time and also deletes fixed shift
// 3.
TEST(DataDialogs, ModifiedShiftFromTheMenuShowsTheShiftAndSendsTheNewTimes)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CMenuRecorder menus;
    menus.choose = "30110";
    QString shiftType;
    QString start;
    CModalScript script({FillAndConfirm("modified-shift", [&](CDialog& dialog) {
        shiftType = dialog.Control<QLabel>(CModifiedShiftDlg::kShiftTypeTextId)->text();
        start = dialog.Control<QLineEdit>(qmt_controls::StartEditId(0))->text();
        dialog.Control<QLineEdit>(qmt_controls::StartEditId(0))->setText("7:30");
    })});
    EXPECT_EQ(ShowEmployeeCellContextMenu(rig.host, 3, Jan(4), Jan(4), 0, nullptr), DataInputOutcome::Sent);
    EXPECT_EQ(shiftType, "Early");
    // Only that a time is shown; its exact text depends on the user's format and is compared under
    // fixed profiles further down.
    EXPECT_FALSE(start.isEmpty());
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    // The typed 7:30 goes out with two digits for the hour, as 07:30, so the wire text does not
    // follow the input literally.
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"start_at_0\": \"07:30\""), 1u) << Sent(rig);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"fixed_shift\": {\"d\": [3]}"), 1u) << Sent(rig);
}

// Employee 1 has two shifts on the day, each a line with a tick. The test takes the tick from the
// late one and leaves the other as the dialog set it, so only fixed shift 1 may be in the
// document.
TEST(DataDialogs, SetWorkplaceForTheTickedShiftsOnly)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CMenuRecorder menus;
    menus.choose = "30170";
    int lines = 0;
    CModalScript script({FillAndConfirm("set-workplace", [&](CDialog& dialog) {
        auto* box = dialog.Control<CCheckListBoxCtrl>(CSetWorkplaceDlg::kShiftListId);
        ASSERT_NE(box, nullptr);
        lines = box->List().count();
        // Rows are found by their text and not by position, so the order of the list does not
        // matter.
        for (int row = 0; row < lines; ++row)
            if (box->List().item(row)->text().startsWith("Late"))
                box->List().item(row)->setCheckState(Qt::Unchecked);
        dialog.Control<QComboBox>(CSetWorkplaceDlg::kWorkplaceId)->setCurrentIndex(2); // B & C
    })});
    EXPECT_EQ(ShowEmployeeCellContextMenu(rig.host, 1, Jan(2), Jan(2), 0, nullptr), DataInputOutcome::Sent);
    EXPECT_EQ(lines, 2);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27120));
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"fixed_shift\": {\"u\": [{"), 1u) << Sent(rig);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"id\": 1"), 1u) << Sent(rig);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"workplace_id\": 2"), 1u) << Sent(rig);
    EXPECT_FALSE(rig.settings.GetSetting("SetWorkplaceDlgLastSize", true)->GetString(u"")[0] == 0)
        << "the size is kept";
}

namespace {

// One time format everywhere: the times the data dialogs show follow the
// logged-in user's profile, under the two profiles of the format tables.
TEST(DataDialogs, TimesShowTheProfilesFormat)
{
    struct Case
    {
        toolkit_test::DisplayProfile profile;
        const char16_t* absenceStart;  // the remembered 8:00
        const char16_t* modifiedStart; // Early from 6:00
        const char16_t* workplaceLine; // Early's times in the set-workplace list
    };
    const Case cases[] = {
        {toolkit_test::kIsoProfile, u"08:00", u"06:00", u"06:00"},
        {toolkit_test::kUsProfile, u"08:00 AM", u"06:00 AM", u"06:00 AM"},
    };
    // A new rig for each profile, so nothing remembered under the first one can show up under the
    // second.
    for (const Case& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        // Has to be in place before the dialogs open, since they show their times in its format.
        // It points to the rig's settings and, being declared later, is gone before them.
        toolkit_test::CScopedProfile profile(&rig.settings, c.profile);
        CMenuRecorder menus;
        QString absenceStart, modifiedStart, workplaceLines;
        // Makes a step that copies one edit's text into `into` and cancels. The id is captured by
        // value because the parameter ends with this call; `into` stays a reference to the
        // caller's variable, which outlives the script.
        const auto read = [](QString& into, int id) {
            return [&into, id](CDialog& dialog) {
                // A control that is not found leaves the text empty, so the comparison below fails
                // without a crash.
                if (auto* edit = dialog.Control<QLineEdit>(id))
                    into = edit->text();
                return int(IDCANCEL);
            };
        };
        {
            // Each dialog gets a block of its own, so that its script is gone before the next one
            // is set up.
            menus.choose = "30041";
            CModalScript script({read(absenceStart, CAbsencesDlg::kStartId)});
            ShowEmployeeCellContextMenu(rig.host, 3, Jan(10), Jan(10), 0, nullptr);
        }
        {
            menus.choose = "30110";
            CModalScript script({read(modifiedStart, qmt_controls::StartEditId(0))});
            ShowEmployeeCellContextMenu(rig.host, 3, Jan(4), Jan(4), 0, nullptr);
        }
        {
            menus.choose = "30170";
            CModalScript script({[&](CDialog& dialog) {
                if (auto* box = dialog.Control<CCheckListBoxCtrl>(CSetWorkplaceDlg::kShiftListId))
                    for (int row = 0; row < box->List().count(); ++row)
                        workplaceLines += box->List().item(row)->text() + "\n";
                return int(IDCANCEL);
            }});
            ShowEmployeeCellContextMenu(rig.host, 1, Jan(2), Jan(2), 0, nullptr);
        }
        const QString format = QString::fromStdU16String(c.profile.timeFormat);
        EXPECT_EQ(absenceStart, QString::fromStdU16String(c.absenceStart)) << format.toStdString();
        EXPECT_EQ(modifiedStart, QString::fromStdU16String(c.modifiedStart)) << format.toStdString();
        // Searched for and not compared whole, since a line holds more than the time.
        EXPECT_TRUE(workplaceLines.contains(QString::fromStdU16String(c.workplaceLine)))
            << format.toStdString() << ": " << workplaceLines.toStdString();
        // The search alone would not tell the formats apart: "06:00" is also found in "06:00 AM".
        // Under the ISO profile the list must therefore hold no AM at all.
        if (c.profile.timeFormat == toolkit_test::kIsoProfile.timeFormat) {
            EXPECT_FALSE(workplaceLines.contains("AM")) << workplaceLines.toStdString();
        }
    }
}

} // namespace

namespace {

// The modified shift and set-workplace dialogs keep their rows together:
// the room the template has beyond them goes below them (or to the list of
// shifts), not into a gap after the first rows.
TEST(DataDialogs, RowsStayTogetherAndTheRoomGoesBelow)
{
    // One dialog per case, with the two neighbouring controls whose distance is measured. The
    // upper one is found by its control id, the lower one, a label, by its object name.
    struct Case
    {
        const char* menuEntry;
        int day;
        int employee;
        int upperId;           // the last control of the first rows
        const char* lowerName; // the first control after them
    };
    const Case cases[] = {
        {"30110", 4, 3, CModifiedShiftDlg::kShiftTypeTextId, "labelRange0"},
        {"30170", 2, 1, CSetWorkplaceDlg::kWorkplaceId, "labelShifts"},
    };
    for (const Case& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        CMenuRecorder menus;
        menus.choose = c.menuEntry;
        // Stays at -1 when the dialog does not open or one of the controls is missing. The check
        // for at least 0 then fails, as it does when the two controls overlap.
        int gap = -1;
        int rowHeight = 0;
        CModalScript script({[&](CDialog& dialog) {
            // The positions are settled only once the dialog is shown and its pending events are
            // handled; read earlier, they could be those from before the layout.
            dialog.show();
            QApplication::processEvents();
            QWidget* upper = dialog.GetDlgItem(c.upperId);
            QWidget* lower = dialog.findChild<QWidget*>(QString::fromUtf8(c.lowerName));
            if (upper != nullptr && lower != nullptr) {
                // Both tops are mapped to the dialog, since the controls may have different
                // parents and their own y values could then not be compared. With the upper one at
                // 40 and 20 high, and the lower one at 66, the gap is 66 - 60 = 6.
                gap = lower->mapTo(&dialog, QPoint(0, 0)).y() -
                      (upper->mapTo(&dialog, QPoint(0, 0)).y() + upper->height());
                // The preferred height, not the present one: a control stretched by the layout
                // would otherwise raise the limit it is measured against.
                rowHeight = upper->sizeHint().height();
            }
            return int(IDCANCEL);
        }});
        ShowEmployeeCellContextMenu(rig.host, c.employee, Jan(c.day), Jan(c.day), 0, nullptr);
        ASSERT_GE(gap, 0) << c.menuEntry;
        EXPECT_LT(gap, rowHeight) << c.menuEntry << ": no empty band between the rows";
    }
}

// The requirement dialog sends the override of each day it holds (no
// maximum: null on the wire) under its description, stays open after a
// refused maximum and sends the corrected one, and opens only for a group
// the user may write.
TEST(DataDialogs, TheRequirementDialogSendsItsDaysAndOpensOnlyForAWritableGroup)
{
    {
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        // Only the minimum is typed and the box for no maximum is left as it opened, so 8 and 9
        // January each go out with minimum 3 and maximum null.
        CModalScript script({FillAndConfirm("special-shift-requirement", [](CDialog& dialog) {
            dialog.Control<QLineEdit>(CSpecialShiftRequirementDlg::kMinimumId)->setText("3");
        })});
        EXPECT_EQ(OpenSpecialShiftRequirementDialog(rig.host, rig.ShiftType(1), rig.data.GetGroups()->GetByID(2),
                                                    Jan(8), Jan(9)),
                  int(qmt_platform::IDOK));
        ASSERT_EQ(rig.rest.posts.size(), 1u);
        EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"minimum\": 3"), 2u) << Sent(rig);
        EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"maximum\": null"), 2u) << Sent(rig);
        EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27130));
        // The host is told the result of the one send, 0 for success, and nothing more.
        EXPECT_EQ(rig.results, std::vector<int>{0});
    }
    {
        // A maximum below the minimum is refused in place; the same dialog
        // then takes a maximum equal to the minimum and sends it.
        CCellRig rig;
        CPromptRecorder prompts;
        CScopedPlanServices services(rig);
        // Written out and not made with the helper, because OK is pressed twice in the same
        // dialog, while the helper cancels after the first refusal.
        CModalScript script({[](CDialog& dialog) {
            dialog.Control<QLineEdit>(CSpecialShiftRequirementDlg::kMinimumId)->setText("4");
            // Takes the tick off, so that the maximum typed next counts.
            dialog.Control<QCheckBox>(CSpecialShiftRequirementDlg::kNoMaximumId)->click();
            dialog.Control<QLineEdit>(CSpecialShiftRequirementDlg::kMaximumId)->setText("3");
            dialog.ClickControl(qmt_platform::IDOK);
            // An end code of 0 means that the dialog is still open: 3 is below the minimum of 4.
            EXPECT_EQ(dialog.GetEndCode(), 0);
            dialog.Control<QLineEdit>(CSpecialShiftRequirementDlg::kMaximumId)->setText("4");
            dialog.ClickControl(qmt_platform::IDOK);
            // If the second OK were refused too, Cancel ends the dialog and the test fails on its
            // result.
            if (dialog.GetEndCode() == 0)
                dialog.ClickControl(IDCANCEL);
            return dialog.GetEndCode();
        }});
        EXPECT_EQ(OpenSpecialShiftRequirementDialog(rig.host, rig.ShiftType(1), rig.data.GetGroups()->GetByID(2),
                                                    Jan(8), Jan(8)),
                  int(qmt_platform::IDOK));
        // Exactly one message: the first OK brings it up, and the second, with 4 and 4, passes
        // without one.
        EXPECT_EQ(prompts.boxIds, std::vector<int>{29200});
        ASSERT_EQ(rig.rest.posts.size(), 1u);
        EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"minimum\": 4"), 1u) << Sent(rig);
        EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"maximum\": 4"), 1u) << Sent(rig);
    }
    // Collaborator 7 may not write Ward: the message, no dialog, nothing sent.
    CCellRig rig(7, false, qmt_data::RightsRestricted);
    CPromptRecorder prompts;
    CScopedPlanServices services(rig);
    int dialogs = 0;
    // No dialog is expected. The step is there so that one opened all the same is counted and
    // closed.
    CModalScript script({[&](CDialog&) {
        ++dialogs;
        return int(IDCANCEL);
    }});
    // The -1 tells a dialog that was never opened from one that ended with Cancel.
    EXPECT_EQ(OpenSpecialShiftRequirementDialog(rig.host, rig.ShiftType(1), rig.data.GetGroups()->GetByID(2),
                                                Jan(8), Jan(9)),
              -1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(prompts.boxIds, std::vector<int>{500});
    EXPECT_TRUE(rig.rest.posts.empty());
}

// A send that ends in a lost login, a missing schedule or a schedule to
// reopen reaches the host once, as the send's result, as from every other
// data dialog: the grid that opened the dialog, by a left-button selection or
// through its cell menu, does not hand the dialog's end code on as well (the
// host would ask for the login twice).
TEST(DataDialogs, TheUtilisationGridsRequirementDialogHasTheHostReactOnce)
{
    // Six runs, both buttons with each of the three results, and each with its own rig and grid so
    // that the counts start at zero.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        for (const int result : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << (button == Qt::LeftButton ? "dialog" : "menu") << ", result "
                                            << result);
            CCellRig rig;
            CPromptRecorder prompts;
            CScopedPlanServices services(rig);
            CMenuRecorder menus;
            // Set for both buttons, though only the right one brings up a menu; the count of menus
            // below checks that.
            menus.choose = "30200";
            rig.rest.result = result;
            std::vector<int> dialogEnds;
            // Records what the grid itself would hand on to the host. The send reports through the
            // rig's results, so this list has to stay empty.
            rig.host.onDataDialogResult = [&](int endCode) { dialogEnds.push_back(endCode); };

            // One row: Early of Ward.
            qmt_plan::CStaffUtilizationList list;
            // The list and the rig are declared before the grid that works on them, so they
            // outlive it.
            list.items.push_back(
                std::make_unique<qmt_plan::CStaffUtilizationListItem>(true, rig.data.GetGroups()->GetByID(2)));
            list.items.back()->shiftTypes = {rig.ShiftType(1)};
            CScheduleBottomUtilizationGridWnd grid(list, rig.host, nullptr);
            grid.SetRowHeight(20);
            grid.SetDayWidth(30);
            grid.SetFirstVisibleDate(Jan(8));
            grid.resize(300, 100);
            grid.show();

            int endCode = 0;
            // These results end the dialog, unlike a refusal that leaves it open, so a single OK
            // is enough. Should it stay open, the step cancels it and `endCode` keeps its 0, which
            // fails the check below.
            CModalScript script({[&](CDialog& dialog) {
                dialog.ClickControl(qmt_platform::IDOK);
                endCode = dialog.GetEndCode();
                return endCode != 0 ? endCode : int(IDCANCEL);
            }});
            // The middle of the columns the grid gives Jan 9, in the row.
            int left = -1, right = -1;
            // Asks the grid for the day at each x and keeps the first and last that belong to 9
            // January. The click then hits the column's middle wherever the grid starts its days,
            // with no sum over the day width.
            for (int x = 0; x < grid.width(); ++x)
                if (grid.DayAt(x) == Jan(9)) {
                    left = left < 0 ? x : left;
                    right = x;
                }
            ASSERT_GE(left, 0);
            const QPoint cell((left + right) / 2, 10);
            // Press and release at the same point select the one day. The dialog opens and ends
            // within these two calls, so everything can be checked right after them.
            QTest::mousePress(&grid, button, {}, cell);
            QTest::mouseRelease(&grid, button, {}, cell);
            EXPECT_EQ(menus.menus.size(), button == Qt::RightButton ? 1u : 0u);
            EXPECT_EQ(rig.rest.posts.size(), 1u);
            // The dialog ends with 1000 plus the result of the send, so result 2 gives 1002. That
            // is the code the grid must keep to itself.
            EXPECT_EQ(endCode, 1000 + result);
            EXPECT_EQ(rig.results, std::vector<int>{result});
            EXPECT_EQ(dialogEnds, std::vector<int>{});
        }
    }
}

} // namespace
