#pragma once
// The application's wrappers of the toolkit controls. The controls know
// nothing of the application: their texts are English defaults and their
// formats fixed. Each wrapper only adds a constructor that puts the
// application's texts (string ids of the resource library) and the user's
// display formats into its base; dialogs declare their controls with the
// wrapper types. The calendar pop-up of a date edit is prepared by the
// three InitCalendar functions, in their order (OpenCalendarPopup does all
// of it).
//
// The text ids and the decimal range are process-wide and 0 (off) until the
// main frame sets them (SetApplicationControlTexts): a control built before
// keeps its base's defaults.

#include "CalendarDlg.h"
#include "CheckBoxGroup.h"
#include "CheckControls.h"
#include "DateTimeEdits.h"
#include "NumericEdits.h"

#include <array>

namespace qmt_settings {
class ISettings;
}

namespace qmt_controls {

struct ApplicationControlTexts
{
    int checkListAll = 0;
    int checkListNone = 0;
    int checkBoxGroupAll = 0;
    int checkBoxGroupNone = 0;
    std::array<int, 3> calendarCaptions{}; // today, month, year
    std::array<int, 12> monthNames{};
    std::array<int, 7> weekdayNames{}; // Monday first
};
ApplicationControlTexts& ApplicationTexts();

// The range every decimal edit of the application takes; off until set.
struct ApplicationDecimalRange
{
    bool active = false;
    double minimum = 0;
    double maximum = 0;
};
ApplicationDecimalRange& DecimalRange();

// Sets the text ids as the main frame does at its construction: 2555 and
// 2556 (check list), 2550 and 2551 (check-box group), 2500 to 2502
// (calendar captions) and, unless "UseLocalizedNamesInCalendarControl" is
// on, 900 to 911 (months) and 1000 to 1006 (weekdays).
void SetApplicationControlTexts(qmt_settings::ISettings* settings);

// Sets the decimal range as the main frame does at its construction: when
// "DialogDoubleSetRange" (default true) is on, from "DialogDoubleValueMin"
// (default -999999) to "DialogDoubleValueMax" (default 999999).
void SetApplicationDecimalRange(qmt_settings::ISettings* settings);

// Back to the state before the main frame (all ids 0, no range).
void ResetApplicationControlTexts();

} // namespace qmt_controls

class CVM6CheckListBoxCtrl : public CCheckListBoxCtrl
{
    Q_OBJECT
public:
    explicit CVM6CheckListBoxCtrl(QWidget* parent = nullptr);
};

// The user's date format, dates from 1601-01-01 to 9999-12-31.
class CVM6DateEdit : public CDateEdit
{
    Q_OBJECT
public:
    explicit CVM6DateEdit(QWidget* parent = nullptr);
};

// The user's time format.
class CVM6TimeEdit : public CTimeEdit
{
    Q_OBJECT
public:
    explicit CVM6TimeEdit(QWidget* parent = nullptr);
};

// The user's decimal separator ('.' without one) and the application range.
class CVM6DoubleEdit : public CDoubleEdit
{
    Q_OBJECT
public:
    explicit CVM6DoubleEdit(QWidget* parent = nullptr);
};

class CVM6CheckBoxGroup : public CCheckBoxGroup
{
    Q_OBJECT
public:
    explicit CVM6CheckBoxGroup(QWidget* parent = nullptr);
};

// The calendar pop-up of the application: its captions, its locale with the
// user's first day of the week and week numbering, and the month and
// weekday names of the resource library.
class CVM6CalendarDlg : public CCalendarDlg
{
    Q_OBJECT
public:
    using CCalendarDlg::CCalendarDlg;
};
void InitCalendarCaptions(CVM6CalendarDlg& dialog);
void InitCalendarRegionalSettings(CVM6CalendarDlg& dialog);
// Must follow InitCalendarRegionalSettings, whose reload from the locale
// would overwrite the names.
void InitCalendarMonthNames(CVM6CalendarDlg& dialog);

// Opens the application's calendar pop-up for the date edit; true when the
// user picked something, which the pop-up wrote into the edit (and its
// linked edit). `pick`, when given, receives what was picked. Every calendar
// button of the application opens its pop-up here.
bool OpenCalendarPopup(CDateEdit& edit, QWidget* parent, qmt_controls::CalendarPick* pick = nullptr);
