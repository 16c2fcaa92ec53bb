#include "DialogBarComboController.h"

#include <QComboBox>
#include <QPalette>
#include <QScreen>
#include <QSignalBlocker>
#include <QWidget>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <WindowMessage.h>
#include <algorithm>
#include <qmt_app_api.h>
#include <qmt_data.h>
#include <vector>

namespace {

constexpr unsigned kGetComboBoxMessage = 6096;
constexpr unsigned kFitHeightMessage = 6095;
constexpr int kSelectionChanged = 1;
constexpr int kActivationClick = 1274;

constexpr int kEventsWithReload[] = {qmt_app_api::AppEventTopViewChanged,
                                     qmt_app_api::AppEventSettingsChanged};

} // namespace

DialogBarComboController::DialogBarComboController(QWidget* dialogBar, DataEntryHost host,
                                                   qmt_app_api::IAppEvents* events,
                                                   std::function<int()> activeView)
    : m_dialogBar(dialogBar), m_host(host), m_events(events), m_activeView(std::move(activeView)),
      m_combos(host), m_connections(std::make_unique<QObject>())
{
    for (int id = CDialogBarCombos::kGeneral; id <= CDialogBarCombos::kLeaveTypes; ++id) {
        QComboBox* box = nullptr;
        qmt_controls::SendWindowMessage(m_dialogBar, kGetComboBoxMessage, std::uintptr_t(id),
                                        reinterpret_cast<std::intptr_t>(&box));
        // A combo the bar does not have ends the collection there.
        if (box == nullptr)
            break;
        m_boxes[std::size_t(id - CDialogBarCombos::kGeneral)] = box;
        QObject::connect(box, &QComboBox::activated, m_connections.get(), [this, id](int) {
            // A plain combo box has no separate activation click: choosing an
            // item makes its group the selected one, too.
            OnComboNotification(id, kSelectionChanged);
            OnComboNotification(id, kActivationClick);
        });
    }
    if (m_events != nullptr) {
        using namespace qmt_app_api;
        m_events->Subscribe(AppEventScheduleOpened, &OnScheduleOpenedOrCleared, this,
                            AppEventPriorityDefault);
        m_events->Subscribe(AppEventDataCleared, &OnScheduleOpenedOrCleared, this, AppEventPriorityDefault);
        m_events->Subscribe(AppEventDataUpdated, &OnDataUpdated, this, AppEventPriorityDefault);
        for (int event : kEventsWithReload)
            m_events->Subscribe(event, &OnViewOrSettingsChanged, this, AppEventPriorityDefault);
        m_events->Subscribe(AppEventMainFrameClosing, &OnFrameClosing, this, AppEventPriorityDefault);
    }
    m_combos.LoadDefaults();
    Reload(true);
}

DialogBarComboController::~DialogBarComboController()
{
    Unsubscribe();
}

void DialogBarComboController::Unsubscribe()
{
    if (m_events == nullptr)
        return;
    using namespace qmt_app_api;
    m_events->Unsubscribe(AppEventScheduleOpened, &OnScheduleOpenedOrCleared);
    m_events->Unsubscribe(AppEventDataCleared, &OnScheduleOpenedOrCleared);
    m_events->Unsubscribe(AppEventDataUpdated, &OnDataUpdated);
    for (int event : kEventsWithReload)
        m_events->Unsubscribe(event, &OnViewOrSettingsChanged);
    m_events->Unsubscribe(AppEventMainFrameClosing, &OnFrameClosing);
    m_events = nullptr;
}

QComboBox* DialogBarComboController::GetComboBox(int comboId) const
{
    if (comboId < CDialogBarCombos::kGeneral || comboId > CDialogBarCombos::kLeaveTypes)
        return nullptr;
    return m_boxes[std::size_t(comboId - CDialogBarCombos::kGeneral)];
}

DialogBarSelection DialogBarComboController::GetCurrentEntry() const
{
    return m_combos.GetCurrentEntry(m_activeView ? m_activeView() : ViewNone);
}

void DialogBarComboController::OnComboNotification(int comboId, int notification)
{
    if (m_mirroring)
        return;
    const int view = m_activeView ? m_activeView() : ViewNone;
    if (notification == kSelectionChanged) {
        if (QComboBox* box = GetComboBox(comboId))
            m_combos.Select(view, comboId, box->currentIndex());
    } else if (notification == kActivationClick) {
        m_combos.OnComboSelected(view, comboId);
    } else {
        return;
    }
    Mirror();
}

void DialogBarComboController::SelectDialogBarEntryFromScheduleItem(qmt_data::IScheduleItem* item)
{
    if (item == nullptr || m_dialogBar == nullptr || !m_dialogBar->isVisible())
        return;
    m_combos.SelectEntryFromItem(m_activeView ? m_activeView() : ViewNone,
                                 CDialogBarCombos::PickedItemOf(item));
    Mirror();
}

void DialogBarComboController::Reload(bool withSettings)
{
    // The settings are read at every fill; "with settings" only tells where
    // the reload came from.
    (void)withSettings;
    m_combos.Reload(m_activeView ? m_activeView() : ViewNone);
    Mirror();
}

void DialogBarComboController::Mirror()
{
    m_mirroring = true;
    for (int id = CDialogBarCombos::kGeneral; id <= CDialogBarCombos::kLeaveTypes; ++id) {
        QComboBox* box = GetComboBox(id);
        if (box == nullptr)
            continue;
        const DialogBarCombo& combo = m_combos.Combo(id);
        const QSignalBlocker blocker(box);
        box->clear();
        for (const DialogBarComboItem& item : combo.items)
            box->addItem(item.textId != 0 ? qmt_platform::LoadResString(item.textId)
                                          : qmt_platform::ToQString(item.text));
        box->setCurrentIndex(combo.selection);
        box->setEnabled(combo.enabled);
        // A highlighted combo shows its current item in the highlight colours.
        QPalette palette = box->parentWidget() != nullptr ? box->parentWidget()->palette() : QPalette();
        if (combo.highlighted) {
            palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
            palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
        }
        box->setPalette(palette);
        box->setVisible(combo.visible);
    }
    m_mirroring = false;
    Arrange();
    if (m_dialogBar != nullptr)
        qmt_controls::SendWindowMessage(m_dialogBar, kFitHeightMessage, 0, 0);
}

void DialogBarComboController::Arrange()
{
    // The shown combos in their order along the bar; the roster's general
    // combo and the schedule's are never shown together.
    constexpr int kOrder[] = {CDialogBarCombos::kGeneral,    CDialogBarCombos::kRosterGeneral,
                              CDialogBarCombos::kShiftTypes, CDialogBarCombos::kWorkplaces,
                              CDialogBarCombos::kLeaveTypes, CDialogBarCombos::kTimeOfDay};
    std::vector<QComboBox*> shown;
    std::vector<bool> withImages;
    for (const int id : kOrder) {
        QComboBox* box = GetComboBox(id);
        if (box != nullptr && m_combos.Combo(id).visible) {
            shown.push_back(box);
            withImages.push_back(id != CDialogBarCombos::kTimeOfDay);
        }
    }
    if (shown.empty())
        return;
    const int listLines = ReadIntSetting(m_host, "DialogBarComboHeight", 30);
    const int h = shown.front()->fontMetrics().height();
    const int indent = h * ReadIntSetting(m_host, "DialogBarComboLeftIndentRatio", 100) / 100;
    const int gap = h * ReadIntSetting(m_host, "DialogBarComboSpacingRatio", 100) / 100;
    double imageWidth = double(h) * ReadIntSetting(m_host, "DialogBarImageTextComboWidthRatio", 1500) / 100;
    double textWidth = double(h) * ReadIntSetting(m_host, "DialogBarTextOnlyComboWidthRatio", 1000) / 100;
    double sum = 0;
    for (const bool images : withImages)
        sum += images ? imageWidth : textWidth;
    const QScreen* screen = shown.front()->screen();
    const int screenWidth = screen != nullptr ? screen->geometry().width() : 1920;
    const double available = double(screenWidth - indent - gap * int(shown.size() - 1));
    if (sum > available && sum > 0) {
        imageWidth *= std::max(available, 0.0) / sum;
        textWidth *= std::max(available, 0.0) / sum;
    }
    const int barHeight = m_dialogBar != nullptr ? m_dialogBar->height() : 0;
    int x = indent;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        QComboBox* box = shown[i];
        box->setMaxVisibleItems(std::max(listLines, 0) + 1);
        const int width = int(withImages[i] ? imageWidth : textWidth);
        const int height = box->sizeHint().height();
        box->setGeometry(x, std::max(0, (barHeight - height) / 2), std::max(width, 1), height);
        x += width + gap;
    }
}

void DialogBarComboController::OnScheduleOpenedOrCleared(void* self)
{
    auto* controller = static_cast<DialogBarComboController*>(self);
    controller->m_combos.LoadDefaults();
    controller->Reload(true);
}

void DialogBarComboController::OnDataUpdated(void* self)
{
    auto* controller = static_cast<DialogBarComboController*>(self);
    qmt_data::IData* data = controller->m_host.data;
    if (data == nullptr)
        return;
    for (const char16_t* key : {u"user_specification", u"shift_type", u"workplace", u"leave_type"}) {
        if (data->IsDataTypeChanged(key)) {
            controller->Reload(false);
            return;
        }
    }
}

void DialogBarComboController::OnViewOrSettingsChanged(void* self)
{
    static_cast<DialogBarComboController*>(self)->Reload(true);
}

void DialogBarComboController::OnFrameClosing(void* self)
{
    auto* controller = static_cast<DialogBarComboController*>(self);
    controller->m_combos.ClearItems();
    controller->Mirror();
    // The bar and the host's event bus go with the frame; the controller
    // itself lives until the plug-in is unloaded and must not reach them.
    controller->Unsubscribe();
    controller->m_boxes.fill(nullptr);
    controller->m_dialogBar = nullptr;
}
