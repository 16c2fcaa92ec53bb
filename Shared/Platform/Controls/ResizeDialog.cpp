#include "ResizeDialog.h"

#include "DialogSize.h"
#include "QtText.h"
#include "ScreenFit.h"
#include "qmt_settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace {

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize(1024, 768);
}

} // namespace

CResizeDialog::CResizeDialog(int templateId, QWidget* parent) : CDialog(templateId, parent) {}

bool CResizeDialog::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    m_minimumWidth = width();
    m_minimumHeight = height();
    m_initialised = true;
    setSizeGripEnabled(true);
    ApplyLimits();
    return result;
}

void CResizeDialog::ApplyLimits()
{
    if (!m_initialised)
        return;
    const QSize screen = ScreenSize();
    // A minimum set on the dialog hides what its layout needs, so it takes
    // the larger of the two: controls that grow with their contents after
    // the template was built (a grid's columns, a page) are never cut.
    QSize minimum(m_minimumWidth, m_minimumHeight);
    if (const QLayout* own = layout())
        minimum = minimum.expandedTo(own->totalMinimumSize());
    // Never more than the screen has room for: the controls scroll instead.
    const QSize room = qmt_platform::AvailableRoom(*this);
    if (!room.isEmpty() && (minimum.width() > room.width() || minimum.height() > room.height())) {
        FitContentInto(room);
        minimum = QSize(m_minimumWidth, m_minimumHeight);
        if (const QLayout* own = layout())
            minimum = minimum.expandedTo(own->totalMinimumSize());
        minimum = minimum.boundedTo(room);
    }
    setMinimumSize(minimum);
    setMaximumSize(m_allowHorizontal ? std::max(screen.width(), minimum.width()) : minimum.width(),
                   m_allowVertical ? std::max(screen.height(), minimum.height()) : minimum.height());
}

bool CResizeDialog::event(QEvent* event)
{
    const bool handled = CDialog::event(event);
    // The layout has just taken in a change of what its controls need.
    if (event->type() == QEvent::LayoutRequest)
        ApplyLimits();
    return handled;
}

std::u16string CResizeDialog::GetSizeText() const
{
    if (m_initialised)
        return qmt_toolkit::FormatSizeText(width(), height());
    return qmt_toolkit::FormatSizeText(m_minimumWidth, m_minimumHeight);
}

void CResizeDialog::SetSizeText(std::u16string_view text)
{
    if (!m_initialised || text.empty())
        return;
    const auto size = qmt_toolkit::ParseSizeText(text);
    if (!size)
        return;
    ApplyLimits();
    const QSize screen = ScreenSize();
    const qmt_toolkit::WindowRect rect =
        qmt_toolkit::ComputeRestoredRect(size->first, size->second, m_minimumWidth, m_minimumHeight,
                                         m_allowHorizontal, m_allowVertical, screen.width(), screen.height());
    resize(rect.width, rect.height);
    move(rect.x, rect.y);
}

void CResizeDialog::RestoreSize(qmt_settings::ISettings* settings, const char* key)
{
    if (settings == nullptr)
        return;
    const char16_t* text = settings->GetSetting(key, true)->GetString(u"");
    SetSizeText(text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

void CResizeDialog::StoreSize(qmt_settings::ISettings* settings, const char* key) const
{
    if (settings != nullptr)
        settings->SetString(key, GetSizeText().c_str());
}

void CResizeDialog::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    try {
        OnResize();
    } catch (const std::exception& e) {
        Log(QStringLiteral("OnResize failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

void CResizeDialog::showEvent(QShowEvent* event)
{
    // A derived dialog may have cleared a flag after the base's OnInitDialog.
    ApplyLimits();
    CDialog::showEvent(event);
}
