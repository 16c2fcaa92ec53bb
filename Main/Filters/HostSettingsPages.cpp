#include "HostSettingsPages.h"

#include "PageHost.h"

#include <ControlHelpers.h>
#include <ImageTextComboBox.h>
#include <NumericEdits.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SmallDialogs.h>
#include <UserFormats.h>
#include <WindowMessage.h>
#include <algorithm>
#include <exception>

namespace vm_filters {
namespace {

qmt_settings::ISettings* g_settings = nullptr;

using qmt_platform::FromQString;
using qmt_platform::ToQString;

// A colour button and its member.
void DDX_Colour(CDataExchange& dx, int controlId, COLORREF& colour)
{
    auto* button = dx.Dialog().Control<CColorPickerButton>(controlId);
    if (button == nullptr)
        return;
    if (dx.IsSaving()) {
        if (button->m_color != CColorPickerButton::CLR_DEFAULT)
            colour = button->m_color & 0xFFFFFF;
    } else {
        button->m_color = colour;
        button->update();
    }
}

// A numeric edit and its member. Saving lets the edit correct its text (a
// value outside its range is pulled in, an empty edit gets its fallback)
// and takes the corrected value: the page never refuses over it.
template <class Edit, class Value> void DDX_Number(CDataExchange& dx, int controlId, Value& value)
{
    auto* edit = dx.Dialog().Control<Edit>(controlId);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        edit->Validate();
        value = edit->GetValue();
    } else {
        value = edit->SetValue(value);
    }
}

void DDX_FontName(CDataExchange& dx, int controlId, std::u16string& name)
{
    // A face that this machine does not have leaves the list without a
    // selection, so that OK keeps the stored name instead of the first font.
    if (!dx.IsSaving())
        if (auto* fonts = dx.Dialog().Control<CFontComboBox>(controlId))
            fonts->setCurrentIndex(-1);
    QString face = ToQString(name);
    DDX_FontComboBox(dx, controlId, face);
    if (dx.IsSaving())
        name = FromQString(face);
}

void SetUpDoubleEdit(CDialog& page, int editId, int spinId, const SizeLimits& limits)
{
    if (auto* edit = page.Control<CDoubleEdit>(editId)) {
        edit->m_minimum = limits.minimum;
        edit->m_maximum = limits.maximum;
        edit->m_rangeActive = true;
        edit->m_step = limits.step;
    }
    if (auto* spin = page.Control<CCustomSpinButtonCtrl>(spinId))
        spin->SetBuddy(page.GetDlgItem(editId));
}

void FillCombo(CDialog& page, int comboId, int firstStringId, int count)
{
    if (auto* combo = page.Control<QComboBox>(comboId)) {
        combo->clear();
        for (int i = 0; i < count; ++i)
            combo->addItem(qmt_platform::LoadResString(firstStringId + i));
    }
}

bool IsChecked(const CDialog& page, int controlId)
{
    auto* button = qobject_cast<QAbstractButton*>(page.GetDlgItem(controlId));
    return button != nullptr && button->isChecked();
}

void CopyName(char16_t* field, const std::u16string& text)
{
    // 255 characters at most, then the terminator.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    std::copy_n(text.begin(), n, field);
    field[n] = u'\0';
}

// Pages whose constructor needs more than the store.
template <class Page> Page* MakePage(qmt_settings::ISettings* settings)
{
    return new Page(settings);
}
template <> CViewSettingsChildColorsDlg* MakePage(qmt_settings::ISettings* settings)
{
    return new CViewSettingsChildColorsDlg(settings, qmt_toolkit::GetUserFirstDayOfWeek());
}
template <> CReportsSettingsChildPrintPageSetupDlg* MakePage(qmt_settings::ISettings* settings)
{
    return new CReportsSettingsChildPrintPageSetupDlg(settings, PageSetupPageValues::MetricDisplay(settings));
}

template <class Page, int FolderId, int NameId>
qmt_app_api::WindowHandle CreatePage(qmt_app_api::WindowHandle parent, int, int, char16_t names[512])
{
    // A plug-in's call through the registry: nothing may escape it.
    try {
        if (parent == nullptr || g_settings == nullptr || names == nullptr)
            return nullptr;
        Page* page = MakePage<Page>(g_settings);
        if (!page->CreateChild(static_cast<QWidget*>(parent))) {
            delete page;
            return nullptr;
        }
        CopyName(names, qmt_platform::ResString(FolderId));
        CopyName(names + kPageNamesLength / 2, qmt_platform::ResString(NameId));
        return page;
    } catch (const std::exception& error) {
        CDialog::Log(QStringLiteral("A settings page could not be made: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        CDialog::Log(QStringLiteral("A settings page could not be made."));
    }
    return nullptr;
}

struct Factory
{
    std::u16string_view name;
    qmt_app_api::CreatePageFunction create;
};
constexpr Factory kFactories[] = {
    {u"ViewSettingsCells", &CreatePage<CViewSettingsChildCellsDlg, 9910, 9911>},
    {u"ViewSettingsColors", &CreatePage<CViewSettingsChildColorsDlg, 9922, 9923>},
    {u"ViewSettingsDataInput", &CreatePage<CViewSettingsChildDataInputDlg, 9960, 9961>},
    {u"ViewSettingsFonts", &CreatePage<CViewSettingsChildFontsDlg, 9920, 9921>},
    {u"ViewSettingsGroups", &CreatePage<CViewSettingsChildGroupsDlg, 9930, 9931>},
    {u"ViewSettingsMisc", &CreatePage<CViewSettingsChildMiscDlg, 9940, 9941>},
    {u"ViewSettingsEmployees", &CreatePage<CViewSettingsChildEmployeesDlg, 9900, 9901>},
    {u"ReportsSettingsExportGeneral", &CreatePage<CReportsSettingsChildExportGeneralDlg, 50052, 50070>},
    {u"ReportsSettingsGeneralReportsDlgDlg",
     &CreatePage<CReportsSettingsChildGeneralReportsDlgDlg, 50050, 50060>},
    {u"ReportsSettingsHtmlGeneral", &CreatePage<CReportsSettingsChildHtmlGeneralDlg, 50053, 50080>},
    {u"ReportsSettingsPrintGeneral", &CreatePage<CReportsSettingsChildPrintGeneralDlg, 50051, 50061>},
    {u"ReportsSettingsPrintPageSetup", &CreatePage<CReportsSettingsChildPrintPageSetupDlg, 50051, 50062>},
    {u"ReportsSettingsPrintSchedules", &CreatePage<CReportsSettingsChildPrintSchedulesDlg, 50051, 50063>},
};

} // namespace

void SetHostPagesSettings(qmt_settings::ISettings* settings)
{
    g_settings = settings;
}

qmt_app_api::CreatePageFunction HostPageFactory(std::u16string_view setName)
{
    for (const Factory& factory : kFactories)
        if (factory.name == setName)
            return factory.create;
    return nullptr;
}

// ---- the page protocol ----------------------------------------------------

CHostSettingsPage::CHostSettingsPage(int templateId, qmt_settings::ISettings* settings, QWidget* parent)
    : CDialog(qmt_controls::TemplateWithControls(templateId), parent), m_settings(settings)
{
}

bool CHostSettingsPage::event(QEvent* event)
{
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return CDialog::event(event);
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    const unsigned id = message->message;
    if (id != page_message::LoadSettings && id != page_message::MayRun && id != page_message::SaveSettings)
        return CDialog::event(event);
    auto* answer = reinterpret_cast<bool*>(message->wParam);
    try {
        if (id == page_message::LoadSettings) {
            LoadSettings();
        } else if (id == page_message::MayRun) {
            const bool allowed = MayRun();
            if (answer != nullptr)
                *answer = allowed;
        } else {
            SaveSettings();
        }
    } catch (const std::exception& error) {
        Log(QStringLiteral("Settings page %1: %2").arg(GetTemplateId()).arg(QString::fromUtf8(error.what())));
        if (id == page_message::MayRun && answer != nullptr)
            *answer = false;
    } catch (...) {
        Log(QStringLiteral("Settings page %1 failed").arg(GetTemplateId()));
        if (id == page_message::MayRun && answer != nullptr)
            *answer = false;
    }
    message->result = 1;
    return true;
}

void CHostSettingsPage::ShowThisPage()
{
    // The dialog that holds the page answers; the page area between them
    // does not.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget())
        if (qmt_controls::SendWindowMessage(
                above, page_message::ShowMe, 0,
                static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(this))) != 0)
            return;
}

void CHostSettingsPage::EnableControl(int controlId, bool enable)
{
    if (QWidget* control = GetDlgItem(controlId))
        control->setEnabled(enable);
}

void CHostSettingsPage::FocusIfNone(int controlId)
{
    if (QApplication::focusWidget() != nullptr)
        return;
    if (QWidget* control = GetDlgItem(controlId))
        control->setFocus();
}

// ---- font pages -----------------------------------------------------------

template <class Values, int Template> bool CFontPage<Values, Template>::OnInitDialog()
{
    constexpr int sizeSpinId = 1184;
    if (auto* fonts = this->template Control<CFontComboBox>(FontListId))
        fonts->FillFonts(Values::TrueTypeFontsOnly(this->m_settings));
    const SizeLimits limits = Values::FontSizeLimits(this->m_settings);
    SetUpDoubleEdit(*this, SizeId, sizeSpinId, limits);
    // The size is pulled into the limits.
    this->m_values.fontSize = limits.Clamp(this->m_values.fontSize);
    return CHostSettingsPage::OnInitDialog();
}

template <class Values, int Template> void CFontPage<Values, Template>::DoDataExchange(CDataExchange& dx)
{
    DDX_FontName(dx, FontListId, this->m_values.fontName);
    DDX_Number<CDoubleEdit>(dx, SizeId, this->m_values.fontSize);
}

template class CFontPage<FontsPageValues, CViewSettingsChildFontsDlg::TemplateId>;
template class CFontPage<PrintFontPageValues, CReportsSettingsChildPrintGeneralDlg::TemplateId>;

// ---- view settings --------------------------------------------------------

void CViewSettingsChildCellsDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, 1172, m_values.shiftItemFormat);
    DDX_Radio(dx, 1176, m_values.absenceFormat);
    DDX_Check(dx, 1180, m_values.showNoteIndicator);
    DDX_Check(dx, 1181, m_values.showBirthdayIndicator);
}

CViewSettingsChildColorsDlg::CViewSettingsChildColorsDlg(qmt_settings::ISettings* settings,
                                                         int firstDayOfWeek, QWidget* parent)
    : CValuesPage(settings, parent), m_firstDayOfWeek(firstDayOfWeek)
{
    OnCommand(WeekdayComboId, CBN_SELCHANGE, [this] { ShowChosenWeekday(); });
    OnCommand(WeekdayColorId, CColorPickerButton::CPN_COLORCHANGED, [this] {
        const int day = ChosenWeekday();
        if (auto* button = Control<CColorPickerButton>(WeekdayColorId); button != nullptr && day >= 0)
            m_values.weekday[std::size_t(day)] = button->m_color & 0xFFFFFF;
    });
    OnCommand(FormatTodayId, BN_CLICKED, [this] { UpdateTodayControls(); });
}

bool CViewSettingsChildColorsDlg::OnInitDialog()
{
    if (auto* combo = Control<QComboBox>(WeekdayComboId)) {
        combo->clear();
        for (int entry = 0; entry < 7; ++entry)
            combo->addItem(qmt_platform::LoadResString(
                1020 + ColorsPageValues::WeekdayOfEntry(entry, m_firstDayOfWeek)));
        combo->setCurrentIndex(ColorsPageValues::SundayEntry(m_firstDayOfWeek));
    }
    CHostSettingsPage::OnInitDialog();
    ShowChosenWeekday();
    return true;
}

int CViewSettingsChildColorsDlg::ChosenWeekday() const
{
    auto* combo = Control<QComboBox>(WeekdayComboId);
    if (combo == nullptr || combo->currentIndex() < 0)
        return -1;
    return ColorsPageValues::WeekdayOfEntry(combo->currentIndex(), m_firstDayOfWeek);
}

void CViewSettingsChildColorsDlg::ShowChosenWeekday()
{
    const int day = ChosenWeekday();
    auto* button = Control<CColorPickerButton>(WeekdayColorId);
    if (button != nullptr && day >= 0) {
        button->m_color = m_values.weekday[std::size_t(day)];
        button->update();
    }
}

void CViewSettingsChildColorsDlg::UpdateTodayControls()
{
    const bool on = IsChecked(*this, FormatTodayId);
    EnableControl(1215, on);
    EnableControl(1212, on);
    FocusIfNone(FormatTodayId);
}

void CViewSettingsChildColorsDlg::OnLoaded()
{
    ShowChosenWeekday();
    UpdateTodayControls();
}

void CViewSettingsChildColorsDlg::DoDataExchange(CDataExchange& dx)
{
    // The weekday button follows the combo box; its colour reaches the
    // member when the button reports a change.
    DDX_Colour(dx, 1204, m_values.holiday);
    DDX_Colour(dx, 1205, m_values.understaffed);
    DDX_Colour(dx, 1207, m_values.leaveBan);
    DDX_Colour(dx, 1206, m_values.overstaffed);
    DDX_Colour(dx, 1214, m_values.highlightedText);
    DDX_Colour(dx, 1210, m_values.highlightedHeader);
    DDX_Colour(dx, 1209, m_values.highlightedBorder);
    DDX_Colour(dx, 1211, m_values.highlightedCell);
    DDX_Check(dx, FormatTodayId, m_values.formatToday);
    DDX_Colour(dx, 1212, m_values.today);
    DDX_Colour(dx, 1213, m_values.targetPlan);
}

void CViewSettingsChildDataInputDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, 1237, m_values.existingItemHandling);
    DDX_Check(dx, 1240, m_values.confirmLeaveEntitlementExceeding);
    DDX_Check(dx, 1241, m_values.confirmDeleteItem);
}

CViewSettingsChildGroupsDlg::CViewSettingsChildGroupsDlg(qmt_settings::ISettings* settings, QWidget* parent)
    : CValuesPage(settings, parent)
{
    OnCommand(GroupRowsId, BN_CLICKED, [this] { UpdateControls(); });
}

void CViewSettingsChildGroupsDlg::UpdateControls()
{
    EnableControl(GroupCellInputId, IsChecked(*this, GroupRowsId));
    FocusIfNone(GroupRowsId);
}

void CViewSettingsChildGroupsDlg::OnLoaded()
{
    UpdateControls();
}

void CViewSettingsChildGroupsDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, GroupRowsId, m_values.viewGroupEmployees);
    DDX_Check(dx, GroupCellInputId, m_values.groupCellDataInput);
    DDX_Check(dx, 1167, m_values.multipleGroupSelection);
    DDX_Check(dx, 1186, m_values.expandGroupTree);
}

CViewSettingsChildMiscDlg::CViewSettingsChildMiscDlg(qmt_settings::ISettings* settings, QWidget* parent)
    : CValuesPage(settings, parent)
{
    m_values = MiscPageValues(qmt_platform::ResString(890));
}

bool CViewSettingsChildMiscDlg::OnInitDialog()
{
    if (auto* edit = Control<QLineEdit>(NameId))
        edit->setMaxLength(std::max(1, MiscPageValues::NameMaxLength(m_settings)));
    if (auto* edit = Control<QLineEdit>(ShortNameId))
        edit->setMaxLength(std::max(1, MiscPageValues::ShortNameMaxLength(m_settings)));
    return CHostSettingsPage::OnInitDialog();
}

bool CViewSettingsChildMiscDlg::MayRun()
{
    UpdateData(true);
    const int refusal = m_values.Check();
    if (refusal == 0)
        return true;
    ShowThisPage();
    MessageBox(refusal, qmt_platform::MessageIcon::Error);
    const int empty = refusal == MiscPageValues::EmptyNameMessage ? NameId : ShortNameId;
    if (QWidget* edit = GetDlgItem(empty); edit != nullptr && edit->isEnabled())
        edit->setFocus();
    return false;
}

void CViewSettingsChildMiscDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, NameId, m_values.name);
    DDX_Text(dx, ShortNameId, m_values.shortName);
    DDX_Colour(dx, 1218, m_values.textColor);
    DDX_Colour(dx, 1220, m_values.barColor);
    DDX_Colour(dx, 1221, m_values.backgroundColor);
    DDX_Check(dx, 1219, m_values.boldText);
}

CViewSettingsChildEmployeesDlg::CViewSettingsChildEmployeesDlg(qmt_settings::ISettings* settings,
                                                               QWidget* parent)
    : CValuesPage(settings, parent)
{
    OnCommand(DaysId, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(HoursId, BN_CLICKED, [this] { UpdateControls(); });
}

void CViewSettingsChildEmployeesDlg::UpdateControls()
{
    EnableControl(SuffixId, IsChecked(*this, HoursId));
}

void CViewSettingsChildEmployeesDlg::OnLoaded()
{
    UpdateControls();
}

void CViewSettingsChildEmployeesDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, 1166, m_values.hideRetiredEmployees);
    DDX_Check(dx, 1167, m_values.leaveEntitlementUnitSelection);
    int unit = m_values.absenceValuesInDays ? 0 : 1;
    DDX_Radio(dx, DaysId, unit);
    if (dx.IsSaving())
        m_values.absenceValuesInDays = unit != 1;
    DDX_Check(dx, SuffixId, m_values.hoursWithSuffix);
}

// ---- report settings ------------------------------------------------------

bool CReportsSettingsChildExportGeneralDlg::OnInitDialog()
{
    FillCombo(*this, CodePageId, 50100, int(ExportPageValues::CodePages.size()));
    FillCombo(*this, DelimiterId, 50110, int(ExportPageValues::Delimiters.size()));
    return CHostSettingsPage::OnInitDialog();
}

void CReportsSettingsChildExportGeneralDlg::OnLoaded()
{
    EnableControl(CodePageId, m_values.codePageOffered);
    EnableControl(DelimiterId, m_values.delimiterOffered);
}

void CReportsSettingsChildExportGeneralDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_CBIndex(dx, CodePageId, m_values.codePageIndex);
    DDX_CBIndex(dx, DelimiterId, m_values.delimiterIndex);
    DDX_Check(dx, 1289, m_values.reopenReportsDialog);
}

void CReportsSettingsChildGeneralReportsDlgDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, 1397, m_values.cloneViewStaffSelection);
}

void CReportsSettingsChildHtmlGeneralDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1296, m_values.styleSheetLink);
    DDX_Check(dx, 1294, m_values.footer);
    DDX_Check(dx, 1292, m_values.groupsInCaption);
    DDX_Check(dx, 1293, m_values.filterInCaption);
    DDX_Check(dx, 1289, m_values.reopenReportsDialog);
}

void CReportsSettingsChildPrintGeneralDlg::DoDataExchange(CDataExchange& dx)
{
    CFontPage::DoDataExchange(dx);
    DDX_Check(dx, 1286, m_values.extraTextBorder);
    DDX_Check(dx, 1287, m_values.reopenAfterPreview);
}

CReportsSettingsChildPrintPageSetupDlg::CReportsSettingsChildPrintPageSetupDlg(
    qmt_settings::ISettings* settings, bool metricDisplay, QWidget* parent)
    : CValuesPage(settings, parent)
{
    m_values = PageSetupPageValues(metricDisplay);
    for (int id : {MinimalMarginsId, ShowHeaderId, ShowFooterId})
        OnCommand(id, BN_CLICKED, [this] { UpdateLayoutControls(); });
    for (int position = 0; position < 3; ++position) {
        OnCommand(HeaderContentIds[position], CBN_SELCHANGE,
                  [this, position] { OnContentChanged(m_values.header, position); });
        OnCommand(FooterContentIds[position], CBN_SELCHANGE,
                  [this, position] { OnContentChanged(m_values.footer, position); });
    }
}

bool CReportsSettingsChildPrintPageSetupDlg::OnInitDialog()
{
    if (auto* label = Control<QLabel>(1394))
        label->setText(qmt_platform::FormatResString(
            50140, {qmt_platform::LoadResString(m_values.metricDisplay ? 970 : 971)}));
    const SizeLimits margins = PageSetupPageValues::MarginLimits(m_settings);
    for (int i = 0; i < 4; ++i) {
        SetUpDoubleEdit(*this, MarginEditIds[i], MarginEditIds[i] + 1, margins);
        // A margin converted from the other unit shows as much as is stored.
        if (auto* edit = Control<CDoubleEdit>(MarginEditIds[i]))
            edit->m_precision = 6;
    }
    const SizeLimits fonts = PageSetupPageValues::FontSizeLimits(m_settings);
    SetUpDoubleEdit(*this, 1312, 1313, fonts);
    SetUpDoubleEdit(*this, 1323, 1324, fonts);
    for (int i = 0; i < 3; ++i) {
        FillCombo(*this, HeaderContentIds[i], 50150, PageSetupPageValues::ContentCount);
        FillCombo(*this, FooterContentIds[i], 50150, PageSetupPageValues::ContentCount);
    }
    return CHostSettingsPage::OnInitDialog();
}

void CReportsSettingsChildPrintPageSetupDlg::OnLoaded()
{
    UpdateLayoutControls();
}

void CReportsSettingsChildPrintPageSetupDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, MinimalMarginsId, m_values.minimalMargins);
    for (int i = 0; i < 4; ++i)
        DDX_Number<CDoubleEdit>(dx, MarginEditIds[i], m_values.margins[std::size_t(i)]);
    DDX_Check(dx, ShowHeaderId, m_values.header.show);
    DDX_Number<CDoubleEdit>(dx, 1312, m_values.header.fontSize);
    DDX_Check(dx, 1314, m_values.header.bold);
    for (int i = 0; i < 3; ++i)
        DDX_CBIndex(dx, HeaderContentIds[i], m_values.header.content[std::size_t(i)]);
    DDX_Check(dx, ShowFooterId, m_values.footer.show);
    DDX_Number<CDoubleEdit>(dx, 1323, m_values.footer.fontSize);
    DDX_Check(dx, 1325, m_values.footer.bold);
    for (int i = 0; i < 3; ++i)
        DDX_CBIndex(dx, FooterContentIds[i], m_values.footer.content[std::size_t(i)]);
}

void CReportsSettingsChildPrintPageSetupDlg::UpdateLayoutControls()
{
    UpdateData(true);
    const bool margins = m_values.MarginsEnabled();
    for (int i = 0; i < 4; ++i) {
        EnableControl(MarginEditIds[i], margins);
        EnableControl(1306 + i, margins);
    }
    for (int id : {1311, 1312, 1314, 1315, 1316, 1317, 1318, 1319, 1320})
        EnableControl(id, m_values.header.show);
    for (int id : {1322, 1323, 1325, 1326, 1327, 1328, 1329, 1330, 1331})
        EnableControl(id, m_values.footer.show);
    FocusIfNone(MinimalMarginsId);
}

void CReportsSettingsChildPrintPageSetupDlg::OnContentChanged(PageSetupPageValues::Band& band, int position)
{
    UpdateData(true);
    if (band.content[std::size_t(position)] != PageSetupPageValues::UserDefinedContent)
        return;
    CInputDlg input(this);
    input.m_title = qmt_platform::ResString(50170);
    input.m_prompt = qmt_platform::ResString(50171);
    input.m_value = band.userText[std::size_t(position)];
    if (input.DoModal() == qmt_platform::IDOK)
        band.userText[std::size_t(position)] = input.m_value;
}

CReportsSettingsChildPrintSchedulesDlg::CReportsSettingsChildPrintSchedulesDlg(
    qmt_settings::ISettings* settings, QWidget* parent)
    : CValuesPage(settings, parent)
{
    for (int id : {ScheduleShowAllId, CalendarShowAllId})
        OnCommand(id, BN_CLICKED, [this] { UpdateLegendControls(); });
}

bool CReportsSettingsChildPrintSchedulesDlg::OnInitDialog()
{
    m_limits = PrintSchedulesPageValues::ScheduleLegendLimits(m_settings);
    const struct
    {
        int edit;
        int minimum;
        int maximum;
        int fallback;
    } ranged[] = {
        {ScheduleRowsId, m_limits.minRows, m_limits.maxRows, m_values.schedule.rowCount},
        {ScheduleColumnsId, m_limits.minColumns, m_limits.maxColumns, m_values.schedule.columnCount}};
    for (const auto& entry : ranged)
        if (auto* edit = Control<CIntEdit>(entry.edit)) {
            edit->SetRange(entry.minimum, entry.maximum);
            edit->m_blankValue = entry.fallback;
        }
    for (int edit : {ScheduleRowsId, ScheduleColumnsId, CalendarRowsId, CalendarColumnsId})
        if (auto* spin = Control<CCustomSpinButtonCtrl>(edit + 1))
            spin->SetBuddy(GetDlgItem(edit));
    CHostSettingsPage::OnInitDialog();
    UpdateLegendControls();
    return true;
}

void CReportsSettingsChildPrintSchedulesDlg::OnLoaded()
{
    UpdateLegendControls();
}

void CReportsSettingsChildPrintSchedulesDlg::BeforeSave()
{
    m_values.ClampScheduleLegend(m_limits);
}

void CReportsSettingsChildPrintSchedulesDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, 1292, m_values.groupsInCaption);
    DDX_Check(dx, 1293, m_values.filterInCaption);
    DDX_Check(dx, ScheduleShowAllId, m_values.schedule.showAllItems);
    DDX_Number<CIntEdit>(dx, ScheduleRowsId, m_values.schedule.rowCount);
    DDX_Number<CIntEdit>(dx, ScheduleColumnsId, m_values.schedule.columnCount);
    DDX_Check(dx, CalendarShowAllId, m_values.calendar.showAllItems);
    DDX_Number<CIntEdit>(dx, CalendarRowsId, m_values.calendar.rowCount);
    DDX_Number<CIntEdit>(dx, CalendarColumnsId, m_values.calendar.columnCount);
}

void CReportsSettingsChildPrintSchedulesDlg::UpdateLegendControls()
{
    const bool scheduleRows = !IsChecked(*this, ScheduleShowAllId);
    for (int id : {1405, ScheduleRowsId, ScheduleRowsId + 1})
        EnableControl(id, scheduleRows);
    const bool calendarRows = !IsChecked(*this, CalendarShowAllId);
    for (int id : {1406, CalendarRowsId, CalendarRowsId + 1})
        EnableControl(id, calendarRows);
}

} // namespace vm_filters
