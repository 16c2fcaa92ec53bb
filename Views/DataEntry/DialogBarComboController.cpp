#include "DialogBarComboController.h"

#include <ControlHelpers.h>
#include <ImageTextComboBox.h>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QSignalBlocker>
#include <QWidget>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleItemHelpers.h>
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

// The image of each fixed entry, by its text id; the time of day has none.
int FixedEntryBitmap(int textId)
{
    switch (textId) {
    case 22030: return 363; // new note
    case 22031: return 365; // delete notes
    case 22040: return 368; // add employees
    case 22021: return 362; // custom shift
    case 22041:             // delete items
    case 22020:             // delete shifts
    case 22010:             // remove workplace
    case 22060: return 367; // delete absences
    default: return 0;
    }
}

// A resource bitmap scaled into an item image of the size, on the
// background colour; the bare background when the bitmap is missing.
QImage ScaledItemImage(int bitmapId, const QSize& size, QColor background)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    const QString path = qmt_platform::ResourceEntryPath("bitmaps", bitmapId, "png");
    const QImage bitmap = path.isEmpty() ? QImage() : QImage(path);
    if (!bitmap.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), bitmap);
    }
    return image;
}

QColor FromColorRef(int colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The three fonts of the item images: the combo's font in the screen font's
// face, the same in bold, and the bar-text font at its share of the image
// height.
struct ItemImageFonts
{
    qmt_draw::LOGFONT normal;
    qmt_draw::LOGFONT bold;
    qmt_draw::LOGFONT barText;
};

ItemImageFonts MakeItemImageFonts(const DataEntryHost& host, const QFont& comboFont, int imageHeight)
{
    const std::u16string face = ReadStringSetting(host, "ScreenFontName", u"Arial");
    ItemImageFonts fonts;
    fonts.normal = qmt_controls::ToLogFont(comboFont);
    qmt_controls::SetFaceName(fonts.normal, face);
    fonts.bold = fonts.normal;
    fonts.bold.lfWeight = qmt_draw::FW_BOLD;
    fonts.barText = qmt_draw::LOGFONT{};
    qmt_controls::SetFaceName(fonts.barText, face);
    fonts.barText.lfWeight = qmt_draw::FW_NORMAL;
    // A positive height is the character cell's.
    const int ratio = ReadIntSetting(host, "DialogBarComboItemBarTextFontHeightRatio", 85);
    fonts.barText.lfHeight = std::max(1, int(ratio * 0.01 * imageHeight));
    return fonts;
}

// The item of a collection by id; none without the collection.
template <class Collection>
auto ById(Collection* collection, std::int32_t id) -> decltype(collection->GetByID(id))
{
    return collection != nullptr ? collection->GetByID(id) : nullptr;
}

// The sample of a shift type or leave type in its image format; the font
// of a bar with text is the bar-text font, else bold or normal as the type.
template <class Type>
QImage TypeImage(Type* type, int format, const ItemImageFonts& fonts, int barOnly, int barWithText, const QSize& size)
{
    if (type == nullptr)
        return QImage();
    const qmt_draw::LOGFONT& font = format == 2 ? fonts.barText : (type->GetBoldText() ? fonts.bold : fonts.normal);
    const char16_t* shortName = type->GetShortName();
    return qmt_controls::CreateTypeBarImage(format, {type->GetColorBk(), type->GetColorText(), type->GetColorBar()},
                                            shortName != nullptr ? shortName : u"", font, barOnly, barWithText, size);
}

// The host's combos are image-and-text combos; the plug-in has its own
// copy of that class, so the type is checked by name, not by a cast.
CImageTextComboBox* ImageCombo(QComboBox* box)
{
    return box != nullptr && box->inherits("CImageTextComboBox") ? static_cast<CImageTextComboBox*>(box) : nullptr;
}

// Takes the activation clicks of the bar's combos: a press into a combo
// that activates on click and is not highlighted is relayed as the
// activation notification and opens the list only where the combo says.
// The filter acts in place of the combo's own handling because the
// notification must reach this plug-in, whose copy of the combo class is
// not the host's (its signals cannot be connected by type).
class CActivationClickFilter : public QObject
{
public:
    explicit CActivationClickFilter(std::function<void(QObject*)> onActivation)
        : m_onActivation(std::move(onActivation))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* press = static_cast<QMouseEvent*>(event);
        CImageTextComboBox* combo = ImageCombo(qobject_cast<QComboBox*>(watched));
        if (combo == nullptr || press->button() != Qt::LeftButton || !watched->property("activateOnClick").toBool() ||
            watched->property("highlight").toBool())
            return false;
        // Decided before the notification, which highlights the combo.
        const bool open = combo->OpensOnActivationPress(press->position().toPoint());
        combo->setFocus(Qt::MouseFocusReason);
        m_onActivation(watched);
        if (open)
            combo->showPopup();
        return true;
    }

private:
    std::function<void(QObject*)> m_onActivation;
};

constexpr int kEventsWithReload[] = {qmt_app_api::AppEventTopViewChanged,
                                     qmt_app_api::AppEventSettingsChanged};

} // namespace

QImage ScaledEntryImage(const DataEntryHost& host, int bitmapId, const QSize& size)
{
    return ScaledItemImage(bitmapId, size,
                           FromColorRef(ReadColorSetting(host, "ImageTextComboBoxScaledImageBkColor", 0xFFFFFF)));
}

QImage LeaveTypeSampleImage(const DataEntryHost& host, qmt_data::ILeaveType* leaveType, const QFont& comboFont,
                            const QSize& size)
{
    return TypeImage(leaveType, ReadIntSetting(host, "AbsenceFormat", 2),
                     MakeItemImageFonts(host, comboFont, size.height()),
                     ReadIntSetting(host, "DialogBarComboItemBarOnlyHeightRatio", 50),
                     ReadIntSetting(host, "DialogBarComboItemBarWithTextHeightRatio", 20), size);
}

DialogBarComboController::DialogBarComboController(QWidget* dialogBar, DataEntryHost host,
                                                   qmt_app_api::IAppEvents* events,
                                                   std::function<int()> activeView)
    : m_dialogBar(dialogBar), m_host(host), m_events(events), m_activeView(std::move(activeView)),
      m_combos(host), m_connections(std::make_unique<CActivationClickFilter>([this](QObject* box) {
          for (int id = CDialogBarCombos::kGeneral; id <= CDialogBarCombos::kLeaveTypes; ++id)
              if (GetComboBox(id) == box)
                  OnComboNotification(id, kActivationClick);
      }))
{
    for (int id = CDialogBarCombos::kGeneral; id <= CDialogBarCombos::kLeaveTypes; ++id) {
        QComboBox* box = nullptr;
        qmt_controls::SendWindowMessage(m_dialogBar, kGetComboBoxMessage, std::uintptr_t(id),
                                        reinterpret_cast<std::intptr_t>(&box));
        // A combo the bar does not have ends the collection there.
        if (box == nullptr)
            break;
        m_boxes[std::size_t(id - CDialogBarCombos::kGeneral)] = box;
        box->installEventFilter(m_connections.get());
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
    if (item == nullptr)
        return;
    // A picked absence or custom shift is also where the absences and the
    // custom shift dialogs start next time.
    if (item->IsAbsence())
        qmt_plan::RememberAbsenceInput(item->GetAbsence());
    else if (item->IsCustomShift())
        qmt_plan::RememberCustomShiftInput(item->GetCustomShift());
    if (m_dialogBar == nullptr || !m_dialogBar->isVisible())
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
        if (CImageTextComboBox* images = ImageCombo(box)) {
            FillImageCombo(*images, combo);
        } else {
            for (const DialogBarComboItem& item : combo.items)
                box->addItem(ItemText(item));
            // A plain combo shows its highlight in the palette.
            QPalette palette = box->parentWidget() != nullptr ? box->parentWidget()->palette() : QPalette();
            if (combo.highlighted) {
                palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
                palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
            }
            box->setPalette(palette);
        }
        box->setCurrentIndex(combo.selection);
        box->setEnabled(combo.enabled);
        box->setVisible(combo.visible);
    }
    m_mirroring = false;
    Arrange();
    if (m_dialogBar != nullptr)
        qmt_controls::SendWindowMessage(m_dialogBar, kFitHeightMessage, 0, 0);
}

QString DialogBarComboController::ItemText(const DialogBarComboItem& item)
{
    return item.textId != 0 ? qmt_platform::LoadResString(item.textId) : qmt_platform::ToQString(item.text);
}

void DialogBarComboController::FillImageCombo(CImageTextComboBox& box, const DialogBarCombo& combo) const
{
    // Every click into a combo that is not the selected group's first makes
    // it the selected group; the list opens on the arrow only.
    box.setProperty("activateOnClick", true);
    box.setProperty("openOnAnyClick", false);
    box.setProperty("highlight", combo.highlighted);
    box.ClearImages();
    // The item height from the font: the text height and two borders.
    box.SetItemHeight(box.GetTextHeight() + 2 * box.m_verticalMargin);
    const bool withImages = combo.id != CDialogBarCombos::kTimeOfDay;
    const int imageHeight = std::max(1, box.GetItemHeight() - 2 * box.m_verticalMargin);
    const QSize imageSize(imageHeight * 3 / 2, imageHeight);
    const QColor background = FromColorRef(ReadColorSetting(m_host, "ImageTextComboBoxScaledImageBkColor", 0xFFFFFF));
    const ItemImageFonts fonts = MakeItemImageFonts(m_host, box.font(), imageSize.height());
    const int barOnly = ReadIntSetting(m_host, "DialogBarComboItemBarOnlyHeightRatio", 50);
    const int barWithText = ReadIntSetting(m_host, "DialogBarComboItemBarWithTextHeightRatio", 20);
    const int shiftFormat = ReadIntSetting(m_host, "ShiftItemFormat", 0);
    const int absenceFormat = ReadIntSetting(m_host, "AbsenceFormat", 2);
    qmt_data::IData* data = m_host.data;
    for (const DialogBarComboItem& item : combo.items) {
        const int index = box.AddItem(ItemText(item));
        qmt_controls::ImageTextComboItem* record = box.GetRecord(index);
        if (record == nullptr)
            continue;
        record->userValue = item.code;
        if (!withImages)
            continue;
        QImage image;
        if (item.textId != 0) {
            if (const int bitmap = FixedEntryBitmap(item.textId))
                image = ScaledItemImage(bitmap, imageSize, background);
        } else if (data != nullptr && combo.id == CDialogBarCombos::kShiftTypes) {
            image = TypeImage(ById(data->GetShiftTypes(), item.itemId), shiftFormat, fonts, barOnly, barWithText,
                              imageSize);
        } else if (data != nullptr && combo.id == CDialogBarCombos::kLeaveTypes) {
            image = TypeImage(ById(data->GetLeaveTypes(), item.itemId), absenceFormat, fonts, barOnly,
                              barWithText, imageSize);
        } else if (data != nullptr && combo.id == CDialogBarCombos::kWorkplaces) {
            // A workplace shows its short name on the window colour.
            if (qmt_data::IWorkplace* workplace = ById(data->GetWorkplaces(), item.itemId)) {
                const QPalette& colours = box.palette();
                const char16_t* shortName = workplace->GetShortName();
                image = qmt_controls::CreateTypeBarImage(
                    0,
                    {qmt_controls::ToColorRef(colours.color(QPalette::Base)),
                     qmt_controls::ToColorRef(colours.color(QPalette::Text)), 0},
                    shortName != nullptr ? shortName : u"", qmt_controls::ToLogFont(box.font()), 0, 0, imageSize);
            }
        }
        // An image that cannot be made leaves the item without one.
        if (!image.isNull())
            record->image = box.AddImage(image);
    }
    box.update();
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
