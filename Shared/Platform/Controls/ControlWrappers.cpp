/*
 * Feeds the application's texts and decimal range and the user's display formats into the toolkit
 * controls. Two process-wide records hold the text ids and the range; the Set functions fill them
 * and the constructors and calendar initialisers read them. The constructors read them just once,
 * so a later change reaches only controls built afterwards. For the calendar, a fresh dialog
 * passes through three preparation steps before it is shown modally, and what was picked is read
 * from it afterwards.
 */
#include "ControlWrappers.h"

#include "CalendarCtrl.h"
#include "ControlHelpers.h"
#include "ResourceLibrary.h"
#include "UserFormats.h"

#include <qmt_settings.h>

namespace qmt_controls {
namespace {

// The text of an id for a wrapper: none for id 0 or an empty text, so that
// the base keeps its default. A missing id reads as "#<id>" and is shown,
// so that the gap is seen.
std::optional<QString> AppText(int id)
{
    // Tested before the lookup, since 0 means "switched off" here and would otherwise be looked up
    // like a missing id and shown as "#0".
    if (id == 0)
        return std::nullopt;
    const QString text = qmt_platform::LoadResString(id);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

ApplicationControlTexts& ApplicationTexts()
{
    // Built on the first call and returned by reference, so that the Set functions and the
    // controls work on the same record.
    static ApplicationControlTexts texts;
    return texts;
}

ApplicationDecimalRange& DecimalRange()
{
    static ApplicationDecimalRange range;
    return range;
}

void SetApplicationControlTexts(qmt_settings::ISettings* settings)
{
    ApplicationControlTexts& texts = ApplicationTexts();
    texts.checkListAll = 2555;
    texts.checkListNone = 2556;
    texts.checkBoxGroupAll = 2550;
    texts.checkBoxGroupNone = 2551;
    texts.calendarCaptions = {2500, 2501, 2502};
    // Without settings this is false, so the names come from the resource library.
    const bool localised =
        settings != nullptr && settings->GetSetting("UseLocalizedNamesInCalendarControl", true)->GetBool(false);
    // Id 0 makes InitCalendarMonthNames skip the entry, which leaves the locale's name in place.
    // Otherwise the ids run on from the base: i = 11 gives 911 for the last month, and below i = 6
    // gives 1006 for the last weekday.
    for (int i = 0; i < 12; ++i)
        texts.monthNames[std::size_t(i)] = localised ? 0 : 900 + i;
    for (int i = 0; i < 7; ++i)
        texts.weekdayNames[std::size_t(i)] = localised ? 0 : 1000 + i;
}

void SetApplicationDecimalRange(qmt_settings::ISettings* settings)
{
    const auto read = [settings](const char* key) {
        return settings != nullptr ? settings->GetSetting(key, true) : nullptr;
    };
    const auto on = read("DialogDoubleSetRange");
    // Only a switch that is present and reads false turns the range off; a missing switch, or no
    // settings at all, counts as on.
    if (on != nullptr && !on->GetBool(true)) {
        DecimalRange() = {};
        return;
    }
    const auto minimum = read("DialogDoubleValueMin");
    const auto maximum = read("DialogDoubleValueMax");
    // Each bound falls back on its own: with only a minimum of 0 stored, the range becomes 0 to
    // 999999.
    DecimalRange() = {true, minimum != nullptr ? minimum->GetDouble(-999999.0) : -999999.0,
                      maximum != nullptr ? maximum->GetDouble(999999.0) : 999999.0};
}

void ResetApplicationControlTexts()
{
    ApplicationTexts() = {};
    DecimalRange() = {};
}

} // namespace qmt_controls

using namespace qmt_controls;

CVM6CheckListBoxCtrl::CVM6CheckListBoxCtrl(QWidget* parent) : CCheckListBoxCtrl(parent)
{
    if (const auto text = AppText(ApplicationTexts().checkListAll))
        SetAllText(*text);
    if (const auto text = AppText(ApplicationTexts().checkListNone))
        SetNoneText(*text);
}

CVM6DateEdit::CVM6DateEdit(QWidget* parent) : CDateEdit(parent)
{
    m_dateFormat = qmt_toolkit::GetUserDateFormat();
    // The arguments are month, day, year, as the 12, 31 of the next line shows.
    m_earliestDate = DateToDayNumber(1, 1, 1601);
    m_latestDate = DateToDayNumber(12, 31, 9999);
    m_rangeActive = true;
}

CVM6TimeEdit::CVM6TimeEdit(QWidget* parent) : CTimeEdit(parent)
{
    m_timeFormat = qmt_toolkit::GetUserTimeFormat();
}

CVM6DoubleEdit::CVM6DoubleEdit(QWidget* parent) : CDoubleEdit(parent)
{
    const std::u16string separator = qmt_toolkit::GetUserDecimalSeparator();
    // One UTF-16 unit is kept, so a longer separator is reduced to its first.
    m_decimalSeparator = separator.empty() ? u'.' : separator.front();
    const ApplicationDecimalRange& range = DecimalRange();
    // While no range is active, the base's own limits stay untouched.
    if (range.active) {
        m_minimum = range.minimum;
        m_maximum = range.maximum;
        m_rangeActive = true;
    }
}

CVM6CheckBoxGroup::CVM6CheckBoxGroup(QWidget* parent) : CCheckBoxGroup(parent)
{
    if (const auto text = AppText(ApplicationTexts().checkBoxGroupAll))
        m_selectAllText = *text;
    if (const auto text = AppText(ApplicationTexts().checkBoxGroupNone))
        m_selectNoneText = *text;
}

void InitCalendarCaptions(CVM6CalendarDlg& dialog)
{
    CCalendarCtrl* calendar = dialog.Calendar();
    if (calendar == nullptr)
        return;
    for (std::size_t i = 0; i < 3; ++i)
        if (const auto text = AppText(ApplicationTexts().calendarCaptions[i])) {
            calendar->m_captions[i] = qmt_platform::FromQString(*text);
            calendar->InvalidateParts();
        }
}

void InitCalendarRegionalSettings(CVM6CalendarDlg& dialog)
{
    CCalendarCtrl* calendar = dialog.Calendar();
    if (calendar == nullptr)
        return;
    const std::string locale = qmt_toolkit::GetConfiguredLocaleName();
    // An empty name is stored as "no locale" rather than as a locale with an empty name.
    calendar->m_localeName = locale.empty() ? std::nullopt : std::optional<std::string>(locale);
    // Needs m_localeName set first, and replaces the month and weekday names.
    calendar->LoadLocaleNames();
    calendar->InvalidateParts();
    calendar->m_firstDayOfWeek = qmt_toolkit::GetUserFirstDayOfWeek();
    calendar->m_weekNumbering = qmt_toolkit::GetUserWeekNumberingSystem();
    calendar->m_showWeekNumbers = true;
    // One relayout for the three settings: each would redo the same work.
    calendar->RecalcLayout();
    calendar->update();
}

void InitCalendarMonthNames(CVM6CalendarDlg& dialog)
{
    CCalendarCtrl* calendar = dialog.Calendar();
    if (calendar == nullptr)
        return;
    const ApplicationControlTexts& texts = ApplicationTexts();
    for (std::size_t i = 0; i < 12; ++i)
        if (const auto text = AppText(texts.monthNames[i]))
            calendar->m_monthNames[i] = qmt_platform::FromQString(*text);
    for (std::size_t i = 0; i < 7; ++i)
        if (const auto text = AppText(texts.weekdayNames[i]))
            calendar->m_weekdayNames[i] = qmt_platform::FromQString(*text);
    calendar->update();
}

bool OpenCalendarPopup(CDateEdit& edit, QWidget* parent, qmt_controls::CalendarPick* pick)
{
    CVM6CalendarDlg dialog(parent);
    // The dialog keeps a pointer, so the edit must outlive the modal loop.
    dialog.m_dateEdit = &edit;
    InitCalendarCaptions(dialog);
    InitCalendarRegionalSettings(dialog);
    InitCalendarMonthNames(dialog);
    // Any other result leaves `pick` as the caller passed it.
    if (dialog.DoModal() != qmt_platform::IDOK)
        return false;
    if (pick != nullptr)
        *pick = {dialog.m_pickKind, dialog.m_pickedDate, dialog.m_firstDate, dialog.m_lastDate};
    return true;
}
