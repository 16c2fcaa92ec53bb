#pragma once
// CReportsDynamicDateRangeBaseDialog: mixed into the pages of reports with a
// dynamic period. It fills a combo box with named ranges, each a pair of
// relative date expressions: the custom ranges of
// "ReportDynamicDateRangeDialogCustomOptions" when that holds a valid one,
// else eight built-in ranges (today, tomorrow, the next seven days, this
// week, next week, the next five weeks, this month, next month).

#include "ReportPageRules.h"

#include <string>
#include <utility>
#include <vector>

class QComboBox;

namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

class CReportsDynamicDateRangeBaseDialog
{
public:
    using Option = std::pair<std::u16string, std::u16string>; // start and end expression

    // Fills the combo box and the options in the same order.
    void FillOptions(QComboBox* combo, qmt_settings::ISettings* settings);
    // Appends the caption and the option, both expressions trimmed.
    void AddOption(QComboBox* combo, const std::u16string& caption, const Option& option);
    // The option at the index; two empty texts outside the list.
    Option GetOption(int index) const;
    // The index of the first option with exactly these expressions (case
    // counts), or -1.
    int FindOption(const Option& option) const;

    const std::vector<Option>& GetOptions() const { return m_options; }

private:
    std::vector<Option> m_options;
};

} // namespace qmt_reports
