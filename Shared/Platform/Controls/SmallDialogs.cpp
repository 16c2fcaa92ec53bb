/*
 * Implements the small general dialogs: find, text input, date and period selection, custom field
 * names and about. They share one pattern: OnInitDialog prepares members and controls, and
 * DoDataExchange moves values between the two, in the direction the exchange object gives. The
 * find and about dialogs also read the toolkit settings, through ReadString for texts, and work
 * with defaults when there are none. The date dialogs go through ExchangeShownDates, which can
 * refuse to save, and open their calendar through RunCalendarPopup.
 */
#include "SmallDialogs.h"

#include "ControlHelpers.h"
#include "ControlWrappers.h"
#include "PlatformServices.h"
#include "ResourceImages.h"
#include "ResourceLibrary.h"
#include "UserFormats.h"
#include "VersionInfo.h"
#include "qmt_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <initializer_list>
#include <utility>
#include <vector>

using namespace qmt_controls;

namespace {

std::u16string ReadString(qmt_settings::ISettings* settings, const char* key, const std::u16string& defaultValue)
{
    // A missing settings object and a null value both lead to the default, so callers always get a
    // usable string.
    if (settings == nullptr)
        return defaultValue;
    const char16_t* value = settings->GetSetting(key, true)->GetString(defaultValue.c_str());
    return value != nullptr ? std::u16string(value) : defaultValue;
}

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

CalendarPopup& Popup()
{
    // The one pop-up shared by all date dialogs. As a local static it is created on first use, so
    // SetCalendarPopup may be called at any time, even during static initialisation.
    static CalendarPopup popup;
    return popup;
}

// Opens the pop-up for the edit; false when nothing was picked.
bool RunCalendarPopup(CDialog& dialog, int editId)
{
    auto* edit = dialog.Control<CDateEdit>(editId);
    if (edit == nullptr)
        return false;
    // An installed pop-up takes precedence; OpenCalendarPopup serves when none is set.
    return Popup() ? Popup()(*edit) : OpenCalendarPopup(*edit, &dialog);
}

// The dates of a dialog that ends on them. Saving: a date that the edits
// could not take as typed (no such date, outside the range, blank, or moved
// by its linked edit so that a period does not end before it starts) stops
// the exchange, so that the dialog stays open showing what the edits made of
// it rather than take it unseen; OK again takes it. The dates are read before
// any edit is validated, since validating one edit of a period rewrites the
// other when that one holds no date.
void ExchangeShownDates(CDataExchange& dx, std::initializer_list<std::pair<int, DayNumber*>> dates)
{
    // Three passes that must stay apart: read every date, validate every edit, then store or fail.
    // Merging the first two would let the validation of one edit alter the other before its date
    // was read.
    std::vector<std::pair<CDateEdit*, DayNumber>> typed;
    for (const auto& [id, date] : dates) {
        auto* edit = dx.Dialog().Control<CDateEdit>(id);
        // The invalid number only fills the slot when showing or when the edit is missing, so that
        // typed keeps the same order and length as dates.
        typed.emplace_back(edit, edit != nullptr && dx.IsSaving() ? edit->GetDate() : InvalidDayNumber);
    }
    std::vector<bool> kept;
    for (const auto& [edit, date] : typed)
        kept.push_back(edit == nullptr || !dx.IsSaving() || edit->Validate());
    std::size_t i = 0;
    for (const auto& [id, date] : dates) {
        const auto& [edit, read] = typed[i];
        // Two tests are needed. An edit may refuse its own text, or it may accept it while the
        // validation of its linked edit has moved its date. In the second case only the comparison
        // with the date read earlier reveals the change. A date that fails is not written to its
        // member.
        if (dx.IsSaving() && edit != nullptr && (!kept[i] || edit->GetDate() != read))
            dx.Fail(id);
        else
            DDX_DayNumber(dx, id, *date);
        ++i;
    }
}

// The spin button beside a date edit steps it.
void BindSpin(CDialog& dialog, int spinId, int editId)
{
    if (auto* spin = dialog.Control<CCustomSpinButtonCtrl>(spinId))
        spin->SetBuddy(dialog.GetDlgItem(editId));
}

} // namespace

// ---------------------------------------------------------------------------

CFindDlg::CFindDlg(QWidget* parent) : CDialog(TemplateId, parent), m_settings(qmt_toolkit::GetToolkitSettings()) {}

bool CFindDlg::OnInitDialog()
{
    m_history = SplitFindHistory(ReadString(m_settings, "FindDlgHistory", u""));
    if (auto* combo = Control<QComboBox>(TextComboId))
    {
        combo->setEditable(true);
        for (const std::u16string& entry : m_history)
            combo->addItem(Q(entry));
    }
    // The newest entry is first in the history, so the dialog opens with the last text searched
    // for. The combo box entries and both members are set before the base class's OnInitDialog
    // runs.
    m_searchText = m_history.empty() ? std::u16string() : m_history.front();
    m_matchBeginning =
        m_settings != nullptr && m_settings->GetSetting("FindDlgCompareBeginning", true)->GetBool(false);
    return CDialog::OnInitDialog();
}

void CFindDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, TextComboId, m_searchText);
    DDX_Check(dx, BeginningCheckId, m_matchBeginning);
}

void CFindDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // An empty search text still closes the dialog with IDOK, but neither the check box nor the
    // history is stored.
    if (!m_searchText.empty() && m_settings != nullptr)
    {
        m_settings->SetBool("FindDlgCompareBeginning", m_matchBeginning);
        // The maximum is read on each OK, with 20 as the default, so a changed setting cuts the
        // stored history at the next search.
        const int maxCount = m_settings->GetSetting("FindDlgHistoryMaxCount", true)->GetInt(20);
        m_history = UpdateFindHistory(std::move(m_history), m_searchText, maxCount);
        m_settings->SetString("FindDlgHistory", JoinFindHistory(m_history).c_str());
    }
    EndDialog(qmt_platform::IDOK);
}

// ---------------------------------------------------------------------------

CInputDlg::CInputDlg(QWidget* parent) : CDialog(TemplateId, parent) {}

bool CInputDlg::OnInitDialog()
{
    // The title is applied here because the constructor takes only the parent and cannot know it
    // yet.
    setWindowTitle(Q(m_title));
    return CDialog::OnInitDialog();
}

void CInputDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, PromptId, m_prompt);
    DDX_Text(dx, ValueId, m_value);
}

// ---------------------------------------------------------------------------

void SetCalendarPopup(CalendarPopup popup)
{
    // Replaces the pop-up for all date dialogs at once; passing an empty one brings
    // OpenCalendarPopup back.
    Popup() = std::move(popup);
}

void DDX_DayNumber(CDataExchange& dx, int controlId, DayNumber& date)
{
    auto* edit = dx.Dialog().Control<CDateEdit>(controlId);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        // The result of Validate is ignored, so this exchange takes whatever date the edit ends up
        // with and does not fail. ExchangeShownDates adds the refusal for the dialogs that need
        // it.
        edit->Validate();
        date = edit->GetDate();
    } else {
        edit->SetDate(date);
    }
}

CSelectDateDlg::CSelectDateDlg(QWidget* parent) : CDialog(TemplateWithControls(TemplateId), parent)
{
    // OnOK runs the normal exchange, so a picked date passes the same tests as a typed one. When
    // nothing was picked, the dialog stays open.
    OnCommand(CalendarButtonId, BN_CLICKED, [this] {
        // A day picked in the pop-up closes the dialog with it at once.
        if (RunCalendarPopup(*this, DateEditId))
            OnOK();
    });
}

bool CSelectDateDlg::OnInitDialog()
{
    BindSpin(*this, DateSpinId, DateEditId);
    return CDialog::OnInitDialog();
}

void CSelectDateDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeShownDates(dx, {{DateEditId, &m_date}});
}

CEvaluationPeriodDlg::CEvaluationPeriodDlg(QWidget* parent) : CDialog(TemplateWithControls(TemplateId), parent)
{
    OnCommand(StartCalendarId, BN_CLICKED, [this] { RunCalendarPopup(*this, StartEditId); });
    OnCommand(EndCalendarId, BN_CLICKED, [this] { RunCalendarPopup(*this, EndEditId); });
}

bool CEvaluationPeriodDlg::OnInitDialog()
{
    BindSpin(*this, StartSpinId, StartEditId);
    BindSpin(*this, EndSpinId, EndEditId);
    // A period: moving one date past the other moves the other along.
    auto* start = Control<CDateEdit>(StartEditId);
    auto* end = Control<CDateEdit>(EndEditId);
    if (start != nullptr && end != nullptr)
        qmt_controls::LinkDateEdits(*start, *end);
    return CDialog::OnInitDialog();
}

void CEvaluationPeriodDlg::DoDataExchange(CDataExchange& dx)
{
    // Both dates go into one call because validating either edit can move the other; two separate
    // calls would miss a change made to the second edit by the first.
    ExchangeShownDates(dx, {{StartEditId, &m_start}, {EndEditId, &m_end}});
}

// ---------------------------------------------------------------------------

CCustomFieldNamesDlg::CCustomFieldNamesDlg(QWidget* parent) : CDialog(TemplateId, parent) {}

void CCustomFieldNamesDlg::DoDataExchange(CDataExchange& dx)
{
    for (int i = 0; i < kCustomFieldCount; ++i)
    {
        // The edits must have consecutive ids in the order of m_names: name 0 belongs to
        // FirstEditId and name 7 to FirstEditId + 7. Each name is exchanged first and then checked
        // for length.
        DDX_Text(dx, FirstEditId + i, m_names[static_cast<std::size_t>(i)]);
        DDV_MaxChars(dx, FirstEditId + i, kCustomFieldNameMaxChars);
    }
}

// ---------------------------------------------------------------------------

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(TemplateId, parent), m_settings(qmt_toolkit::GetToolkitSettings())
{
    // Only http and https addresses are opened, whatever the setting holds.
    OnCommand(HomepageButtonId, BN_CLICKED, [this] { qmt_platform::OpenLink(HomepageAddress()); });
    // A separate end code lets the caller tell this button from an ordinary close.
    OnCommand(DiagnosticsButtonId, BN_CLICKED, [this] { EndDialog(DiagnosticsEndCode); });
}

QString CAboutDlg::HomepageAddress() const
{
    // The setting overrides the address in the string resource, and it is looked up at each call,
    // not kept from the start.
    return Q(ReadString(m_settings, "CustomUrlHomepage", qmt_platform::LoadResString(150).toStdU16String()));
}

bool CAboutDlg::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    if (auto* icon = Control<QLabel>(IconId))
        icon->setPixmap(qmt_platform::LoadResIcon(ProgramIconId).pixmap(48, 48));
    const std::u16string appName = ApplicationNameBeforeDigit(ReadString(m_settings, "AppName", u""));
    // The product name has two levels. AboutDlgAppName is shown as it stands apart from trimming,
    // digits included. Only without it does the shortened AppName serve: "Shop 2 Go" appears as
    // "Shop".
    const std::u16string product = TrimmedText(ReadString(m_settings, "AboutDlgAppName", appName));
    char16_t buffer[1000] = {};
    // AboutVersionText builds its own string, so version does not depend on the buffer afterwards.
    const std::u16string version = AboutVersionText(GetVersionInfoString(u"ProductVersion", buffer, 1000, nullptr));
    const QString productText =
        qmt_platform::FormatResString(5300, {Q(product), Q(version), QStringLiteral("64")});
    const QString vendorText = Q(ReadString(m_settings, "AboutDlgVendorInfo",
                                            qmt_platform::LoadResString(5301).toStdU16String()));
    if (auto* label = Control<QLabel>(ProductTextId))
        label->setText(productText);
    if (auto* label = Control<QLabel>(VendorTextId))
        label->setText(vendorText);
    return result;
}
