#pragma once
// DialogBarComboController: the host's dialog-bar combo boxes 600 to 605
// driven by CDialogBarCombos. It fills the combos from the schedule for the
// active view, follows the application events (schedule opened, data
// cleared or updated, settings and upper view changed, frame closing) and
// the planner's choices, and answers which entry is current.
//
// The combo boxes belong to the host's bar; the controller holds no item of
// the schedule, only the ids in CDialogBarCombos.

#include "DialogBarCombos.h"

#include <array>
#include <functional>
#include <memory>

class CImageTextComboBox;
class QComboBox;
class QFont;
class QImage;
class QSize;
class QString;
class QObject;
class QWidget;
namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_data {
class ILeaveType;
}

// The item images of the image combos, drawn as in the bar: a resource
// bitmap scaled onto "ImageTextComboBoxScaledImageBkColor", and a leave
// type's sample in "AbsenceFormat" (the bar-text font of "ScreenFontName"
// in format 2, else the combo's font). A null image for no leave type.
QImage ScaledEntryImage(const DataEntryHost& host, int bitmapId, const QSize& size);
QImage LeaveTypeSampleImage(const DataEntryHost& host, qmt_data::ILeaveType* leaveType, const QFont& comboFont,
                            const QSize& size);

class DialogBarComboController
{
public:
    // Takes the six combos from the bar (message 6096), loads the defaults
    // and fills them; `activeView` answers the upper pane's view kind.
    DialogBarComboController(QWidget* dialogBar, DataEntryHost host, qmt_app_api::IAppEvents* events,
                             std::function<int()> activeView);
    ~DialogBarComboController();
    DialogBarComboController(const DialogBarComboController&) = delete;
    DialogBarComboController& operator=(const DialogBarComboController&) = delete;

    DialogBarSelection GetCurrentEntry() const;
    // The bar's notification of a combo, relayed by the active view:
    // 1 selection changed, 1274 activation click, 8 list closed.
    void OnComboNotification(int comboId, int notification);
    void Reload(bool withSettings);
    // Makes a schedule item the current entry (a Ctrl-selection picks up a
    // cell's content); nothing for null, and the combos stay as they are
    // while the bar is hidden. A picked absence or custom shift becomes the
    // remembered input of the absences or the custom shift dialog. The item
    // is read at once and not kept.
    void SelectDialogBarEntryFromScheduleItem(qmt_data::IScheduleItem* item);

    const CDialogBarCombos& GetCombos() const { return m_combos; }
    QComboBox* GetComboBox(int comboId) const;

private:
    static void OnScheduleOpenedOrCleared(void* self);
    static void OnDataUpdated(void* self);
    static void OnViewOrSettingsChanged(void* self);
    static void OnFrameClosing(void* self);

    // Copies the state of the combos into the host's combo boxes.
    void Mirror();
    // Fills one of the host's image combos: texts, the fixed entries'
    // images on the scaled-image background, the highlight and the
    // activation-click flags.
    void FillImageCombo(CImageTextComboBox& box, const DialogBarCombo& combo) const;
    static QString ItemText(const DialogBarComboItem& item);
    // Places the shown combos along the bar: from the left indent, in their
    // fixed order, widths and gaps in proportion to the text height, shrunk
    // together when they would not fit on the screen.
    void Arrange();
    void Unsubscribe();

    QWidget* m_dialogBar;
    DataEntryHost m_host;
    qmt_app_api::IAppEvents* m_events;
    std::function<int()> m_activeView;
    CDialogBarCombos m_combos;
    std::array<QComboBox*, 6> m_boxes{};
    bool m_mirroring = false;
    // The context of the combo boxes' connections and the filter of their
    // activation clicks: they end with the controller, whatever the boxes'
    // lifetime.
    std::unique_ptr<QObject> m_connections;
};
