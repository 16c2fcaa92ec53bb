/*
 * Composes the one-line title above the staff list and paints it. LoadSettings fills the members,
 * CreateFonts derives the font and pixel measures from them, and UpdateTitle joins the text that
 * paintEvent later draws, so after a settings change they run in that order. The employee count
 * and groups come from the selection shared with the list, which has to be up to date before
 * UpdateTitle. A press on a period button ends in StepPeriod, which stores the new period and
 * leaves the rebuilding of the title to whoever hears the change.
 */
#include "StaffTitleWnd.h"

#include "DrawBase.h"
#include "InsertTemplate.h"
#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "ResourceLibrary.h"
#include "SelectionState.h"
#include "StaffListColumns.h"
#include "TimerButton.h"
#include "UserFormats.h"
#include "ViewHost.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <exception>
#include <qmt_filters.h>
#include <qmt_settings.h>

namespace {

constexpr unsigned kEvaluationPeriodCommand = 32877;

qmt_settings::ISetting* Setting(qmt_settings::ISettings* settings, const char* key)
{
    return settings != nullptr ? settings->GetSetting(key, true) : nullptr;
}

// A null pointer becomes an empty string, because constructing std::u16string from null is
// undefined.
std::u16string Text(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

CStaffTitleWnd::CStaffTitleWnd(const ViewServices& services, qmt_toolkit::CSelectionState& selection)
    : m_services(services), m_selection(selection)
{
    setObjectName(QStringLiteral("VM6ViewsStaffTitleWnd"));
    // Qt does not erase the widget before an opaque paint, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetDefaults();
}

bool CStaffTitleWnd::Create(QWidget* frame)
{
    if (frame == nullptr)
        return false;
    setParent(frame);
    m_previous = new CTimerButton(this);
    m_next = new CTimerButton(this);
    for (CTimerButton* button : {m_previous, m_next}) {
        const bool next = button == m_next;
        button->m_shape = next ? qmt_controls::TimerButtonRight : qmt_controls::TimerButtonLeft;
        button->m_drawFocusRect = false;
        button->hide();
        // With this as the context object, Qt drops the connection when the title goes. The side
        // is captured by value because next belongs to one pass of the loop.
        QObject::connect(button, &CTimerButton::Notified, this, [this, next](int code) {
            // Called from the button's own event handlers.
            try {
                if (code == qmt_controls::TBN_PRESS)
                    StepPeriod(next);
                else if (code == qmt_controls::TBN_RELEASE && m_services.host.mainWindow != nullptr)
                    m_services.host.mainWindow->setFocus();
            } catch (const std::exception& e) {
                qmt_plan::LogDrawingFailure(u"The staff view's period buttons", e);
            }
        });
    }
    show();
    return true;
}

// These values also serve as fallbacks: LoadSettings calls this first and passes members such as
// m_heightRatio as the default of their own setting. The period covers the current year, so on a
// day in 2024 it runs from 1 January to 31 December 2024.
void CStaffTitleWnd::SetDefaults()
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    m_planType = 0;
    m_fontName = QStringLiteral("Arial");
    m_fontSize = 9.0;
    m_fontSizeRatio = 125;
    m_bold = true;
    m_italic = false;
    m_periodStartEnd = true;
    m_heightRatio = 170;
    m_spacingRatio = 50;
    m_showButtons = false;
    m_buttonSizeRatio = 100;
    m_periodStart = DateToDayNumber(1, 1, year);
    m_periodEnd = DateToDayNumber(12, 31, year);
    m_union = true;
    m_filterActive = false;
    m_showPlanType = false;
    m_groupFormat = u"%s (%d)";
    m_separator = u" / ";
    m_indentRatio = 50;
    m_borderWidth = 1;
    m_borderColor = Qt::black;
}

void CStaffTitleWnd::LoadSettings()
{
    // Resetting first keeps values of an earlier load from acting as the defaults of this one.
    SetDefaults();
    qmt_settings::ISettings* s = m_services.plan.settings;
    if (s == nullptr)
        return;
    auto i = [&](const char* key, int& value) { value = Setting(s, key)->GetInt(value); };
    auto b = [&](const char* key, bool& value) { value = Setting(s, key)->GetBool(value); };
    // The default handed to GetString is the target's own buffer. Text builds a separate string
    // from the answer before the assignment replaces that buffer.
    auto t = [&](const char* key, std::u16string& value) {
        value = Text(Setting(s, key)->GetString(value.c_str()));
    };
    i("StaffListWndPlanType", m_planType);
    // The general screen font is read first and then passed as the default for the title's font,
    // so the title's own setting wins where there is one.
    std::u16string face = Text(Setting(s, "ScreenFontName")->GetString(u"Arial"));
    t("StaffTitleWndFontName", face);
    m_fontName = QString::fromStdU16String(face);
    m_fontSize = Setting(s, "ScreenFontSize")->GetDouble(m_fontSize);
    i("StaffTitleWndFontSizeRatio", m_fontSizeRatio);
    b("StaffTitleWndBoldFont", m_bold);
    b("StaffTitleWndItalicFont", m_italic);
    b("StaffTitleWndPeriodStartEnd", m_periodStartEnd);
    i("StaffTitleWndWindowHeightRatio", m_heightRatio);
    i("StaffTitleWndSpacingRatio", m_spacingRatio);
    b("StaffTitleWndShowButtons", m_showButtons);
    i("StaffTitleWndButtonSizeRatio", m_buttonSizeRatio);
    m_periodStart = DayNumber(Setting(s, "ViewEvaluationPeriodStart")->GetDate(int(m_periodStart)));
    m_periodEnd = DayNumber(Setting(s, "ViewEvaluationPeriodEnd")->GetDate(int(m_periodEnd)));
    b("ViewSelectedGroupsUnion", m_union);
    b("ViewFilterActive", m_filterActive);
    b("StaffTitleWndShowPlanType", m_showPlanType);
    t("StaffTitleWndTitleGroupDescriptionEmployeeCountFormat", m_groupFormat);
    t("StaffTitleWndTitleSeparator", m_separator);
    i("StaffTitleWndIndentRatio", m_indentRatio);
    i("StaffTitleWndBorderWidth", m_borderWidth);
    m_borderColor = QtColor(Setting(s, "StaffTitleWndBorderColor")->GetColor(ColorOf(m_borderColor)));
}

// Derives every measure from the line height, with integer division cutting off fractions. With
// the defaults the font has 9.0 * 125 / 100 = 11.25 points; if that gives a line height of 21,
// indent and spacing are both 21 * 50 / 100 = 10 pixels.
void CStaffTitleWnd::CreateFonts()
{
    m_font = QFont(m_fontName);
    // Qt rejects point sizes of zero or less, so a small ratio or size ends at 1 point.
    m_font.setPointSizeF(std::max(1.0, m_fontSize * m_fontSizeRatio / 100.0));
    m_font.setBold(m_bold);
    m_font.setItalic(m_italic);
    const QFontMetrics metrics(m_font);
    m_lineHeight = metrics.height() + metrics.leading();
    m_indent = m_lineHeight * m_indentRatio / 100;
    m_spacing = m_lineHeight * m_spacingRatio / 100;
}

// Collects the parts in a fixed order, period, plan type, groups, filter, and joins those present.
// With the fallback templates and the default separator, a year period and one group of twelve
// employees give "2024 / Name (12)".
void CStaffTitleWnd::UpdateTitle()
{
    std::vector<std::u16string> parts;
    const std::u16string dateFormat = qmt_toolkit::GetUserDateFormat();
    std::uint32_t month = 0, day = 0, year = 0;
    // The year and month forms need only the start date, since they name a single year or month.
    DayNumberToDate(m_periodStart, month, day, year);
    switch (GetStaffPeriodForm(m_periodStart, m_periodEnd, m_periodStartEnd)) {
    case StaffPeriodForm::Year:
        parts.push_back(qmt_toolkit::ExpandMessageTemplateOr(qmt_platform::ResString(23502), u"%1",
                                                             {std::int32_t(year)}));
        break;
    case StaffPeriodForm::Month:
        // Months count from 1, so January takes string 920 and December 931.
        parts.push_back(qmt_toolkit::ExpandMessageTemplateOr(
            qmt_platform::ResString(23501), u"%1 %2",
            {qmt_platform::ResString(int(919 + month)), std::int32_t(year)}));
        break;
    case StaffPeriodForm::StartEnd:
        parts.push_back(qmt_toolkit::ExpandMessageTemplateOr(
            qmt_platform::ResString(23500), u"%1 - %2",
            {FormatDate(m_periodStart, dateFormat.c_str()), FormatDate(m_periodEnd, dateFormat.c_str())}));
        break;
    }
    if (m_showPlanType)
        parts.push_back(qmt_platform::ResString(m_planType == 0 ? 880 : 881));
    if (!m_selection.m_selectedGroups.empty()) {
        std::vector<qmt_data::IGroup*> groups(m_selection.m_selectedGroups.begin(),
                                              m_selection.m_selectedGroups.end());
        // The format comes from the settings: only "%s" and "%d" in this
        // order are taken, anything else falls back to the plain form.
        parts.push_back(qmt_toolkit::ExpandPrintfTemplateOr(
            m_groupFormat, u"%s (%d)",
            {qmt_plan::GetGroupsDisplayName(groups, m_union), std::int32_t(m_selection.m_employees.size())}));
    }
    // The part is left out unless the flag is set, the host offers filters and one of them is
    // active.
    if (m_filterActive && m_services.host.filters != nullptr)
        if (qmt_filters::IFilter* filter = m_services.host.filters->GetActiveFilter())
            parts.push_back(qmt_toolkit::ExpandMessageTemplateOr(qmt_platform::ResString(23520), u"%1",
                                                                 {Text(filter->GetDisplayName())}));
    m_title.clear();
    for (const std::u16string& part : parts) {
        // The separator goes in front of a part only once there is text, so the title never begins
        // with one.
        if (!m_title.empty())
            m_title += m_separator;
        m_title += part;
    }
    update();
}

void CStaffTitleWnd::StepPeriod(bool forward)
{
    // Both dates are stored before the single notification. Listeners read the settings again, and
    // announcing after the first write would show them a new start with the old end.
    StepStaffPeriod(m_periodStart, m_periodEnd, forward);
    if (qmt_settings::ISettings* s = m_services.plan.settings) {
        s->SetDate("ViewEvaluationPeriodStart", int(m_periodStart));
        s->SetDate("ViewEvaluationPeriodEnd", int(m_periodEnd));
        s->NotifyChanged();
    }
}

void CStaffTitleWnd::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    const QColor background = m_filterActive ? QColor(255, 192, 224) : QColor(255, 255, 128);
    painter.fillRect(rect(), background);
    // The buttons take over the title's background, but only when it differs. Without that test
    // each paint of the title would request another paint of the buttons.
    for (CTimerButton* button : {m_previous, m_next})
        if (button != nullptr && button->m_background != ColorOf(background)) {
            button->m_background = ColorOf(background);
            button->m_foreground = 0;
            button->update();
        }
    int left = m_indent;
    // QRect::right() is the last column inside the button, hence the added 1. A button at x 30
    // with width 20 has its right at 49, so with a spacing of 10 the text starts at 60.
    if (m_showButtons && m_next != nullptr)
        left = m_next->geometry().right() + 1 + m_spacing;
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(left, 0, std::max(0, width() - left), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdU16String(m_title));
    // The bottom line; a width below 1 draws one pixel, as a pen of width 0.
    QPen border(m_borderColor);
    border.setWidth(std::max(0, m_borderWidth));
    border.setCapStyle(Qt::FlatCap);
    painter.setPen(border);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void CStaffTitleWnd::mouseDoubleClickEvent(QMouseEvent*)
{
    // The dialog is not opened here; the main window receives the request as a command message.
    if (m_services.host.mainWindow != nullptr)
        qmt_controls::SendWindowMessage(m_services.host.mainWindow, kCommandMessage, kEvaluationPeriodCommand,
                                        0);
}

// The paint and mouse handlers run inside QWidget::event, so this one try block covers them. After
// a failure the event counts as handled.
bool CStaffTitleWnd::event(QEvent* event)
{
    try {
        return QWidget::event(event);
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The staff view's title bar", e);
        return true;
    }
}
