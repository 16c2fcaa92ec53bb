#pragma once
// ViewSettingsPages.h: the views' pages of the host's view settings dialog
// (roster view, schedule view, general, calendar view). The host makes a page
// through its set's factory, asks it to load (message 6074), whether it may
// apply (6076; the views' pages always may) and to save (6075). A page reads
// and writes only settings of the store it is handed; the views pick the
// values up on the settings-changed event.
//
// A page writes a setting only when its value differs from what the page
// loaded: opening the dialog and pressing OK leaves the store as it was, so
// a value the planner never touched keeps following the store's defaults.

#include <Dialog.h>
#include <map>
#include <qmt_app_api_host.h>
#include <string>

namespace qmt_settings {
class ISettings;
}

inline constexpr unsigned kPageLoadMessage = 6074;
inline constexpr unsigned kPageSaveMessage = 6075;
inline constexpr unsigned kPageMayApplyMessage = 6076;

class CViewSettingsPage : public CDialog
{
    Q_OBJECT
public:
    CViewSettingsPage(int templateId, qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    virtual void LoadSettings() = 0;
    virtual bool MayApply() { return true; }
    virtual void SaveSettings() = 0;

protected:
    bool event(QEvent* event) override;

    // Reads a setting (user override allowed) and remembers what was read.
    bool ReadBool(const char* key, bool defaultValue);
    int ReadInt(const char* key, int defaultValue);
    // Writes the value unless it is what was read (or, for a key never read,
    // what the store holds).
    void WriteBool(const char* key, bool value);
    void WriteInt(const char* key, int value);
    // Range and default value of a number field.
    void SetNumberRange(int editId, int spinId, int minimum, int maximum, int defaultValue);
    // The checked button of a radio group, -1 for none; and checking one.
    int GetRadio(std::initializer_list<int> ids) const;
    void SetRadio(std::initializer_list<int> ids, int index);
    void ExchangeCheck(CDataExchange& dx, int id, bool& value);
    void ExchangeNumber(CDataExchange& dx, int id, int& value);

    qmt_settings::ISettings* m_settings;

private:
    std::map<std::string, int> m_loaded;
};

class CViewSettingsChildRosterViewDlg : public CViewSettingsPage
{
    Q_OBJECT
public:
    static const int kTemplateId;
    explicit CViewSettingsChildRosterViewDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    void LoadSettings() override;
    void SaveSettings() override;

    int m_itemsShown = 0; // 0 shifts and absences, 1 shifts only, 2 absences only
    bool m_hideEmptyItems = false;
    bool m_employeeCustomColors = false;
    bool m_showWorkplaces = false;
    int m_widthSelection = 1;
    int m_customWidth = 90;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateCustomWidth();
};

class CViewSettingsChildScheduleViewDlg : public CViewSettingsPage
{
    Q_OBJECT
public:
    static const int kTemplateId;
    explicit CViewSettingsChildScheduleViewDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    void LoadSettings() override;
    void SaveSettings() override;

    bool m_showUtilizationPane = true;
    bool m_showStatisticsColumn = false;
    int m_predefinedRows = 0;
    int m_emptyRows = 0;
    int m_fieldEntries = 1;
    int m_widthSelection = 1;
    int m_customWidth = 45;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateCustomWidth();
};

class CViewSettingsChildViewGeneralDlg : public CViewSettingsPage
{
    Q_OBJECT
public:
    static const int kTemplateId;
    explicit CViewSettingsChildViewGeneralDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    void LoadSettings() override;
    void SaveSettings() override;

    bool m_showNotesBar = true;
    bool m_calendarWeek = true;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CViewSettingsChildCalendarViewDlg : public CViewSettingsPage
{
    Q_OBJECT
public:
    static const int kTemplateId;
    explicit CViewSettingsChildCalendarViewDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    void LoadSettings() override;
    void SaveSettings() override;

    int m_dayOrder = 0; // 0: "CalendarViewDayOrder" on
    int m_fieldEntries = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// A set's page factory: makes the page as a child of the parent with the
// settings, writes the folder and page captions (string ids) into `names`
// (two fields of 256 characters); null when the page cannot be made.
template <class Page>
qmt_app_api::WindowHandle CreateViewSettingsPage(qmt_app_api::WindowHandle parent, char16_t* names,
                                                 qmt_settings::ISettings* settings, int folderCaption,
                                                 int pageCaption);

// The implementation, for the four pages.
qmt_app_api::WindowHandle MakeViewSettingsPage(CViewSettingsPage* page, qmt_app_api::WindowHandle parent,
                                               char16_t* names, int folderCaption, int pageCaption);

template <class Page>
qmt_app_api::WindowHandle CreateViewSettingsPage(qmt_app_api::WindowHandle parent, char16_t* names,
                                                 qmt_settings::ISettings* settings, int folderCaption,
                                                 int pageCaption)
{
    return MakeViewSettingsPage(new Page(settings), parent, names, folderCaption, pageCaption);
}
