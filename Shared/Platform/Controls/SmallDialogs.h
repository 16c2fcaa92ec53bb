#pragma once
// The small general dialogs: find (a search text with its history), input
// (one line under a title and a prompt), one date, a date range, the eight
// custom field names and the about box. Each runs once modally; the caller
// reads the members after IDOK. Their rules live in SmallDialogRules.h.
//
// The date dialogs hold their dates in the application's date edits (the
// user's date format, each with a spin button) and open the application's
// calendar pop-up for them; tests put their own pop-up in its place with
// SetCalendarPopup. A typed date that the edits had to replace (no such
// date, outside the range, an end before the start) keeps the dialog open
// showing the replacement, which OK then takes.

#include "Dialog.h"
#include "DayNumber.h"
#include "SmallDialogRules.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace qmt_settings {
class ISettings;
}

class CDateEdit;

class CFindDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 369;
    static constexpr int TextComboId = 1188;
    static constexpr int BeginningCheckId = 1189;

    explicit CFindDlg(QWidget* parent = nullptr);

    qmt_settings::ISettings* m_settings;
    std::vector<std::u16string> m_history; // most recent first
    std::u16string m_searchText;
    bool m_matchBeginning = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CInputDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1509;
    static constexpr int PromptId = 1245;
    static constexpr int ValueId = 1022;

    explicit CInputDlg(QWidget* parent = nullptr);

    std::u16string m_title;
    std::u16string m_prompt;
    std::u16string m_value; // no check: an empty value comes back as it is

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// Opens the calendar pop-up for a date edit; true when the user picked a
// day, which the pop-up has written into the edit. Empty (the default):
// the application's calendar pop-up.
using CalendarPopup = std::function<bool(CDateEdit& edit)>;
void SetCalendarPopup(CalendarPopup popup);

// Moves a day number between a date edit and a member: loading sets the
// date, saving validates the edit's text (the edit corrects a text that is
// no date) and takes its date.
void DDX_DayNumber(CDataExchange& dx, int controlId, DayNumber& date);

class CSelectDateDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1464;
    static constexpr int DateEditId = 1007;
    static constexpr int DateSpinId = 1008;
    static constexpr int CalendarButtonId = 1014;

    explicit CSelectDateDlg(QWidget* parent = nullptr);

    DayNumber m_date = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CEvaluationPeriodDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1462;
    static constexpr int StartEditId = 1062;
    static constexpr int StartCalendarId = 1063;
    static constexpr int StartSpinId = 1064;
    static constexpr int EndEditId = 1065;
    static constexpr int EndSpinId = 1066;
    static constexpr int EndCalendarId = 1067;

    explicit CEvaluationPeriodDlg(QWidget* parent = nullptr);

    DayNumber m_start = 1;
    DayNumber m_end = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CCustomFieldNamesDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1440;
    static constexpr int FirstEditId = 1320;

    explicit CCustomFieldNamesDlg(QWidget* parent = nullptr);

    std::array<std::u16string, qmt_controls::kCustomFieldCount> m_names;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CAboutDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 100;
    static constexpr int IconId = 1249;
    static constexpr int ProgramIconId = 128;
    static constexpr int ProductTextId = 1195;
    static constexpr int VendorTextId = 1197;
    static constexpr int HomepageButtonId = 1410;
    static constexpr int DiagnosticsButtonId = 1172;
    static constexpr int DiagnosticsEndCode = 11;

    explicit CAboutDlg(QWidget* parent = nullptr);

    qmt_settings::ISettings* m_settings;

    // The address the homepage button opens.
    QString HomepageAddress() const;

protected:
    bool OnInitDialog() override;
};
