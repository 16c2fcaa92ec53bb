/*
 * Offers relative date ranges in a combo box and keeps their expression pairs in a parallel list.
 * FillOptions chooses between the stored custom ranges and the built-in table and passes each one
 * to AddOption, which appends to both sides. GetOption and FindOption then translate between a
 * combo index and a pair. Nothing is cleared on the way, so the indexes agree only if the combo
 * box and the list start out equally long.
 */
#include "ReportsDynamicDateRangeBaseDialog.h"

#include <QComboBox>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <StringToolkit.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

struct BuiltInRange
{
    int captionStringId;
    const char16_t* start;
    const char16_t* end;
};

// Both ends belong to the range, hence the "-d": if w is Monday 1 June, next week runs from w+w, 8
// June, to w+2w-d, 14 June.
constexpr BuiltInRange kBuiltInRanges[] = {
    {50200, u"d", u"d"},     {50202, u"d+d", u"d+d"},     {50201, u"d", u"d+6d"},  {50203, u"w", u"w+6d"},
    {50204, u"w+w", u"w+2w-d"}, {50205, u"w+w", u"w+5w-d"}, {50206, u"m", u"m+m-d"}, {50207, u"m+m", u"m+2m-d"},
};

std::u16string Trimmed(std::u16string text)
{
    std::u16string out;
    return stk::TrimString(out, text);
}

} // namespace

void CReportsDynamicDateRangeBaseDialog::FillOptions(QComboBox* combo, qmt_settings::ISettings* settings)
{
    const char16_t* stored =
        settings ? settings->GetSetting("ReportDynamicDateRangeDialogCustomOptions", true)->GetString(u"") : nullptr;
    // Comparing sizes also catches a stored text that yields no option, so the built-in ranges
    // step in then too.
    const std::size_t before = m_options.size();
    if (stored != nullptr)
        for (const DynamicDateRangeOption& option : ParseDynamicDateRangeOptions(stored))
            AddOption(combo, option.caption, {option.startExpression, option.endExpression});
    if (m_options.size() == before)
        for (const BuiltInRange& range : kBuiltInRanges)
            AddOption(combo, qmt_platform::ResString(range.captionStringId), {range.start, range.end});
}

void CReportsDynamicDateRangeBaseDialog::AddOption(QComboBox* combo, const std::u16string& caption,
                                                   const Option& option)
{
    if (combo != nullptr)
        combo->addItem(qmt_platform::ToQString(caption));
    // FindOption compares exactly, so " d" is stored as "d" and is found without its space.
    m_options.emplace_back(Trimmed(option.first), Trimmed(option.second));
}

CReportsDynamicDateRangeBaseDialog::Option CReportsDynamicDateRangeBaseDialog::GetOption(int index) const
{
    // A combo box without a selection reports -1, which ends here.
    if (index < 0 || static_cast<std::size_t>(index) >= m_options.size())
        return {};
    return m_options[static_cast<std::size_t>(index)];
}

int CReportsDynamicDateRangeBaseDialog::FindOption(const Option& option) const
{
    for (std::size_t i = 0; i < m_options.size(); ++i)
        if (m_options[i] == option)
            return static_cast<int>(i);
    return -1;
}

} // namespace qmt_reports
