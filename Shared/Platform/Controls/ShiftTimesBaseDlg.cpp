#include "ShiftTimesBaseDlg.h"

#include "ResourceLibrary.h"
#include "Time.h"
#include "UserFormats.h"

#include <QIcon>
#include <QPushButton>
#include <charconv>
#include <string>

using namespace qmt_controls;

namespace {

constexpr int kRangeCount = 3;

std::u16string FormatTime(const ShiftTime& time)
{
    if (time.empty)
        return {};
    const int hour = time.minutes / 60;
    const int minute = time.minutes % 60;
    std::u16string text;
    for (char c : std::to_string(hour))
        text += static_cast<char16_t>(c);
    text += u':';
    text += static_cast<char16_t>(u'0' + minute / 10);
    text += static_cast<char16_t>(u'0' + minute % 10);
    return text;
}

// The number in the "C" locale with the user's separator swapped in: the
// shortest text that reads back as the same value.
std::u16string FormatDecimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::u16string separator = qmt_toolkit::GetUserDecimalSeparator();
    std::u16string text;
    for (const char* p = buffer; p != result.ptr; ++p)
    {
        if (*p == '.')
            text += separator.empty() ? std::u16string(u".") : separator;
        else
            text += static_cast<char16_t>(*p);
    }
    return text;
}

// Reads a number typed with the user's separator (a point is taken too);
// false for anything else.
bool ParseDecimal(std::u16string_view text, double& value)
{
    const std::u16string separator = qmt_toolkit::GetUserDecimalSeparator();
    std::string narrow;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (!separator.empty() && text.substr(i, separator.size()) == separator)
        {
            narrow += '.';
            i += separator.size() - 1;
            continue;
        }
        if (c == u' ' || c == u'\t')
            continue;
        if (c > 0x7F)
            return false;
        narrow += static_cast<char>(c);
    }
    if (narrow.empty())
        return false;
    double parsed = 0.0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed);
    if (result.ec != std::errc() || result.ptr != narrow.data() + narrow.size())
        return false;
    value = parsed;
    return true;
}

} // namespace

void DDX_ShiftTime(CDataExchange& dx, int controlId, ShiftTime& time, bool allowBlank)
{
    std::u16string text;
    if (!dx.IsSaving())
    {
        text = FormatTime(time);
        DDX_Text(dx, controlId, text);
        return;
    }
    DDX_Text(dx, controlId, text);
    qmt_date_time::TTime parsed;
    parsed.Parse(text);
    if (parsed.empty && !allowBlank)
        time = {0, false};
    else
        time = {parsed.empty ? 0 : parsed.minutes, parsed.empty};
}

void DDX_Decimal(CDataExchange& dx, int controlId, double& value)
{
    std::u16string text;
    if (!dx.IsSaving())
    {
        text = FormatDecimal(value);
        DDX_Text(dx, controlId, text);
        return;
    }
    DDX_Text(dx, controlId, text);
    if (!ParseDecimal(text, value))
        dx.Fail(controlId);
}

CShiftTimesBaseDlg::CShiftTimesBaseDlg(int templateId, QWidget* parent) : CDialog(templateId, parent)
{
    m_ranges[0] = {{480, false}, {960, false}};
    OnCommand(ComputeButtonId, BN_CLICKED, [this] { ComputeHours(); });
}

bool CShiftTimesBaseDlg::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    if (auto* button = Control<QPushButton>(ComputeButtonId))
    {
        button->setIcon(QIcon(QStringLiteral(":/vm6res/icons/343.png")));
        button->setToolTip(qmt_platform::LoadResString(ComputeToolTipId));
    }
    return result;
}

void CShiftTimesBaseDlg::ExchangeTimes(CDataExchange& dx)
{
    // The edits of range 0 take no blank; those of ranges 1 and 2 do.
    for (int i = 0; i < kRangeCount; ++i)
    {
        ShiftRange& range = m_ranges[static_cast<std::size_t>(i)];
        DDX_ShiftTime(dx, StartEditId(i), range.start, i > 0);
        DDX_ShiftTime(dx, EndEditId(i), range.end, i > 0);
    }
}

void CShiftTimesBaseDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeTimes(dx);
    DDX_Decimal(dx, HoursEditId, m_hours);
}

void CShiftTimesBaseDlg::ComputeHours()
{
    // Only the times: a half-typed hours text must not stop the computation.
    CDataExchange dx(*this, true);
    ExchangeTimes(dx);
    m_hours = ShiftHours(m_ranges);
    CDataExchange show(*this, false);
    DDX_Decimal(show, HoursEditId, m_hours);
}

bool CShiftTimesBaseDlg::SaveTimes()
{
    if (!UpdateData(true))
        return false;
    const ShiftTimesProblem problem = CheckShiftTimes(m_ranges);
    if (problem.messageId == 0)
        return true;
    MessageBox(problem.messageId, qmt_platform::MessageIcon::Error);
    if (QWidget* edit = GetDlgItem(problem.focusControl))
        edit->setFocus();
    return false;
}
