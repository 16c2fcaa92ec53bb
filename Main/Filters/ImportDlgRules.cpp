/*
 * Turns a page's header text into the bytes of a template file, and the answers of an import run
 * into an end code or a message for the dialog.
 */
#include "ImportDlgRules.h"

#include <SharedHelpers.h>

namespace vm_filters {

std::vector<std::u16string> TemplateColumns(std::u16string_view header)
{
    header = header.substr(0, header.find(u'\0'));
    std::vector<std::u16string> columns;
    if (header.empty())
        return columns;
    std::size_t start = 0;
    // Empty parts are kept: "Name\nDate\n" gives "Name", "Date" and an empty third column.
    while (true) {
        const std::size_t end = header.find(u'\n', start);
        columns.emplace_back(header.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    return columns;
}

bool TemplateFileBytes(const std::vector<std::u16string>& columns, std::u16string_view delimiterSetting,
                       std::uint32_t codePage, std::string& bytes)
{
    qmt_toolkit::CCsvTable table;
    table.m_delimiter = delimiterSetting.empty() ? u'\t' : delimiterSetting.front();
    table.m_quote = u'"';
    table.m_codePage = codePage;
    table.m_lineBreakAfterLastRow = true;
    table.m_rows.push_back(new qmt_toolkit::CCsvTable::Row(columns));
    return table.Encode(bytes);
}

ImportOutcome RunImport(const qmt_app_api::DataImportRegistration& record,
                        const std::function<int(int result)>& endCodeOnFailure)
{
    if (record.run == nullptr)
        return {};
    // Starts as a failure: a run that returns 0 or 6 without setting the result must not pass for
    // the accepted 0.
    int result = -1;
    const int ran = record.run(&result, false);
    if (ran != 0 && ran != 6)
        return {}; // nothing was posted
    if (result == 0)
        return {1};
    if (result == 4)
        return {0, TextImportDuplicate};
    // Without a callback the end code is 0, which keeps the dialog open.
    return {endCodeOnFailure ? endCodeOnFailure(result) : 0};
}

} // namespace vm_filters
