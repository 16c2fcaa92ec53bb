// The dialog-bar combos over the real data module: the current entry per
// view, the remembered selections by id across updates, the highlighted
// groups and the enabled time of day.
#include "DataEntryTestSupport.h"

#include <AppEvents.h>
#include <DialogBarComboController.h>
#include <DialogBarCombos.h>
#include <ImageTextComboBox.h>
#include <MainWindowControls.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <ScheduleItemList.h>
#include <ScheduleView.h>
#include <ViewServices.h>
#include <WindowMessage.h>

using namespace views_test;
using C = CDialogBarCombos;

namespace {

// The display texts of a combo's schedule items.
std::vector<std::u16string> Texts(const DialogBarCombo& combo)
{
    std::vector<std::u16string> texts;
    for (const DialogBarComboItem& item : combo.items)
        texts.push_back(item.textId != 0 ? u"#" + std::u16string(1, char16_t(u'0' + item.code)) : item.text);
    return texts;
}

void ApplyUpdate(CScheduleRig& rig, const char16_t* document)
{
    qmt_data::ITransactionLog* log = rig.data.Apply(document, false, nullptr, nullptr);
    ASSERT_NE(log, nullptr) << qmt_rest::test::Narrow(rig.data.GetLastErrorMessage());
    log->Release();
}

} // namespace

TEST(DialogBarCombos, CurrentEntryPerView)
{
    CScheduleRig rig;
    ApplyUpdate(rig, uR"({"workplace": {"cu": [{"id": 5, "name": "Ward"}]}})");
    C combos(rig.host);
    combos.LoadDefaults();
    combos.Reload(ViewSchedule);
    // Shift types: 0 delete, 1 custom, then Any, Early, Secret by name.
    EXPECT_EQ(Texts(combos.Combo(C::kShiftTypes)),
              (std::vector<std::u16string>{u"#0", u"#1", u"Any", u"Early", u"Secret"}));

    const struct
    {
        int view;
        int clicked; // the combo clicked into, 0 none
        int combo;   // the combo whose item is chosen
        int index;
        DialogBarEntry entry;
        std::int32_t itemId;
    } cases[] = {
        {ViewSchedule, 0, C::kGeneral, 0, DialogBarEntry::NewNote, 0},
        {ViewSchedule, 0, C::kGeneral, 1, DialogBarEntry::DeleteNotes, 0},
        {ViewSchedule, C::kShiftTypes, C::kShiftTypes, 0, DialogBarEntry::DeleteShifts, 0},
        {ViewSchedule, C::kShiftTypes, C::kShiftTypes, 1, DialogBarEntry::CustomShift, 0},
        {ViewCalendar, C::kShiftTypes, C::kShiftTypes, 3, DialogBarEntry::ShiftType, 1},
        {ViewSchedule, C::kWorkplaces, C::kWorkplaces, 0, DialogBarEntry::RemoveWorkplace, 0},
        {ViewSchedule, C::kWorkplaces, C::kWorkplaces, 1, DialogBarEntry::Workplace, 5},
        {ViewSchedule, C::kLeaveTypes, C::kLeaveTypes, 0, DialogBarEntry::DeleteAbsences, 0},
        {ViewSchedule, C::kTimeOfDay, C::kLeaveTypes, 1, DialogBarEntry::LeaveType, 1},
        {ViewRoster, C::kRosterGeneral, C::kRosterGeneral, 2, DialogBarEntry::AddEmployees, 0},
        {ViewRoster, C::kRosterGeneral, C::kRosterGeneral, 3, DialogBarEntry::DeleteItems, 0},
        {ViewRoster, C::kWorkplaces, C::kWorkplaces, 1, DialogBarEntry::Workplace, 5},
        {ViewOther, 0, C::kGeneral, 0, DialogBarEntry::None, 0},
    };
    for (const auto& c : cases) {
        const int row = int(&c - cases);
        combos.Reload(c.view);
        if (c.clicked != 0)
            combos.OnComboSelected(c.view, c.clicked);
        else
            combos.OnComboSelected(c.view, c.view == ViewRoster ? C::kRosterGeneral : C::kGeneral);
        combos.Select(c.view, c.combo, c.index);
        const DialogBarSelection selection = combos.GetCurrentEntry(c.view);
        EXPECT_EQ(selection.entry, c.entry) << row;
        EXPECT_EQ(selection.itemId, c.itemId) << row;
    }
    // The staff view shows no combo at all.
    for (int id = C::kGeneral; id <= C::kLeaveTypes; ++id)
        EXPECT_FALSE(combos.Combo(id).visible) << id;
}

TEST(DialogBarCombos, RemembersTheShiftTypeByIdAcrossDeletionAndReload)
{
    CScheduleRig rig;
    C combos(rig.host);
    combos.LoadDefaults();
    combos.Reload(ViewSchedule);
    combos.OnComboSelected(ViewSchedule, C::kShiftTypes);
    combos.Select(ViewSchedule, C::kShiftTypes, 3); // Early
    EXPECT_EQ(combos.GetRemembered().shiftTypeId, 1);

    // A new shift type sorts in front: the id is found again at its new place.
    ApplyUpdate(rig, uR"({"shift_type": {"cu": [{"id": 9, "name": "Aardvark", "short_name": "Aa"}]}})");
    combos.Reload(ViewSchedule);
    EXPECT_EQ(combos.GetCurrentEntry(ViewSchedule).itemId, 1);
    EXPECT_EQ(combos.Combo(C::kShiftTypes).selection, 4);

    // Deleted by someone else: the index of code 2, the first shift type.
    ApplyUpdate(rig, uR"({"shift_type": {"d": [{"id": 1}]}})");
    combos.Reload(ViewSchedule);
    const DialogBarSelection selection = combos.GetCurrentEntry(ViewSchedule);
    EXPECT_EQ(selection.entry, DialogBarEntry::ShiftType);
    EXPECT_EQ(selection.itemId, 9);

    // A full reload of the schedule keeps the remembered id as well.
    combos.Select(ViewSchedule, C::kShiftTypes, 3); // Any
    ASSERT_TRUE(rig.data.Load(kSchedule, false, nullptr, nullptr));
    combos.Reload(ViewSchedule);
    EXPECT_EQ(combos.GetCurrentEntry(ViewSchedule).itemId, 2);
}

TEST(DialogBarCombos, RestrictedUserSeesNeitherCustomShiftsNorForeignCategories)
{
    CScheduleRig rig(7, false, qmt_data::RightsRestricted);
    C combos(rig.host);
    combos.LoadDefaults();
    combos.Reload(ViewSchedule);
    EXPECT_EQ(Texts(combos.Combo(C::kShiftTypes)), (std::vector<std::u16string>{u"#0", u"Any", u"Early"}));
    // A leave type of category 3 is left out as well.
    ApplyUpdate(rig, uR"({"leave_type": {"cu": [{"id": 2, "name": "Secret leave", "category": 3}]}})");
    combos.Reload(ViewSchedule);
    EXPECT_EQ(Texts(combos.Combo(C::kLeaveTypes)), (std::vector<std::u16string>{u"#0", u"Vacation"}));
    // Without the custom-shift item, code 2 of a deleted shift type is the
    // index of the second shift type.
    ApplyUpdate(rig, uR"({"shift_type": {"cu": [{"id": 9, "name": "Aardvark", "short_name": "Aa"}]}})");
    combos.Reload(ViewSchedule);
    combos.OnComboSelected(ViewSchedule, C::kShiftTypes);
    combos.Select(ViewSchedule, C::kShiftTypes, 3); // Early
    ApplyUpdate(rig, uR"({"shift_type": {"d": [{"id": 1}]}})");
    combos.Reload(ViewSchedule);
    EXPECT_EQ(combos.GetCurrentEntry(ViewSchedule).itemId, 2);
}

TEST(DialogBarCombos, DefaultsFromSettingsFallBackForUnknownIds)
{
    CScheduleRig rig;
    rig.settings.SetInt("DialogBarComboBoxShiftTypeDefaultItem", 2);
    rig.settings.SetInt("DialogBarComboBoxDefaultShiftTypeID", 2);
    rig.settings.SetInt("DialogBarComboBoxLeaveTypeDefaultItem", 1);
    rig.settings.SetInt("DialogBarComboBoxDefaultLeaveTypeID", 77);
    rig.settings.SetInt("DialogBarComboBoxScheduleSelectedGroup", 2);
    C combos(rig.host);
    combos.LoadDefaults();
    EXPECT_EQ(combos.GetRemembered().shiftTypeId, 2);
    EXPECT_EQ(combos.GetRemembered().leaveTypeCode, 0);
    EXPECT_EQ(combos.GetRemembered().leaveTypeId, 0);
    combos.Reload(ViewSchedule);
    const DialogBarSelection selection = combos.GetCurrentEntry(ViewSchedule);
    EXPECT_EQ(selection.entry, DialogBarEntry::ShiftType);
    EXPECT_EQ(selection.itemId, 2);
}

// A remembered item past the end of its list selects the list's last item
// (the time of day is left out: the last general entry, deleting absences,
// resets it).
TEST(DialogBarCombos, RememberedItemsPastTheListSelectTheLast)
{
    CScheduleRig rig;
    rig.settings.SetInt("DialogBarComboBoxScheduleGeneralDefaultItem", 5);
    rig.settings.SetInt("DialogBarComboBoxRosterGeneralDefaultItem", 7);
    rig.settings.SetInt("DialogBarComboBoxShiftTypeDefaultItem", 50);
    C combos(rig.host);
    combos.LoadDefaults();
    combos.Reload(ViewSchedule);
    combos.Reload(ViewRoster);
    for (const int id : {C::kGeneral, C::kRosterGeneral, C::kShiftTypes}) {
        const DialogBarCombo& combo = combos.Combo(id);
        ASSERT_FALSE(combo.items.empty()) << "combo " << id;
        EXPECT_EQ(combo.selection, int(combo.items.size()) - 1) << "combo " << id;
    }
}

TEST(DialogBarCombos, WorkplaceGroupWithoutWorkplacesFallsBackToGeneral)
{
    CScheduleRig rig;
    rig.settings.SetInt("DialogBarComboBoxScheduleSelectedGroup", 3);
    C combos(rig.host);
    combos.LoadDefaults();
    combos.Reload(ViewSchedule);
    EXPECT_FALSE(combos.Combo(C::kWorkplaces).visible);
    EXPECT_TRUE(combos.Combo(C::kGeneral).highlighted);
    EXPECT_EQ(combos.GetCurrentEntry(ViewSchedule).entry, DialogBarEntry::NewNote);
    // The roster's workplace group likewise.
    combos.OnComboSelected(ViewRoster, C::kWorkplaces);
    combos.Reload(ViewRoster);
    EXPECT_TRUE(combos.Combo(C::kRosterGeneral).highlighted);
}

TEST(DialogBarCombos, DeleteAbsencesResetsAndDisablesTheTimeOfDay)
{
    CScheduleRig rig;
    C combos(rig.host);
    combos.LoadDefaults();
    combos.Reload(ViewSchedule);
    combos.OnComboSelected(ViewSchedule, C::kLeaveTypes);
    EXPECT_TRUE(combos.Combo(C::kLeaveTypes).highlighted);
    EXPECT_TRUE(combos.Combo(C::kTimeOfDay).highlighted) << "leave types and time of day together";
    combos.Select(ViewSchedule, C::kLeaveTypes, 1);
    combos.Select(ViewSchedule, C::kTimeOfDay, 2);
    EXPECT_TRUE(combos.Combo(C::kTimeOfDay).enabled);
    EXPECT_EQ(combos.GetCurrentEntry(ViewSchedule).timeOfDay, 2);
    combos.Select(ViewSchedule, C::kLeaveTypes, 0);
    EXPECT_FALSE(combos.Combo(C::kTimeOfDay).enabled);
    EXPECT_EQ(combos.Combo(C::kTimeOfDay).selection, 0);
    EXPECT_EQ(combos.GetCurrentEntry(ViewSchedule).entry, DialogBarEntry::DeleteAbsences);
}

TEST(DialogBarCombos, ClearedCombosGiveNoEntry)
{
    CScheduleRig rig;
    C combos(rig.host);
    combos.LoadDefaults();
    combos.Reload(ViewSchedule);
    combos.OnComboSelected(ViewSchedule, C::kShiftTypes);
    combos.Select(ViewSchedule, C::kShiftTypes, 2);
    combos.ClearItems();
    EXPECT_EQ(combos.GetCurrentEntry(ViewSchedule).entry, DialogBarEntry::None);
}

TEST(DialogBarComboController, HostCombosFollowChoicesAndUpdates)
{
    CScheduleRig rig;
    CDialogBarEx bar(&rig.settings);
    CAppEvents events;
    int view = ViewSchedule;
    DialogBarComboController controller(&bar, rig.host, &events, [&] { return view; });
    QComboBox* shiftTypes = bar.GetComboBox(C::kShiftTypes);
    ASSERT_EQ(controller.GetComboBox(C::kShiftTypes), shiftTypes);
    ASSERT_EQ(shiftTypes->count(), 5);
    EXPECT_EQ(shiftTypes->itemText(3), QStringLiteral("Early"));
    EXPECT_TRUE(bar.GetComboBox(C::kWorkplaces)->isHidden()) << "the schedule has no workplace";
    EXPECT_TRUE(bar.GetComboBox(606)->isHidden());

    // The planner chooses Early.
    shiftTypes->setCurrentIndex(3);
    emit shiftTypes->activated(3);
    DialogBarSelection selection = controller.GetCurrentEntry();
    EXPECT_EQ(selection.entry, DialogBarEntry::ShiftType);
    EXPECT_EQ(selection.itemId, 1);

    // An update that adds a shift type in front: Early stays chosen.
    ApplyUpdate(rig, uR"({"shift_type": {"cu": [{"id": 9, "name": "Aardvark", "short_name": "Aa"}]}})");
    events.Fire(qmt_app_api::AppEventDataUpdated, false);
    EXPECT_EQ(shiftTypes->count(), 6);
    EXPECT_EQ(shiftTypes->currentText(), QStringLiteral("Early"));
    EXPECT_EQ(controller.GetCurrentEntry().itemId, 1);

    // Another view: its combos only.
    view = ViewRoster;
    events.Fire(qmt_app_api::AppEventTopViewChanged, false);
    EXPECT_TRUE(shiftTypes->isHidden());
    EXPECT_FALSE(bar.GetComboBox(C::kRosterGeneral)->isHidden());
    EXPECT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::AddEmployees);

    // A picked item while the bar is hidden changes nothing; once shown it
    // does.
    view = ViewSchedule;
    events.Fire(qmt_app_api::AppEventTopViewChanged, false);
    ScheduleItemList absence;
    absence.Collect({rig.Employee(1)}, Jan(3), Jan(3), 0, 16);
    ASSERT_EQ(absence.Items().size(), 1u);
    controller.SelectDialogBarEntryFromScheduleItem(absence.Items()[0]);
    EXPECT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::ShiftType);
    bar.show();
    controller.SelectDialogBarEntryFromScheduleItem(absence.Items()[0]);
    EXPECT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::LeaveType);
    EXPECT_EQ(bar.GetComboBox(C::kLeaveTypes)->currentText(), QStringLiteral("Vacation"));

    // The frame closes: no item is left.
    events.Fire(qmt_app_api::AppEventMainFrameClosing, false);
    EXPECT_EQ(shiftTypes->count(), 0);
    EXPECT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::None);
}

// The shift types, leave types and workplaces of the bar carry their
// samples: a type bar in the type's bar colour, as high as the ratio asks.
TEST(DialogBarComboController, TypeItemsShowTheirTypeBars)
{
    CScheduleRig rig;
    rig.settings.SetInt("ShiftItemFormat", 1);
    rig.settings.SetInt("AbsenceFormat", 1);
    rig.settings.SetInt("DialogBarComboItemBarOnlyHeightRatio", 100);
    CDialogBarEx bar(&rig.settings);
    bar.resize(1200, 40);
    DialogBarComboController controller(&bar, rig.host, nullptr, [] { return int(ViewSchedule); });
    const struct
    {
        int comboId;
        const char* text;
        std::uint32_t bar;
    } cases[] = {
        {C::kShiftTypes, "Early", rig.data.GetShiftTypes()->GetByID(1)->GetColorBar()},
        {C::kLeaveTypes, "Vacation", 0},
    };
    for (const auto& c : cases) {
        auto* box = qobject_cast<CImageTextComboBox*>(bar.GetComboBox(c.comboId));
        ASSERT_NE(box, nullptr);
        const int index = box->findText(QString::fromUtf8(c.text));
        ASSERT_GE(index, 0) << c.text;
        ASSERT_NE(box->GetRecord(index), nullptr);
        EXPECT_GE(box->GetRecord(index)->image, 0) << c.text;
        QImage item(160, box->GetItemHeight(), QImage::Format_RGB32);
        item.fill(Qt::white);
        QPainter painter(&item);
        box->DrawItem(painter, item.rect(), index, false, true, false);
        painter.end();
        // The whole image is the bar at a ratio of 100.
        std::uint32_t colour = c.bar;
        if (c.comboId == C::kLeaveTypes) {
            qmt_data::ILeaveTypes* types = rig.data.GetLeaveTypes();
            for (std::int32_t i = 0; i < types->GetCount(); ++i)
                if (std::u16string(types->GetAt(i)->GetName()) == u"Vacation")
                    colour = types->GetAt(i)->GetColorBar();
        }
        const QColor expected(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        EXPECT_EQ(item.pixelColor(box->m_leftMargin + 2, item.height() / 2), expected) << c.text;
    }
}

// The bar's combos draw the fixed entries' images on the scaled-image
// background, show the selected group highlighted, and a click into another
// combo makes its group the selected one without opening its list.
TEST(DialogBarComboController, ImageCombosHighlightTheirGroupAndTakeActivationClicks)
{
    CScheduleRig rig;
    rig.settings.SetString("ImageTextComboBoxScaledImageBkColor", u"#FF0000"); // red, as a colour is written
    CDialogBarEx bar(&rig.settings);
    bar.resize(1200, 40);
    DialogBarComboController controller(&bar, rig.host, nullptr, [] { return int(ViewSchedule); });
    auto* general = qobject_cast<CImageTextComboBox*>(bar.GetComboBox(C::kGeneral));
    auto* shiftTypes = qobject_cast<CImageTextComboBox*>(bar.GetComboBox(C::kShiftTypes));
    auto* timeOfDay = qobject_cast<CImageTextComboBox*>(bar.GetComboBox(C::kTimeOfDay));
    ASSERT_NE(general, nullptr);
    ASSERT_NE(shiftTypes, nullptr);
    ASSERT_NE(timeOfDay, nullptr);

    const struct
    {
        CImageTextComboBox* box;
        int index;
        bool image;
    } images[] = {{general, 0, true}, {general, 1, true}, {shiftTypes, 0, true}, {timeOfDay, 0, false}};
    for (const auto& c : images) {
        const qmt_controls::ImageTextComboItem* record = c.box->GetRecord(c.index);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->image >= 0, c.image) << c.box->objectName().toStdString() << " item " << c.index;
    }
    // The corners of the entries' images are transparent: the background shows.
    QImage item(120, general->GetItemHeight(), QImage::Format_RGB32);
    QPainter painter(&item);
    general->DrawItem(painter, item.rect(), 0, false, true, false);
    painter.end();
    EXPECT_EQ(item.pixelColor(general->m_leftMargin + 1, item.height() / 2), QColor(255, 0, 0));

    // At start the general combo is the selected group.
    EXPECT_TRUE(general->m_highlight);
    EXPECT_FALSE(shiftTypes->m_highlight);
    EXPECT_TRUE(shiftTypes->m_activateOnClick);
    bar.show();
    QTest::mouseClick(shiftTypes, Qt::LeftButton, {}, QPoint(10, shiftTypes->height() / 2));
    EXPECT_TRUE(shiftTypes->m_highlight);
    EXPECT_FALSE(general->m_highlight);
    EXPECT_FALSE(shiftTypes->view()->isVisible()) << "a click beside the arrow only activates";
    EXPECT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::DeleteShifts);
}

// The shown combos sit side by side along the bar in their fixed order,
// sized from the text height, and shrink together on a narrow screen.
TEST(DialogBarComboController, ShownCombosLineUpInTheirOrder)
{
    CScheduleRig rig;
    ApplyUpdate(rig, uR"({"workplace": {"cu": [{"id": 5, "name": "Desk", "short_name": "D"}]}})");
    CDialogBarEx bar(&rig.settings);
    bar.resize(1000, 40);
    DialogBarComboController controller(&bar, rig.host, nullptr, [] { return int(ViewSchedule); });
    const int order[] = {C::kGeneral, C::kShiftTypes, C::kWorkplaces, C::kLeaveTypes, C::kTimeOfDay};
    const int h = bar.GetComboBox(C::kGeneral)->fontMetrics().height();
    const int screen = bar.GetComboBox(C::kGeneral)->screen()->geometry().width();
    // 15 text heights per combo with images, 10 for the time of day, a text
    // height before each; shrunk together when the screen is narrower.
    const double scale = std::min(1.0, double(screen - 5 * h) / (70.0 * h));
    int right = 0;
    for (const int id : order) {
        const QRect box = bar.GetComboBox(id)->geometry();
        EXPECT_FALSE(bar.GetComboBox(id)->isHidden()) << id;
        EXPECT_EQ(box.left(), right + h) << id << ": one text height after the one before";
        EXPECT_NEAR(box.width(), (id == C::kTimeOfDay ? 10 : 15) * h * scale, 1.0) << id;
        right = box.left() + box.width();
    }
    EXPECT_LE(right, screen);

    // Much wider combos: they still end on the screen, in the same order.
    rig.settings.SetInt("DialogBarImageTextComboWidthRatio", 100000);
    controller.Reload(true);
    EXPECT_LE(bar.GetComboBox(C::kTimeOfDay)->geometry().right(), screen);
    EXPECT_LT(bar.GetComboBox(C::kTimeOfDay)->width(), bar.GetComboBox(C::kLeaveTypes)->width());
    EXPECT_GT(bar.GetComboBox(C::kTimeOfDay)->x(), bar.GetComboBox(C::kLeaveTypes)->x());
}

// The host relays the bar's notifications to the view shown in the upper
// pane, which hands a changed selection and an activation click to the
// controller and ignores the rest.
TEST(DialogBarComboController, TheScheduleViewRelaysTheBarsNotifications)
{
    CScheduleRig rig;
    CDialogBarEx bar(&rig.settings);
    DialogBarComboController controller(&bar, rig.host, nullptr, [] { return int(ViewSchedule); });
    ViewServices services;
    services.host.dialogBarController = [&controller] { return &controller; };
    {
        CScheduleView view(services);
        QComboBox* shiftTypes = bar.GetComboBox(C::kShiftTypes);
        ASSERT_EQ(shiftTypes->itemText(3), QStringLiteral("Early"));
        shiftTypes->setCurrentIndex(3);
        // Closing the list up is not a choice.
        EXPECT_EQ(qmt_controls::SendWindowMessage(&view, kDialogBarComboMessage, C::kShiftTypes, 8), 1);
        EXPECT_NE(controller.GetCurrentEntry().entry, DialogBarEntry::ShiftType);
        EXPECT_EQ(qmt_controls::SendWindowMessage(&view, kDialogBarComboMessage, C::kShiftTypes, 1), 1);
        EXPECT_EQ(qmt_controls::SendWindowMessage(&view, kDialogBarComboMessage, C::kShiftTypes, 1274), 1);
        EXPECT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::ShiftType);
        EXPECT_EQ(controller.GetCurrentEntry().itemId, 1);
    }
}

TEST(DialogBarCombos, PickedItemBecomesTheCurrentEntry)
{
    CScheduleRig rig;
    using Picked = C::PickedItem;
    const struct
    {
        int view;
        Picked item;
        DialogBarEntry entry;
        std::int32_t itemId;
        int timeOfDay;
    } cases[] = {
        {ViewSchedule, {true, false, 0, 1, 2, 0}, DialogBarEntry::LeaveType, 1, 2},
        {ViewCalendar, {false, false, 1, 0, 0, 0}, DialogBarEntry::ShiftType, 1, 0},
        {ViewSchedule, {false, false, 99, 0, 0, 0}, DialogBarEntry::NewNote, 0, 0}, // not listed
        {ViewSchedule, {true, false, 0, 99, 1, 0}, DialogBarEntry::NewNote, 0, 0},  // not listed either
        {ViewSchedule, {false, true, 0, 0, 0, 0}, DialogBarEntry::CustomShift, 0, 0},
        {ViewRoster, {true, false, 0, 1, 0, 0}, DialogBarEntry::AddEmployees, 0, 0},
        {ViewRoster, {false, false, 2, 0, 0, 0}, DialogBarEntry::AddEmployees, 0, 0},
    };
    for (const auto& c : cases) {
        const int row = int(&c - cases);
        C combos(rig.host);
        combos.LoadDefaults();
        combos.Reload(c.view);
        combos.SelectEntryFromItem(c.view, c.item);
        const DialogBarSelection selection = combos.GetCurrentEntry(c.view);
        EXPECT_EQ(selection.entry, c.entry) << row;
        EXPECT_EQ(selection.itemId, c.itemId) << row;
        if (c.view != ViewRoster) {
            EXPECT_EQ(selection.timeOfDay, c.timeOfDay) << row;
        }
    }

    // The picked item read from the schedule: Ash's absence on Jan 3.
    ScheduleItemList items;
    items.Collect({rig.Employee(1)}, Jan(3), Jan(3), 0, 16);
    ASSERT_EQ(items.Items().size(), 1u);
    const Picked picked = C::PickedItemOf(items.Items()[0]);
    EXPECT_TRUE(picked.absence);
    EXPECT_EQ(picked.leaveTypeId, 1);
}

TEST(DialogBarCombos, PickedCustomShiftWithoutTheRightChangesNothing)
{
    CScheduleRig rig(7, false, qmt_data::RightsRestricted);
    C combos(rig.host);
    combos.LoadDefaults();
    combos.Reload(ViewSchedule);
    C::PickedItem custom;
    custom.customShift = true;
    combos.SelectEntryFromItem(ViewSchedule, custom);
    EXPECT_EQ(combos.GetCurrentEntry(ViewSchedule).entry, DialogBarEntry::NewNote);
}
